// Exception codes and the signals they stand for.
#include "platform/win32/ExceptionSignals.h"

#include "platform/crash/Exceptions.h"

#include <csignal>
#include <windows.h>

namespace Platform
{

// Maps exception codes to signals and to Linux si_code values, and signals back to exit codes,
// through switches that keep no state. A fault handler derives the signal from the code, then the
// finer si_code from the code and the touched address; a parent process puts its child's exit code
// through the same first mapping. The way back is no inverse: several codes share a signal, and
// CodeOfSignal picks one code to stand for it.
int SignalOfCode(uint32_t code)
{
    switch (code)
    {
    case EXCEPTION_ACCESS_VIOLATION_CODE:
    case EXCEPTION_IN_PAGE_ERROR_CODE:
    case EXCEPTION_STACK_OVERFLOW_CODE:
    case EXCEPTION_DATATYPE_MISALIGNMENT_CODE:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED_CODE:
        return SIGSEGV;
    case EXCEPTION_ILLEGAL_INSTRUCTION_CODE:
    case EXCEPTION_PRIV_INSTRUCTION_CODE:
        return SIGILL;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO_CODE:
    case EXCEPTION_FLT_INEXACT_RESULT_CODE:
    case EXCEPTION_FLT_INVALID_OPERATION_CODE:
    case EXCEPTION_FLT_OVERFLOW_CODE:
    case EXCEPTION_FLT_UNDERFLOW_CODE:
    case EXCEPTION_INT_DIVIDE_BY_ZERO_CODE:
    case EXCEPTION_INT_OVERFLOW_CODE:
        return SIGFPE;
    case STATUS_FATAL_APP_EXIT_CODE:
        return SIGABRT;
    // Callers rely on 0 for ordinary exits: a child that returns 1 counts as exited, not as
    // killed.
    default:
        return 0;
    }
}

namespace
{

// Linux's si_code values.
enum SignalCode : int
{
    // Numbers repeat because an si_code has meaning only beside its signal: 1 is an unmapped
    // address under SIGSEGV but an integer division by zero under SIGFPE.
    SEGV_MAPPING_ERROR = 1, // SEGV_MAPERR
    SEGV_ACCESS_ERROR = 2,  // SEGV_ACCERR
    BUS_ALIGNMENT_ERROR = 1,
    ILL_ILLEGAL_OPCODE = 1,
    ILL_PRIVILEGED_OPCODE = 5,
    FPE_INT_DIVIDE = 1,
    FPE_INT_OVERFLOW = 2,
    FPE_FLT_DIVIDE = 3,
    FPE_FLT_OVERFLOW = 4,
    FPE_FLT_UNDERFLOW = 5,
    FPE_FLT_INEXACT = 6,
    FPE_FLT_INVALID = 7,
    FPE_FLT_SUBSCRIPT = 8,
};

// Only a committed page refuses an access for its protection; anything else has nothing mapped.
int AccessViolationCode(uintptr_t address)
{
    // A failed query, as for an address outside the user range, counts as unmapped. A reserved but
    // uncommitted page also gives 1, while a write to a committed read-only page gives 2.
    MEMORY_BASIC_INFORMATION region{};
    const bool known = ::VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) != 0;
    return known && region.State == MEM_COMMIT ? SEGV_ACCESS_ERROR : SEGV_MAPPING_ERROR;
}

} // namespace

int SignalCodeOfFault(uint32_t code, uintptr_t faultAddress)
{
    switch (code)
    {
    case EXCEPTION_ACCESS_VIOLATION_CODE:
        return AccessViolationCode(faultAddress);
    case EXCEPTION_STACK_OVERFLOW_CODE: // past the stack's end, as the kernel sees it
    case EXCEPTION_IN_PAGE_ERROR_CODE:
        return SEGV_MAPPING_ERROR;
    case EXCEPTION_DATATYPE_MISALIGNMENT_CODE:
        return BUS_ALIGNMENT_ERROR;
    case EXCEPTION_ILLEGAL_INSTRUCTION_CODE:
        return ILL_ILLEGAL_OPCODE;
    case EXCEPTION_PRIV_INSTRUCTION_CODE:
        return ILL_PRIVILEGED_OPCODE;
    case EXCEPTION_INT_DIVIDE_BY_ZERO_CODE:
        return FPE_INT_DIVIDE;
    case EXCEPTION_INT_OVERFLOW_CODE:
        return FPE_INT_OVERFLOW;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO_CODE:
        return FPE_FLT_DIVIDE;
    case EXCEPTION_FLT_OVERFLOW_CODE:
        return FPE_FLT_OVERFLOW;
    case EXCEPTION_FLT_UNDERFLOW_CODE:
        return FPE_FLT_UNDERFLOW;
    case EXCEPTION_FLT_INEXACT_RESULT_CODE:
        return FPE_FLT_INEXACT;
    case EXCEPTION_FLT_INVALID_OPERATION_CODE:
        return FPE_FLT_INVALID;
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED_CODE:
        return FPE_FLT_SUBSCRIPT;
    default:
        return 0;
    }
}

uint32_t CodeOfSignal(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return EXCEPTION_ACCESS_VIOLATION_CODE;
    case SIGILL:
        return EXCEPTION_ILLEGAL_INSTRUCTION_CODE;
    case SIGFPE:
        return EXCEPTION_FLT_INVALID_OPERATION_CODE;
    // SIGABRT lands here with every signal not listed, and SignalOfCode turns this code back into
    // SIGABRT.
    default:
        return STATUS_FATAL_APP_EXIT_CODE;
    }
}

void EndProcessByCode(uint32_t code)
{
    ::TerminateProcess(::GetCurrentProcess(), code);
    ::ExitProcess(code); // not reached: TerminateProcess does not return for the calling process
}

} // namespace Platform
