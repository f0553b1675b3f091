// The watchdog thread waits on an event with the time left as its time-out; arming sets the event
// so that it takes the new deadline. It reads the real tick count: an installed manual clock does
// not move while a report hangs. A thread of the system's, not of the runtime: starting and
// running it allocates nothing of the runtime's heap.
#include "platform/crash/FaultWatchdog.h"

#include "platform/crash/Crash.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <windows.h>

namespace Platform
{
namespace
{

constexpr SIZE_T kWatchdogStack = 64 * 1024;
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
HANDLE g_wake = nullptr;

int64_t MonotonicMs()
{
    return static_cast<int64_t>(::GetTickCount64());
}

void WriteAll(HANDLE file, const char* text, size_t size)
{
    while (file && file != INVALID_HANDLE_VALUE && size > 0)
    {
        DWORD written = 0;
        if (!::WriteFile(file, text, static_cast<DWORD>(size), &written, nullptr) || written == 0)
        {
            return;
        }
        text += written;
        size -= written;
    }
}

[[noreturn]] void Expire()
{
    WriteAll(reinterpret_cast<HANDLE>(static_cast<intptr_t>(g_report.load())), kCutShort,
             sizeof kCutShort - 1);
    WriteAll(::GetStdHandle(STD_ERROR_HANDLE), kStderrNote, sizeof kStderrNote - 1);
    const int signal = g_signal.load();
    EndProcessBySignal(signal > 0 ? signal : SIGABRT);
}

DWORD WINAPI Watch(void*)
{
    for (;;)
    {
        const int64_t deadline = g_deadlineMs.load();
        DWORD timeout = INFINITE;
        if (deadline != 0)
        {
            const int64_t left = deadline - MonotonicMs();
            if (left <= 0)
            {
                Expire();
            }
            timeout = static_cast<DWORD>(left);
        }
        ::WaitForSingleObject(g_wake, timeout);
    }
}

} // namespace

bool StartFaultWatchdog()
{
    if (g_started.exchange(true))
    {
        return true;
    }
    g_wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!g_wake)
    {
        g_started.store(false);
        return false;
    }
    const HANDLE thread =
        ::CreateThread(nullptr, kWatchdogStack, &Watch, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread)
    {
        return false;
    }
    ::CloseHandle(thread);
    return true;
}

void ArmFaultWatchdog(int signal)
{
    if (signal > 0)
    {
        g_signal.store(signal);
    }
    g_depth.fetch_add(1);
    g_deadlineMs.store(MonotonicMs() + FAULT_REPORT_SECONDS * 1000);
    ::SetEvent(g_wake);
}

void DisarmFaultWatchdog()
{
    if (g_depth.fetch_sub(1) == 1)
    {
        g_deadlineMs.store(0);
        g_signal.store(SIGABRT);
        ::SetEvent(g_wake);
    }
}

void SetWatchedReport(int fd)
{
    g_report.store(fd);
}

} // namespace Platform
