// What an exception's CONTEXT says: program counter, stack pointer, how a faulting address was
// used, and the register file for the report. x86-64, no allocation.
#pragma once

#include "platform/crash/Exceptions.h"

#include <cstdint>
#include <windows.h>

namespace Platform
{

struct CpuState
{
    uintptr_t pc = 0;
    uintptr_t sp = 0;
};

CpuState ReadCpuState(const CONTEXT& context);
// Fills the context's register list.
void ReadRegisters(const CONTEXT& context, ThreadContext& out);

} // namespace Platform
