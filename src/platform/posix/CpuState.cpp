// Machine contexts of x86-64 and AArch64 Linux.
#include "platform/posix/CpuState.h"

namespace Platform
{
namespace
{

// Turns a ucontext_t into a CpuState and a named register list, with one pair of functions chosen
// per architecture at compile time. Each ReadRegisters starts by setting registerCount to 0, so a
// reused ThreadContext lists nothing from an earlier fault. Add appends at registerCount and drops
// whatever comes after MAX_REGISTERS entries, so the order of the calls decides which registers
// would be lost.
void Add(ThreadContext& out, const char* name, uint64_t value)
{
    if (out.registerCount < MAX_REGISTERS)
    {
        out.registers[out.registerCount++] = {name, value};
    }
}

} // namespace

#if defined(__x86_64__)

namespace
{

// Page-fault error code bits (the trap's REG_ERR).
constexpr uint64_t kFaultWrite = 0x2;
constexpr uint64_t kFaultInstructionFetch = 0x10;

} // namespace

CpuState ReadCpuState(const ucontext_t& context)
{
    const auto& gregs = context.uc_mcontext.gregs;
    CpuState state;
    state.pc = static_cast<uintptr_t>(gregs[REG_RIP]);
    state.sp = static_cast<uintptr_t>(gregs[REG_RSP]);
    const uint64_t error = static_cast<uint64_t>(gregs[REG_ERR]);
    // The fetch bit is tested first and wins over the write bit: an error of 0x14 gives
    // ACCESS_EXECUTE, 0x6 gives ACCESS_WRITE and 0x4, with neither bit, ACCESS_READ.
    state.access = (error & kFaultInstructionFetch) ? ACCESS_EXECUTE
                   : (error & kFaultWrite)          ? ACCESS_WRITE
                                                    : ACCESS_READ;
    return state;
}

void ReadRegisters(const ucontext_t& context, ThreadContext& out)
{
    static constexpr struct
    {
        const char* name;
        int index;
    } kRegisters[] = {{"RAX", REG_RAX}, {"RBX", REG_RBX},   {"RCX", REG_RCX}, {"RDX", REG_RDX},
                      {"RSI", REG_RSI}, {"RDI", REG_RDI},   {"RBP", REG_RBP}, {"RSP", REG_RSP},
                      {"R8", REG_R8},   {"R9", REG_R9},     {"R10", REG_R10}, {"R11", REG_R11},
                      {"R12", REG_R12}, {"R13", REG_R13},   {"R14", REG_R14}, {"R15", REG_R15},
                      {"RIP", REG_RIP}, {"EFLAGS", REG_EFL}};
    out.registerCount = 0;
    for (const auto& reg : kRegisters)
    {
        Add(out, reg.name, static_cast<uint64_t>(context.uc_mcontext.gregs[reg.index]));
    }
}

#elif defined(__aarch64__)

CpuState ReadCpuState(const ucontext_t& context)
{
    CpuState state;
    state.pc = static_cast<uintptr_t>(context.uc_mcontext.pc);
    state.sp = static_cast<uintptr_t>(context.uc_mcontext.sp);
    return state;
}

void ReadRegisters(const ucontext_t& context, ThreadContext& out)
{
    // The position is the register number: kNames[i] labels regs[i], so FP must stay at 29 and LR
    // at 30.
    static constexpr const char* kNames[31] = {"X0",  "X1",  "X2",  "X3",  "X4",  "X5",  "X6",  "X7",
                                               "X8",  "X9",  "X10", "X11", "X12", "X13", "X14", "X15",
                                               "X16", "X17", "X18", "X19", "X20", "X21", "X22", "X23",
                                               "X24", "X25", "X26", "X27", "X28", "FP",  "LR"};
    out.registerCount = 0;
    for (int i = 0; i < 31; ++i)
    {
        Add(out, kNames[i], context.uc_mcontext.regs[i]);
    }
    // These three are separate fields of the machine context, outside regs, and bring the list to
    // 34 entries if MAX_REGISTERS allows.
    Add(out, "SP", context.uc_mcontext.sp);
    Add(out, "PC", context.uc_mcontext.pc);
    Add(out, "PSTATE", context.uc_mcontext.pstate);
}

#else

CpuState ReadCpuState(const ucontext_t&)
{
    // The member defaults apply: pc and sp 0, access ACCESS_READ.
    return {};
}

void ReadRegisters(const ucontext_t&, ThreadContext& out)
{
    out.registerCount = 0;
}

#endif

} // namespace Platform
