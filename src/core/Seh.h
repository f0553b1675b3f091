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
// The raise is continuable: when it is reported and nothing unwinds, the caller goes on.
void RaiseExceptionWithInfo(const char* name, int arg1, int arg2);

// Raises EXCEPTION_WITH_INFO with (message, value, 0).
void RaiseWithInfo(const char* message, int value);

// Sees every raise before it is reported (tests use it to check names and integers).
// Returns the previous observer; an empty one removes it.
using RaiseObserver = std::function<void(const char* name, int arg1, int arg2)>;
RaiseObserver SetRaiseObserver(RaiseObserver observer);

// How a raise is reported. Crash handling installs its reporter; until then a raise is
// written to standard error as one line.
using RaiseReporter = void (*)(const char* name, int arg1, int arg2);
RaiseReporter SetRaiseReporter(RaiseReporter reporter);

} // namespace Tarn
