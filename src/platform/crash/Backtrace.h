// Backtraces for crash reports: captured without allocation (in a signal handler too) and
// symbolised later with Boost.Stacktrace over libbacktrace (function, source file and line).
#pragma once

#include "platform/crash/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform
{

// Return addresses of the calling thread, innermost first, skipping `skip` frames above the
// caller. Returns how many were stored.
size_t CaptureFrames(size_t skip, uintptr_t* frames, size_t capacity);

// The whole stack of the calling thread into the context: its innermost frames, its outermost
// frames and its depth, skipping `skip` frames above the caller. No allocation.
void CaptureStack(size_t skip, ThreadContext& context);

// Drops the frames before the one at `pc` (the handler's own frames in a signal backtrace);
// keeps all when `pc` is not among them. Returns the new count.
size_t TrimFramesTo(uintptr_t pc, uintptr_t* frames, size_t count);

// The same for a context's frames, keeping its depth right.
void TrimStackTo(uintptr_t pc, ThreadContext& context);

// The loaded file an address belongs to and its offset there, without allocation.
struct ModuleOffset
{
    const char* path = nullptr; // null when unknown
    uintptr_t offset = 0;
};
ModuleOffset FindModule(uintptr_t address);

// Whether the executable carries symbols (a symbol table or debug information) for its own
// functions. Read once, then remembered.
bool ExecutableHasSymbols();

// "Tarn::CauseNullDereference() at /src/core/FaultInjection.cpp:21"; the function alone when
// there is no line information, empty when nothing is known. `exact` is false for a return
// address (the call before it is looked up).
std::string SymbolizeFrame(uintptr_t address, bool exact);

} // namespace Platform
