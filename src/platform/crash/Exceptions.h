// How a fault or a raised exception is described: the exception record (numbered as the Win32
// structured exceptions the SDK compares, 0xC0000005 for an access violation, ...) and the state
// of the thread at that moment. Both are plain data, filled without allocation in a signal handler.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform
{

constexpr uint32_t EXCEPTION_ACCESS_VIOLATION_CODE = 0xC0000005;
constexpr uint32_t EXCEPTION_IN_PAGE_ERROR_CODE = 0xC0000006;
constexpr uint32_t EXCEPTION_ILLEGAL_INSTRUCTION_CODE = 0xC000001D;
constexpr uint32_t EXCEPTION_ARRAY_BOUNDS_EXCEEDED_CODE = 0xC000008C;
constexpr uint32_t EXCEPTION_FLT_DIVIDE_BY_ZERO_CODE = 0xC000008E;
constexpr uint32_t EXCEPTION_FLT_INEXACT_RESULT_CODE = 0xC000008F;
constexpr uint32_t EXCEPTION_FLT_INVALID_OPERATION_CODE = 0xC0000090;
constexpr uint32_t EXCEPTION_FLT_OVERFLOW_CODE = 0xC0000091;
constexpr uint32_t EXCEPTION_FLT_UNDERFLOW_CODE = 0xC0000093;
constexpr uint32_t EXCEPTION_INT_DIVIDE_BY_ZERO_CODE = 0xC0000094;
constexpr uint32_t EXCEPTION_INT_OVERFLOW_CODE = 0xC0000095;
constexpr uint32_t EXCEPTION_PRIV_INSTRUCTION_CODE = 0xC0000096;
constexpr uint32_t EXCEPTION_STACK_OVERFLOW_CODE = 0xC00000FD;
constexpr uint32_t EXCEPTION_DATATYPE_MISALIGNMENT_CODE = 0x80000002;
// abort(): the runtime gave up on the process.
constexpr uint32_t STATUS_FATAL_APP_EXIT_CODE = 0x40000015;

// The first parameter of an access violation: how the address was used.
constexpr uintptr_t ACCESS_READ = 0;
constexpr uintptr_t ACCESS_WRITE = 1;
constexpr uintptr_t ACCESS_EXECUTE = 8;

constexpr size_t EXCEPTION_MAXIMUM_PARAMETERS = 15;
constexpr size_t MAX_REGISTERS = 40;
constexpr size_t MAX_FRAMES = 64;       // the innermost frames a context keeps
constexpr size_t MAX_OUTER_FRAMES = 32; // and the outermost (down to main) of a deeper stack

// A fault or a raise as the handlers see it: its code, address and parameters.
struct ExceptionRecord
{
    uint32_t code = 0;
    uint32_t flags = 0;    // 0: continuable
    uintptr_t address = 0; // the instruction where it happened
    uint32_t numberParameters = 0;
    uintptr_t information[EXCEPTION_MAXIMUM_PARAMETERS] = {};
};

// One named CPU register of the faulting thread, for the crash report.
struct RegisterValue
{
    const char* name = nullptr;
    uint64_t value = 0;
};

// The thread's state: registers, how the signal arrived, and its backtrace.
struct ThreadContext
{
    uint32_t threadId = 0;
    int signal = 0; // 0 for a raised exception
    int signalCode = 0;
    uintptr_t faultAddress = 0;
    size_t registerCount = 0;
    RegisterValue registers[MAX_REGISTERS] = {};
    // Innermost first. For a fault, frame 0 is the faulting instruction itself; the others (and
    // every frame of a raise) are return addresses.
    size_t frameCount = 0;
    uintptr_t frames[MAX_FRAMES] = {};
    // A stack deeper than the frames above: its outermost frames, innermost first, and the depth
    // of the whole stack (0 when only the frames above were counted).
    size_t outerCount = 0;
    uintptr_t outerFrames[MAX_OUTER_FRAMES] = {};
    size_t depth = 0;
    // The address of every frame between the kept ones when they were all the same (a recursion),
    // else 0.
    uintptr_t notKeptAddress = 0;
};

// What a fault handler receives: the exception record and the faulting thread's state.
struct ExceptionPointers
{
    const ExceptionRecord* record = nullptr;
    const ThreadContext* context = nullptr;
};

// A fault's record and context kept together.
struct FaultRecord
{
    ExceptionRecord record;
    ThreadContext context;
    ExceptionPointers Pointers() const { return {&record, &context}; }
};

// "EXCEPTION_ACCESS_VIOLATION" and the like; null for a code this layer does not produce.
const char* ExceptionCodeName(uint32_t code);
// "SIGSEGV" and the like; null for other signals.
const char* SignalName(int signal);

} // namespace Platform
