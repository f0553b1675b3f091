// Structured exceptions: the SDK's EXCEPTION_WITH_INFO, raised for internal inconsistencies,
// and Seh, the typed exception a fault becomes on a thread that translates them.
#pragma once

#include <cstdint>
#include <functional>

namespace Tarn
{

constexpr uint32_t EXCEPTION_WITH_INFO = 0xE0000001;
constexpr uint32_t STATUS_ACCESS_VIOLATION_CODE = 0xC0000005;
constexpr uint32_t STATUS_STACK_OVERFLOW_CODE = 0xC00000FD;

struct Seh
{
    uint32_t code = 0;
};

// Raises EXCEPTION_WITH_INFO with its three parameters (operation or reason, two integers).
// Inside a guarded step of a thread with the translator (the main loop) it is reported and
// thrown as Seh. Elsewhere it is reported and the caller goes on: the raise is continuable.
void RaiseExceptionWithInfo(const char* name, int arg1, int arg2);

// Raises EXCEPTION_WITH_INFO with (message, value, 0).
void RaiseWithInfo(const char* message, int value);

// Sees every raise before it is reported (tests use it to check names and integers).
// Returns the previous observer; an empty one removes it.
using RaiseObserver = std::function<void(const char* name, int arg1, int arg2)>;
RaiseObserver SetRaiseObserver(RaiseObserver observer);

// The three parameters of an EXCEPTION_WITH_INFO record as raised (a text pointer, two integers
// stored sign-extended), and back.
uintptr_t InfoParameter(int value);
int InfoInteger(uintptr_t parameter);

} // namespace Tarn
