// The x86-64 CONTEXT, with the register names of the POSIX reports.
#include "platform/win32/CpuState.h"

namespace Platform
{

// Copies the program counter, stack pointer and named register values out of a captured x86-64
// CONTEXT into the report's own structures, using only the stack and the caller's record.
CpuState ReadCpuState(const CONTEXT& context)
{
    return {static_cast<uintptr_t>(context.Rip), static_cast<uintptr_t>(context.Rsp)};
}

void ReadRegisters(const CONTEXT& context, ThreadContext& out)
{
    const RegisterValue registers[] = {
        {"RAX", context.Rax}, {"RBX", context.Rbx},      {"RCX", context.Rcx}, {"RDX", context.Rdx},
        {"RSI", context.Rsi}, {"RDI", context.Rdi},      {"RBP", context.Rbp}, {"RSP", context.Rsp},
        {"R8", context.R8},   {"R9", context.R9},        {"R10", context.R10}, {"R11", context.R11},
        {"R12", context.R12}, {"R13", context.R13},      {"R14", context.R14}, {"R15", context.R15},
        {"RIP", context.Rip}, {"EFLAGS", context.EFlags}};
    out.registerCount = 0;
    for (const RegisterValue& value : registers)
    {
        // Entries past MAX_REGISTERS are dropped in table order, so with room for 17 of the 18,
        // EFLAGS is the one lost.
        if (out.registerCount < MAX_REGISTERS)
        {
            out.registers[out.registerCount++] = value;
        }
    }
}

} // namespace Platform
