// The watchdog thread sleeps in poll on a pipe; arming writes a byte so that it takes the new
// deadline. It reads the real monotonic clock: an installed manual clock does not move while a
// report hangs.
#include "platform/crash/FaultWatchdog.h"

#include "platform/crash/Crash.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace Platform
{
namespace
{

constexpr size_t kWatchdogStack = 64 * 1024;
constexpr char kCutShort[] =
    "\nReport cut short: it did not finish within 5 s (a lock held by the faulting code?); the process "
    "ends here.\n";
constexpr char kStderrNote[] =
    "Tarn: the handling of a fault did not finish within 5 s (a lock held by the faulting code?); the "
    "process ends\n";

std::atomic<bool> g_started{false};
std::atomic<int> g_depth{0};
std::atomic<int64_t> g_deadlineMs{0}; // 0: disarmed
std::atomic<int> g_signal{SIGABRT};
std::atomic<int> g_report{-1};
int g_wakeRead = -1;
int g_wakeWrite = -1;

int64_t MonotonicMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void Wake()
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_wakeWrite, &byte, 1);
}

void WriteAll(int fd, const char* text, size_t size)
{
    while (fd >= 0 && size > 0)
    {
        const ssize_t written = ::write(fd, text, size);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            return;
        }
        text += written;
        size -= static_cast<size_t>(written);
    }
}

[[noreturn]] void Expire()
{
    WriteAll(g_report.load(), kCutShort, sizeof kCutShort - 1);
    WriteAll(STDERR_FILENO, kStderrNote, sizeof kStderrNote - 1);
    const int signal = g_signal.load();
    EndProcessBySignal(signal > 0 ? signal : SIGABRT);
}

void Drain()
{
    char bytes[64];
    while (::read(g_wakeRead, bytes, sizeof bytes) > 0)
    {
    }
}

void* Watch(void*)
{
    for (;;)
    {
        const int64_t deadline = g_deadlineMs.load();
        int timeout = -1;
        if (deadline != 0)
        {
            const int64_t left = deadline - MonotonicMs();
            if (left <= 0)
            {
                Expire();
            }
            timeout = static_cast<int>(left);
        }
        pollfd wake{g_wakeRead, POLLIN, 0};
        if (::poll(&wake, 1, timeout) > 0)
        {
            Drain();
        }
    }
}

} // namespace

bool StartFaultWatchdog()
{
    if (g_started.exchange(true))
    {
        return true;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        g_started.store(false);
        return false;
    }
    g_wakeRead = fds[0];
    g_wakeWrite = fds[1];
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&attributes, kWatchdogStack);
    // Signals meant for the process go to its other threads.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t thread;
    const bool started = ::pthread_create(&thread, &attributes, &Watch, nullptr) == 0;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::pthread_attr_destroy(&attributes);
    if (started)
    {
        ::pthread_setname_np(thread, "tarn-watchdog");
    }
    return started;
}

void ArmFaultWatchdog(int signal)
{
    if (signal > 0)
    {
        g_signal.store(signal);
    }
    g_depth.fetch_add(1);
    g_deadlineMs.store(MonotonicMs() + FAULT_REPORT_SECONDS * 1000);
    Wake();
}

void DisarmFaultWatchdog()
{
    if (g_depth.fetch_sub(1) == 1)
    {
        g_deadlineMs.store(0);
        g_signal.store(SIGABRT);
        Wake();
    }
}

void SetWatchedReport(int fd)
{
    g_report.store(fd);
}

} // namespace Platform
