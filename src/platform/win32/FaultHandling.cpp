// Structured exceptions and recovery points.
//
// A fault on a thread with a translator, inside RunGuarded, is recorded by the vectored handler,
// which then resumes the thread in a trampoline that jumps back to the recovery point; the
// translator runs there, in normal context, and throws (throwing from the handler itself would
// unwind through the system's dispatch). Any other fault goes on to the frame handlers and, when
// nobody takes it, to the process's unhandled-exception filter (or, on a runtime-started thread, to
// the runtime's signal action): it is reported there and the process ends with the fault's code.
// abort() and raise() arrive as C runtime signals.
#include "platform/crash/Crash.h"

#include "platform/Compiler.h"
#include "platform/crash/Backtrace.h"
#include "platform/crash/FaultDispatch.h"
#include "platform/crash/FaultWatchdog.h"
#include "platform/system/System.h"
#include "platform/win32/CpuState.h"
#include "platform/win32/ExceptionSignals.h"
#include "platform/win32/StackWalk.h"

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <malloc.h>
#include <windows.h>

namespace Platform
{
namespace
{

constexpr int kRuntimeSignals[] = {SIGSEGV, SIGILL, SIGFPE, SIGABRT};
// The stack kept for handling the thread's own stack overflow.
constexpr ULONG kStackReserve = 64 * 1024;
constexpr DWORD64 kTrampolineRoom = 128;
constexpr ULONG kFirstHandler = 1;

struct RecoveryPoint
{
    jmp_buf env;
    RecoveryPoint* previous = nullptr;
};

// Read by the handlers. Each thread's copy is taken in PrepareThread, so that the handlers do not
// allocate it (the runtime's thread-local storage allocates at a variable's first use).
thread_local RecoveryPoint* t_recovery = nullptr;
thread_local bool t_inFatalHandler = false;
thread_local bool t_faultPending = false; // described by the vectored handler, not recovered
thread_local bool t_prepared = false;

LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;

// ---------------------------------------------------------------------------------------------
// The stack's reserve for its own overflow
// ---------------------------------------------------------------------------------------------

// Windows keeps the guaranteed bytes for the overflow's handlers. Wine (8.0) keeps none, and
// raises the overflow with too little stack left for any handler: there, the stack's recorded end
// moves up by the reserve, with a guard page of ours at the new end, so that the overflow comes
// while the reserve is still free. The end is put back when the thread ends, since the stack is
// released from it.
class StackReserve
{
public:
    ~StackReserve() { Release(); }

    void Install()
    {
        ULONG guarantee = kStackReserve;
        ::SetThreadStackGuarantee(&guarantee);
        if (!RunsOnWine())
        {
            return;
        }
        void** end = RecordedStackEnd();
        originalEnd_ = *end;
        char* raised = static_cast<char*>(originalEnd_) + kStackReserve;
        *end = raised;
        guard_ = raised + PageSize();
        Rearm();
    }

    // After an overflow the guard page is gone: it is put back once the stack has been left.
    void Rearm()
    {
        DWORD previous = 0;
        if (guard_)
        {
            ::VirtualProtect(guard_, PageSize(), PAGE_READWRITE | PAGE_GUARD, &previous);
        }
        else
        {
            _resetstkoflw();
        }
    }

private:
    static bool RunsOnWine()
    {
        const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
    }
    // The thread environment block's DeallocationStack: where the thread's stack was reserved. The
    // block's address is read as NtCurrentTeb does, past GCC's bounds check of that read.
    static void** RecordedStackEnd()
    {
        char* block = nullptr;
        asm("movq %%gs:0x30, %0" : "=r"(block));
        return reinterpret_cast<void**>(block + 0x1478);
    }
    static size_t PageSize()
    {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        return info.dwPageSize;
    }
    void Release()
    {
        if (originalEnd_)
        {
            *RecordedStackEnd() = originalEnd_;
            originalEnd_ = nullptr;
        }
    }

    void* originalEnd_ = nullptr;
    char* guard_ = nullptr;
};

thread_local StackReserve t_stackReserve;

// ---------------------------------------------------------------------------------------------
// Describing a fault (handler context: no allocation, no locks)
// ---------------------------------------------------------------------------------------------

bool IsFault(uint32_t code)
{
    return SignalOfCode(code) != 0 && code != STATUS_FATAL_APP_EXIT_CODE;
}

void Describe(const EXCEPTION_RECORD& system, const CONTEXT& machine, FaultRecord& fault)
{
    ExceptionRecord& record = fault.record;
    record = ExceptionRecord{};
    record.code = system.ExceptionCode;
    record.address = reinterpret_cast<uintptr_t>(system.ExceptionAddress);
    record.numberParameters =
        static_cast<uint32_t>(std::min<size_t>(system.NumberParameters, EXCEPTION_MAXIMUM_PARAMETERS));
    for (uint32_t i = 0; i < record.numberParameters; ++i)
    {
        record.information[i] = system.ExceptionInformation[i];
    }

    ThreadContext& context = fault.context;
    context.threadId = CurrentThreadId();
    context.signal = SignalOfCode(record.code);
    context.faultAddress = record.numberParameters >= 2 ? record.information[1] : 0;
    context.signalCode = SignalCodeOfFault(record.code, context.faultAddress);
    ReadRegisters(machine, context);
    WalkStack(machine, 0, context);
}

// A signal raised in the program (raise(), abort()): described where it was raised, from the
// runtime's raise outwards (past this function and the signal handler).
TARN_NOINLINE void DescribeRaisedSignal(int signal, FaultRecord& fault)
{
    CONTEXT machine;
    ::RtlCaptureContext(&machine);
    fault.record = ExceptionRecord{};
    fault.record.code = signal == SIGABRT ? STATUS_FATAL_APP_EXIT_CODE : CodeOfSignal(signal);
    ThreadContext& context = fault.context;
    context.threadId = CurrentThreadId();
    context.signal = signal;
    context.signalCode = RAISED_SIGNAL_CODE;
    context.faultAddress = 0;
    ReadRegisters(machine, context);
    WalkStack(machine, 2, context);
    fault.record.address = context.frameCount > 0 ? context.frames[0] : 0;
}

[[noreturn]] void ReportAndEnd(const FaultRecord& fault)
{
    t_inFatalHandler = true;
    ArmFaultWatchdog(fault.context.signal); // the report may wait on a lock the faulting code holds
    ReportUnhandled(fault.Pointers());
    EndProcessByCode(fault.record.code);
}

// ---------------------------------------------------------------------------------------------
// The handlers
// ---------------------------------------------------------------------------------------------

[[noreturn]] void JumpToRecoveryPoint(RecoveryPoint* point)
{
    std::longjmp(point->env, 1);
}

// The thread resumes in the trampoline, on the stack below the fault (after an overflow, in the
// reserve the handler ran in).
void ResumeAtRecoveryPoint(CONTEXT& machine, RecoveryPoint* point)
{
    machine.Rsp = ((machine.Rsp - kTrampolineRoom) & ~DWORD64(15)) - sizeof(DWORD64);
    machine.Rip = reinterpret_cast<DWORD64>(&JumpToRecoveryPoint);
    machine.Rcx = reinterpret_cast<DWORD64>(point);
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD& system = *pointers->ExceptionRecord;
    if (!IsFault(system.ExceptionCode))
    {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (t_inFatalHandler)
    {
        EndProcessByCode(system.ExceptionCode); // the report itself faulted
    }
    FaultRecord& fault = ThreadFault();
    Describe(system, *pointers->ContextRecord, fault);
    if (GetThreadTranslator() && t_recovery)
    {
        t_faultPending = false;
        ResumeAtRecoveryPoint(*pointers->ContextRecord, t_recovery);
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    t_faultPending = true;
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* pointers)
{
    const EXCEPTION_RECORD& system = *pointers->ExceptionRecord;
    if (!IsFault(system.ExceptionCode))
    {
        // The runtime's own filter continues a C++ throw that found no handler, so that
        // std::terminate runs.
        return g_previousFilter ? g_previousFilter(pointers) : EXCEPTION_CONTINUE_SEARCH;
    }
    if (t_inFatalHandler)
    {
        EndProcessByCode(system.ExceptionCode);
    }
    FaultRecord& fault = ThreadFault();
    Describe(system, *pointers->ContextRecord, fault);
    ReportAndEnd(fault);
}

void OnRuntimeSignal(int signal)
{
    if (t_inFatalHandler)
    {
        EndProcessBySignal(signal);
    }
    FaultRecord& fault = ThreadFault();
    // On a thread the runtime started, its exception filter hands an unhandled fault over as the
    // fault's signal: the vectored handler described it already.
    if (!(t_faultPending && fault.context.signal == signal))
    {
        DescribeRaisedSignal(signal, fault);
    }
    ReportAndEnd(fault);
}

void OnInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned line, uintptr_t)
{
    InvalidParameter(nullptr, nullptr, nullptr, line);
}

bool SetRuntimeSignal(int signal)
{
    return std::signal(signal, &OnRuntimeSignal) != SIG_ERR;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Installation
// ---------------------------------------------------------------------------------------------

bool InstallHostHandlers()
{
    static const bool vectored = ::AddVectoredExceptionHandler(kFirstHandler, &OnException) != nullptr;
    const LPTOP_LEVEL_EXCEPTION_FILTER previous = ::SetUnhandledExceptionFilter(&OnUnhandled);
    if (previous != &OnUnhandled)
    {
        g_previousFilter = previous;
    }
    bool installed = vectored;
    for (const int signal : kRuntimeSignals)
    {
        installed = SetRuntimeSignal(signal) && installed;
    }
    _set_invalid_parameter_handler(&OnInvalidParameter);
    return installed;
}

// The runtime's signal actions are read by replacing them; the unhandled-exception filter
// (where an access violation goes when nobody takes it) counts as SIGSEGV's.
int PutBackHostHandlers()
{
    int restored = 0;
    for (const int signal : kRuntimeSignals)
    {
        const auto previous = std::signal(signal, &OnRuntimeSignal);
        bool replaced = previous != &OnRuntimeSignal && previous != SIG_ERR;
        if (signal == SIGSEGV && ::SetUnhandledExceptionFilter(&OnUnhandled) != &OnUnhandled)
        {
            replaced = true;
        }
        if (replaced)
        {
            ++restored;
            NotifyHandlerRestored(signal);
        }
    }
    return restored;
}

void CaptureRaiseRegisters(ThreadContext& context)
{
    CONTEXT machine;
    ::RtlCaptureContext(&machine);
    ReadRegisters(machine, context);
}

void PrepareThread()
{
    if (t_prepared)
    {
        return;
    }
    t_prepared = true;
    // Reached, not reset: a thread may prepare itself inside a guarded step, whose recovery point
    // must stay.
    RecoveryPoint** recovery = &t_recovery;
    TARN_HIDE_FROM_OPTIMIZER(recovery);
    t_inFatalHandler = false;
    t_faultPending = false;
    ThreadFault().context.threadId = 0;
    SetThreadTranslator(GetThreadTranslator());
    t_stackReserve.Install();
}

// ---------------------------------------------------------------------------------------------
// Guarded steps
// ---------------------------------------------------------------------------------------------

void RunGuarded(const std::function<void()>& step)
{
    RestoreHandlersWhenDue();
    RecoveryPoint point;
    point.previous = t_recovery;
    // Without a frame the runtime's longjmp restores the registers and unwinds nothing, as
    // siglongjmp does.
    if (_setjmp(point.env, nullptr) != 0)
    {
        t_recovery = point.previous;
        if (ThreadFault().record.code == EXCEPTION_STACK_OVERFLOW_CODE)
        {
            t_stackReserve.Rearm();
        }
        TranslateFault();
    }
    RunFromRecoveryPoint(step, point, t_recovery);
}

bool IsTranslated()
{
    return GetThreadTranslator() && t_recovery;
}

void EndProcessBySignal(int signal)
{
    EndProcessByCode(CodeOfSignal(signal));
}

} // namespace Platform
