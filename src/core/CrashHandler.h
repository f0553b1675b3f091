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

// How InstallCrashFilter gets the log ready for faults, given by the logger, which core cannot
// name: the logger is built now (a fault handler must not be the first to log) and from then on
// gives every line to RecentLogLines as well. Without one, crash reports show no log lines.
using CrashLogSetup = void (*)();
void SetCrashLogSetup(CrashLogSetup setup);
// The calling thread's translator (with its alternate signal stack), then the process-wide
// pure-call and invalid-parameter handlers.
void InstallHandlers();

// Reports an exception nobody handles and returns 0: a fault then ends the process, a raise
// (continuable) returns to its raiser. A raise repeated with the same text and integers on the
// same thread is reported the first time, then at most once a minute (RaiseThrottle).
// Which raises of one thread are reported: the first of each (by text and integers), then at most
// one per RAISE_REPORT_INTERVAL_MS by the installed clock, which tells how many were held back.
class RaiseThrottle
{
public:
    static constexpr uint32_t RAISE_REPORT_INTERVAL_MS = 60000;
    static constexpr size_t REMEMBERED = 32; // the least recently reported is forgotten first

    // True when the raise is to be reported now; `heldBack` then tells how many of it were not
    // reported since its last report.
    bool ShouldReport(const Platform::ExceptionRecord& record, uint32_t& heldBack);

private:
    struct Entry
    {
        uint64_t textHash = 0;
        uintptr_t arg1 = 0;
        uintptr_t arg2 = 0;
        uint32_t lastReportMs = 0;
        uint32_t heldBack = 0;
        bool used = false;
    };
    Entry* Find(uint64_t textHash, uintptr_t arg1, uintptr_t arg2);
    Entry& Oldest();

    Entry entries_[REMEMBERED];
};

// The handler every fault and raise reaches: writes the crash report (a repeated raise is held
// back and counted) and tells the fault handling how to go on.
int CrashFilter(const Platform::ExceptionPointers* pointers);
// Reports the exception, then throws Seh with its code.
void SehTranslator(uint32_t code, const Platform::ExceptionPointers* pointers);
// A pure virtual call or a bad argument to a runtime function, raised as an error to report.
void PurecallHandler();
void InvalidParameterHandler(const char* expression, const char* function, const char* file, unsigned line);
// Writes the report on this thread, or, after a stack overflow, from a thread of its own.
void ReportCrash(const Platform::ExceptionPointers* pointers);

} // namespace Tarn
