// Names of the exception codes and signals this layer produces.
#include "platform/crash/Exceptions.h"

#include <csignal>

namespace Platform
{

// Turns numeric exception codes and signal numbers into fixed texts for display. Both lookups are
// plain switches over constants that return string literals, so they allocate nothing, share no
// state, and the caller must not free the result. Unlisted values give null, which a caller has to
// test before printing: 0xC0000005 yields a name, 0xC0000092 does not.
const char* ExceptionCodeName(uint32_t code)
{
    switch (code)
    {
    case EXCEPTION_ACCESS_VIOLATION_CODE:
        return "EXCEPTION_ACCESS_VIOLATION";
    case EXCEPTION_IN_PAGE_ERROR_CODE:
        return "EXCEPTION_IN_PAGE_ERROR";
    case EXCEPTION_ILLEGAL_INSTRUCTION_CODE:
        return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED_CODE:
        return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO_CODE:
        return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
    case EXCEPTION_FLT_INEXACT_RESULT_CODE:
        return "EXCEPTION_FLT_INEXACT_RESULT";
    case EXCEPTION_FLT_INVALID_OPERATION_CODE:
        return "EXCEPTION_FLT_INVALID_OPERATION";
    case EXCEPTION_FLT_OVERFLOW_CODE:
        return "EXCEPTION_FLT_OVERFLOW";
    case EXCEPTION_FLT_UNDERFLOW_CODE:
        return "EXCEPTION_FLT_UNDERFLOW";
    case EXCEPTION_INT_DIVIDE_BY_ZERO_CODE:
        return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case EXCEPTION_INT_OVERFLOW_CODE:
        return "EXCEPTION_INT_OVERFLOW";
    case EXCEPTION_PRIV_INSTRUCTION_CODE:
        return "EXCEPTION_PRIV_INSTRUCTION";
    case EXCEPTION_STACK_OVERFLOW_CODE:
        return "EXCEPTION_STACK_OVERFLOW";
    // This code (0x80000002) and the next (0x40000015) lack the leading 0xC of the others, so
    // matching on that digit would miss them.
    case EXCEPTION_DATATYPE_MISALIGNMENT_CODE:
        return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case STATUS_FATAL_APP_EXIT_CODE:
        return "STATUS_FATAL_APP_EXIT";
    default:
        return nullptr;
    }
}

// Signal numbers differ between hosts, so the cases use the macros from csignal, not literal
// numbers.
const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV";
#ifdef SIGBUS // not every host has it
    case SIGBUS:
        return "SIGBUS";
#endif
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    // SIGTERM, for example, ends up here.
    default:
        return nullptr;
    }
}

} // namespace Platform
