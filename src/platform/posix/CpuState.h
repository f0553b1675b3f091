// What a signal's machine context says: program counter, stack pointer, how a faulting address
// was used, and the register file for the report. Architecture-specific, no allocation.
#pragma once

#include "platform/crash/Exceptions.h"

#include <cstdint>
#include <ucontext.h>

namespace Platform
{

struct CpuState
{
    uintptr_t pc = 0;
    uintptr_t sp = 0;
    uintptr_t access = ACCESS_READ; // for a memory fault: ACCESS_READ, ACCESS_WRITE or ACCESS_EXECUTE
};

CpuState ReadCpuState(const ucontext_t& context);
// Fills the context's register list (none on an architecture this file does not know).
void ReadRegisters(const ucontext_t& context, ThreadContext& out);

} // namespace Platform
