// What a host's fault handling shares with the portable dispatch: the thread's fault record, the
// translator and the unhandled filter, the steps around a recovery, and the calls each host makes
// in its own way (its handlers, a raise's registers).
#pragma once

#include "platform/crash/Crash.h"

#include <functional>

namespace Platform
{

// The calling thread's last fault, filled by the host's handler before it returns to the recovery
// point. Plain data: a handler may read it at any moment.
FaultRecord& ThreadFault();
// Hands the exception to the unhandled filter, if there is one.
void ReportUnhandled(const ExceptionPointers& pointers);
// Told once a host has put back a handler that other code had replaced.
void NotifyHandlerRestored(int signal);

// The beginning of a guarded step: puts back replaced handlers about once a second.
void RestoreHandlersWhenDue();
// At the recovery point after a fault: the translator's exception leaves from here; a translator
// that does not throw leaves the fault unhandled, and the process ends.
[[noreturn]] void TranslateFault();

// The rest of a guarded step once the host has set its recovery point (a jump buffer of the
// host's, with the point before it in `previous`): the point is the thread's innermost while the
// step runs, and the one before it is again once the step returns or throws.
template <typename RecoveryPoint>
void RunFromRecoveryPoint(const std::function<void()>& step, RecoveryPoint& point, RecoveryPoint*& innermost)
{
    innermost = &point;
    struct Restore
    {
        RecoveryPoint*& innermost;
        RecoveryPoint* previous;
        ~Restore() { innermost = previous; }
    } restore{innermost, point.previous};
    step();
}

// Host: installs its handlers (false when one could not be set), and puts back those replaced since,
// telling NotifyHandlerRestored of each; returns how many.
bool InstallHostHandlers();
int PutBackHostHandlers();
// Host: the calling thread's registers, for a raised exception.
void CaptureRaiseRegisters(ThreadContext& context);

} // namespace Platform
