// The watchdog thread sleeps in poll on a pipe; arming writes a byte so that it takes the new
// deadline. It reads the real monotonic clock: an installed manual clock does not move while a
// report hangs.
#include "platform/crash/HostThreads.h"

#include <cerrno>
#include <csignal>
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

int g_wakeRead = -1;
int g_wakeWrite = -1;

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

void Drain()
{
    char bytes[64];
    while (::read(g_wakeRead, bytes, sizeof bytes) > 0)
    {
    }
}

void* Watch(void*)
{
    Detail::WatchFaultReports();
}

} // namespace

namespace Detail
{

bool MakeWatchdogWake()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        return false;
    }
    g_wakeRead = fds[0];
    g_wakeWrite = fds[1];
    return true;
}

bool StartWatchdogThread()
{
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

int64_t WatchdogClockMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void WakeWatchdog()
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_wakeWrite, &byte, 1);
}

void AwaitWatchdogWake(int timeoutMs)
{
    pollfd wake{g_wakeRead, POLLIN, 0};
    if (::poll(&wake, 1, timeoutMs) > 0)
    {
        Drain();
    }
}

void WriteToReport(int report, const char* text, size_t size)
{
    WriteAll(report, text, size);
}

void WriteToStandardError(const char* text, size_t size)
{
    WriteAll(STDERR_FILENO, text, size);
}

} // namespace Detail
} // namespace Platform
