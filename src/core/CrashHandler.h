// Crash handling: the process-wide filter for exceptions nobody handles, the per-thread translator
// that turns a fault or a raise inside a guarded step into Seh, the pure-call and invalid-parameter
// handlers, and ReportCrash, which has MiniDumper write the report.
#pragma once

#include "platform/crash/Exceptions.h"

#include <cstdint>

namespace Tarn
{

// The log callback key of the ring of recent log lines that crash reports show (a negative key,
// which no other caller takes).
constexpr int CRASH_LOG_CALLBACK_KEY = -1;

// Process-wide: the fault handlers with CrashFilter behind them, the thread hooks that equip every
// later Thread, and the log ring. Returns 1 when every fault handler is in place, else 0.
int InstallCrashFilter();
// The calling thread's translator (with its alternate signal stack), then the process-wide
// pure-call and invalid-parameter handlers.
void InstallHandlers();

// Reports an exception nobody handles and returns 0: a fault then ends the process, a raise
// (continuable) returns to its raiser. A raise repeated with the same text and integers on the
// same thread is reported once.
int CrashFilter(const Platform::ExceptionPointers* pointers);
// Reports the exception, then throws Seh with its code.
void SehTranslator(uint32_t code, const Platform::ExceptionPointers* pointers);
void PurecallHandler();
void InvalidParameterHandler(const char* expression, const char* function, const char* file, unsigned line);
// Writes the report on this thread, or, after a stack overflow, from a thread of its own.
void ReportCrash(const Platform::ExceptionPointers* pointers);

} // namespace Tarn
