// The watchdog of crash reports: a thread started before any fault that ends the process when a
// report does not finish in time (its writer waits on a lock that the faulting code holds, the
// allocator's say), keeping what the report has written so far.
#pragma once

namespace Platform
{

constexpr unsigned FAULT_REPORT_SECONDS = 5;

// Starts the watchdog thread; later calls do nothing. False when the thread could not start.
bool StartFaultWatchdog();

// Arming and disarming nest (two threads may report at once); each arm restarts the time. The
// process ends by `signal` (SIGABRT for 0) once FAULT_REPORT_SECONDS pass without the last
// disarm. Both are async-signal-safe.
void ArmFaultWatchdog(int signal);
void DisarmFaultWatchdog();

// The report being written (a file descriptor, or -1): an expiring watchdog notes there that
// the report was cut short. Async-signal-safe.
void SetWatchedReport(int fd);

} // namespace Platform
