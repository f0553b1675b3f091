// Exception codes and the signals they stand for.
#include "platform/win32/ExceptionSignals.h"

#include "platform/crash/Exceptions.h"

#include <csignal>
#include <windows.h>

namespace Platform
{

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
