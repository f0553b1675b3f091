// The watchdog's state, its deadline and what an expiring watchdog writes, the same on every host;
// each host gives the thread, its wake and its clock (HostThreads.h).
#include "platform/crash/FaultWatchdog.h"

#include "platform/crash/Crash.h"
#include "platform/crash/HostThreads.h"

#include <atomic>
#include <csignal>
#include <cstdint>

namespace Platform
{
namespace
{

// Ends the process when a fault's handling outlasts its deadline. Arming stores the signal and a
// deadline and wakes the watchdog thread, which sleeps for the time left and checks again; the
// last disarm clears the deadline. The threads share only atomics.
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

[[noreturn]] void Expire()
{
    // The size leaves out the terminating NUL, which does not belong in the report.
    Detail::WriteToReport(g_report.load(), kCutShort, sizeof kCutShort - 1);
    Detail::WriteToStandardError(kStderrNote, sizeof kStderrNote - 1);
    const int signal = g_signal.load();
    EndProcessBySignal(signal > 0 ? signal : SIGABRT);
}

} // namespace

void Detail::WatchFaultReports()
{
    for (;;)
    {
        const int64_t deadline = g_deadlineMs.load();
        // Without a deadline the thread sleeps until it is woken.
        int timeout = -1;
        if (deadline != 0)
        {
            const int64_t left = deadline - WatchdogClockMs();
            if (left <= 0)
            {
                Expire();
            }
            // Fits an int: a deadline is set at most 5000 ms ahead.
            timeout = static_cast<int>(left);
        }
        AwaitWatchdogWake(timeout);
    }
}

bool StartFaultWatchdog()
{
    if (g_started.exchange(true))
    {
        return true;
    }
    // The wake must exist before the thread that waits on it.
    if (!Detail::MakeWatchdogWake())
    {
        g_started.store(false);
        return false;
    }
    return Detail::StartWatchdogThread();
}

void ArmFaultWatchdog(int signal)
{
    if (signal > 0)
    {
        g_signal.store(signal);
    }
    g_depth.fetch_add(1);
    // Stored before the wake, so that the woken thread reads the new deadline.
    g_deadlineMs.store(Detail::WatchdogClockMs() + FAULT_REPORT_SECONDS * 1000);
    Detail::WakeWatchdog();
}

void DisarmFaultWatchdog()
{
    // fetch_sub returns the old depth: 1 means the last disarm, while 2 leaves the deadline
    // running.
    if (g_depth.fetch_sub(1) == 1)
    {
        g_deadlineMs.store(0);
        g_signal.store(SIGABRT);
        Detail::WakeWatchdog();
    }
}

void SetWatchedReport(int fd)
{
    g_report.store(fd);
}

} // namespace Platform
