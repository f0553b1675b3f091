// Fault signals and recovery points.
//
// A fault on a thread with a translator, inside RunGuarded, is recorded by the signal handler,
// which then returns to the recovery point with siglongjmp; the translator runs there, in normal
// context, and throws. Throwing from the handler itself is not reliable: after a stack overflow,
// unwinding from the alternate stack ends in std::terminate with optimised code. Every other fault
// is reported by the unhandled filter from inside the handler, and the process ends by the signal.
#include "platform/crash/Crash.h"

#include "platform/crash/Backtrace.h"
#include "platform/crash/FaultDispatch.h"
#include "platform/crash/FaultWatchdog.h"
#include "platform/posix/CpuState.h"
#include "platform/system/System.h"

#include <csetjmp>
#include <csignal>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Platform
{
namespace
{

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAlternateStackSize = 512 * 1024;
// A fault this close to the end of the stack, or to the stack pointer, is the stack running out.
constexpr uintptr_t kStackEndReach = 64 * 1024;
constexpr uintptr_t kBelowStackReach = 1024 * 1024;

struct RecoveryPoint
{
    sigjmp_buf env;
    RecoveryPoint* previous = nullptr;
};

struct StackBounds
{
    uintptr_t low = 0;
    uintptr_t high = 0;
};

// Read by the signal handler: plain data only, so that no TLS initialisation runs there.
thread_local RecoveryPoint* t_recovery = nullptr;
thread_local StackBounds t_stack;
thread_local bool t_inFatalHandler = false;
thread_local bool t_prepared = false;

// ---------------------------------------------------------------------------------------------
// The alternate signal stack of one thread
// ---------------------------------------------------------------------------------------------

class AlternateStack
{
public:
    ~AlternateStack() { Release(); }

    void Install()
    {
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        void* memory = ::mmap(nullptr, kAlternateStackSize + page, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
        {
            return;
        }
        ::mprotect(memory, page, PROT_NONE); // guard page: overflowing the handler's stack faults
        stack_t stack{};
        stack.ss_sp = static_cast<char*>(memory) + page;
        stack.ss_size = kAlternateStackSize;
        if (::sigaltstack(&stack, &previous_) != 0)
        {
            ::munmap(memory, kAlternateStackSize + page);
            return;
        }
        memory_ = memory;
        mappedSize_ = kAlternateStackSize + page;
        stack_ = stack.ss_sp;
    }

private:
    void Release()
    {
        if (!memory_)
        {
            return;
        }
        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == stack_)
        {
            ::sigaltstack(&previous_, nullptr);
        }
        ::munmap(memory_, mappedSize_);
        memory_ = nullptr;
    }

    void* memory_ = nullptr;
    size_t mappedSize_ = 0;
    void* stack_ = nullptr;
    stack_t previous_{};
};

thread_local AlternateStack t_alternateStack;

StackBounds ReadStackBounds()
{
    StackBounds bounds;
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) != 0)
    {
        return bounds;
    }
    void* low = nullptr;
    size_t size = 0;
    if (::pthread_attr_getstack(&attributes, &low, &size) == 0)
    {
        bounds.low = reinterpret_cast<uintptr_t>(low);
        bounds.high = bounds.low + size;
    }
    ::pthread_attr_destroy(&attributes);
    return bounds;
}

// ---------------------------------------------------------------------------------------------
// Describing a fault (signal handler context: no allocation, no locks)
// ---------------------------------------------------------------------------------------------

bool IsNear(uintptr_t address, uintptr_t mark, uintptr_t below, uintptr_t above)
{
    return address + below >= mark && address <= mark + above;
}

bool IsStackOverflow(uintptr_t address, uintptr_t sp)
{
    const StackBounds& stack = t_stack;
    const bool atStackEnd = stack.low != 0 && IsNear(address, stack.low, kBelowStackReach, kStackEndReach) &&
                            address < stack.high;
    return atStackEnd || IsNear(address, sp, kStackEndReach, kStackEndReach);
}

uint32_t FloatingPointCode(int signalCode)
{
    switch (signalCode)
    {
    case FPE_INTDIV:
        return EXCEPTION_INT_DIVIDE_BY_ZERO_CODE;
    case FPE_INTOVF:
        return EXCEPTION_INT_OVERFLOW_CODE;
    case FPE_FLTDIV:
        return EXCEPTION_FLT_DIVIDE_BY_ZERO_CODE;
    case FPE_FLTOVF:
        return EXCEPTION_FLT_OVERFLOW_CODE;
    case FPE_FLTUND:
        return EXCEPTION_FLT_UNDERFLOW_CODE;
    case FPE_FLTRES:
        return EXCEPTION_FLT_INEXACT_RESULT_CODE;
    case FPE_FLTSUB:
        return EXCEPTION_ARRAY_BOUNDS_EXCEEDED_CODE;
    default:
        return EXCEPTION_FLT_INVALID_OPERATION_CODE;
    }
}

uint32_t CodeOf(int signal, const siginfo_t& info, uintptr_t sp)
{
    const auto address = reinterpret_cast<uintptr_t>(info.si_addr);
    switch (signal)
    {
    case SIGSEGV:
        return IsStackOverflow(address, sp) ? EXCEPTION_STACK_OVERFLOW_CODE : EXCEPTION_ACCESS_VIOLATION_CODE;
    case SIGBUS:
        return info.si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT_CODE
                                          : EXCEPTION_IN_PAGE_ERROR_CODE;
    case SIGFPE:
        return FloatingPointCode(info.si_code);
    case SIGILL:
        return info.si_code == ILL_PRVOPC || info.si_code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION_CODE
                                                                        : EXCEPTION_ILLEGAL_INSTRUCTION_CODE;
    default:
        return STATUS_FATAL_APP_EXIT_CODE;
    }
}

void Describe(int signal, const siginfo_t& info, const ucontext_t& machine, FaultRecord& fault)
{
    const CpuState cpu = ReadCpuState(machine);
    const auto address = reinterpret_cast<uintptr_t>(info.si_addr);

    ExceptionRecord& record = fault.record;
    record = ExceptionRecord{};
    record.code = CodeOf(signal, info, cpu.sp);
    record.address = cpu.pc;
    if (signal == SIGSEGV || signal == SIGBUS)
    {
        record.numberParameters = 2;
        record.information[0] = cpu.access;
        record.information[1] = address;
    }

    ThreadContext& context = fault.context;
    context.threadId = CurrentThreadId();
    context.signal = signal;
    context.signalCode = info.si_code;
    context.faultAddress = address;
    ReadRegisters(machine, context);
    CaptureStack(0, context);
    TrimStackTo(cpu.pc, context);
}

// Only a fault the kernel found in the running code can be recovered from; a signal sent by
// someone, or abort(), means the process is to end.
bool IsRecoverable(int signal, const siginfo_t& info)
{
    return signal != SIGABRT && info.si_code > 0;
}

void OnFaultSignal(int signal, siginfo_t* info, void* machine)
{
    if (t_inFatalHandler)
    {
        EndProcessBySignal(signal); // the report itself faulted
    }
    FaultRecord& fault = ThreadFault();
    Describe(signal, *info, *static_cast<const ucontext_t*>(machine), fault);
    if (IsRecoverable(signal, *info) && GetThreadTranslator() && t_recovery)
    {
        ::siglongjmp(t_recovery->env, 1);
    }
    t_inFatalHandler = true;
    ArmFaultWatchdog(signal); // the report may wait on a lock the faulting code holds
    ReportUnhandled(fault.Pointers());
    EndProcessBySignal(signal);
}

struct sigaction FaultAction()
{
    struct sigaction action
    {
    };
    action.sa_sigaction = &OnFaultSignal;
    // SA_NODEFER: the recovery jump does not restore the signal mask (sigsetjmp without it costs a
    // system call per step), so the signal must not stay blocked after the handler is left.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return action;
}

bool IsOurs(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == &OnFaultSignal;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Installation
// ---------------------------------------------------------------------------------------------

bool InstallHostHandlers()
{
    const struct sigaction action = FaultAction();
    bool installed = true;
    for (const int signal : kFaultSignals)
    {
        installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
    }
    return installed;
}

int PutBackHostHandlers()
{
    const struct sigaction action = FaultAction();
    int restored = 0;
    for (const int signal : kFaultSignals)
    {
        struct sigaction current
        {
        };
        if (::sigaction(signal, nullptr, &current) != 0 || IsOurs(current))
        {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
        ++restored;
        NotifyHandlerRestored(signal);
    }
    return restored;
}

void CaptureRaiseRegisters(ThreadContext& context)
{
    ucontext_t machine;
    if (::getcontext(&machine) == 0)
    {
        ReadRegisters(machine, context);
    }
}

void PrepareThread()
{
    if (t_prepared)
    {
        return;
    }
    t_prepared = true;
    t_stack = ReadStackBounds();
    t_alternateStack.Install();
}

// ---------------------------------------------------------------------------------------------
// Guarded steps
// ---------------------------------------------------------------------------------------------

void RunGuarded(const std::function<void()>& step)
{
    RestoreHandlersWhenDue();
    RecoveryPoint point;
    point.previous = t_recovery;
    if (sigsetjmp(point.env, 0) != 0)
    {
        t_recovery = point.previous;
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
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace Platform
