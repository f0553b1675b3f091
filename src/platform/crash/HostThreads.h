// Inside the platform layer only: what each host gives the portable fault watchdog and reserve
// thread (FaultWatchdog.cpp, ReserveThread.cpp): their threads, and how those are woken. Every
// call here that a fault handler makes is async-signal-safe.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Platform::Detail
{

// The watchdog's wake and its thread, which runs WatchFaultReports; false when either failed.
bool MakeWatchdogWake();
bool StartWatchdogThread();
// The portable watch: ends the process once an armed deadline passes.
[[noreturn]] void WatchFaultReports();
// The real monotonic clock in milliseconds: an installed manual clock does not move while a
// report hangs.
int64_t WatchdogClockMs();
void WakeWatchdog();
// Returns once woken or after timeoutMs (-1: only once woken).
void AwaitWatchdogWake(int timeoutMs);
// Writes all of the text to the report (a ReportFile's descriptor; -1: none), or to standard error.
void WriteToReport(int report, const char* text, size_t size);
void WriteToStandardError(const char* text, size_t size);

// A task for the reserve thread, on its caller's stack until done.
struct ReserveRequest
{
    void (*task)(void*) = nullptr;
    void* argument = nullptr;
    std::atomic<bool> done{false};
};

// Starts the reserve thread, which calls BecomeReserveThread first and RunReserveRequest for each
// request it receives; false when it could not start.
bool StartReserveHostThread();
// Hands the request to the reserve thread and waits until it is done; false (and nothing run)
// when it could not be handed over.
bool RunOnHostReserveThread(ReserveRequest& request);
// Portable, on the reserve thread.
void BecomeReserveThread();
void RunReserveRequest(ReserveRequest& request);

} // namespace Platform::Detail
