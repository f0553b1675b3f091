// Faults as structured exceptions: SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT caught on an
// alternate signal stack, a per-thread translator that turns a fault inside RunGuarded into a C++
// exception, a process-wide filter for what nobody handles, raised exceptions, and the runtime's
// pure-call and invalid-parameter hooks.
#pragma once

#include "platform/crash/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Platform
{

// Called on the faulting thread, in normal context, with the fault already unwound to the
// innermost RunGuarded; it is expected to throw. Per thread.
using FaultTranslator = void (*)(uint32_t code, const ExceptionPointers* pointers);
// Sees every exception that no translator takes. For a fault the process then ends by the signal;
// a raised exception is continuable and returns to its raiser. Process-wide.
using UnhandledFilter = int (*)(const ExceptionPointers* pointers);
constexpr int EXCEPTION_CONTINUE_SEARCH_RESULT = 0;

using PureCallHandler = void (*)();
using InvalidParameterHandler = void (*)(const char* expression, const char* function, const char* file,
                                         unsigned line);

// Installs the signal handlers, process-wide (again: harmless). False when one could not be set.
bool InstallFaultHandlers();
// Puts back any handler that other code has replaced since; returns how many were replaced.
int RestoreFaultHandlers();
// Told about each replaced handler that RestoreFaultHandlers put back.
using HandlerRestoredNotifier = void (*)(int signal);
void SetHandlerRestoredNotifier(HandlerRestoredNotifier notifier);

// Gives the calling thread an alternate signal stack (so that its stack overflow can be handled)
// and records its stack bounds. Idempotent; released when the thread ends.
void PrepareThread();

FaultTranslator SetThreadTranslator(FaultTranslator translator);
FaultTranslator GetThreadTranslator();
UnhandledFilter SetUnhandledFilter(UnhandledFilter filter);
PureCallHandler SetPureCallHandler(PureCallHandler handler);
InvalidParameterHandler SetInvalidParameterHandler(InvalidParameterHandler handler);

// Runs the step with a recovery point. A fault inside it, on a thread with a translator, abandons
// the step (the frames in between are left without running their destructors) and calls the
// translator here, whose exception then leaves RunGuarded. The fault watchdog guards the
// translator's report and a check that the thread can still allocate: a fault that left the
// allocator's lock taken ends the process after its report. Also puts back replaced signal
// handlers about once a second (by the installed clock).
void RunGuarded(const std::function<void()>& step);
// A recovery point waits on this thread and the thread has a translator: a raise would be thrown.
bool IsTranslated();

// Raises a structured exception with up to 15 parameters. With a translator waiting it is thrown
// from here (through the translator); otherwise the filter sees it and the call returns. Returns
// false when there was no filter to report it.
bool RaiseException(uint32_t code, size_t count, const uintptr_t* parameters);

// What the runtime's secure functions do with an invalid argument: calls the handler, then
// returns to the caller, which fails with EINVAL.
void InvalidParameter(const char* expression, const char* function, const char* file, unsigned line);

// Ends the process by the signal with its default action, without reporting again.
[[noreturn]] void EndProcessBySignal(int signal);

} // namespace Platform
