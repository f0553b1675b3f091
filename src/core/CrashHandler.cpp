// Installing the crash handling and routing every exception to MiniDumper.
#include "core/CrashHandler.h"

#include "core/Log.h"
#include "core/MiniDumper.h"
#include "core/Seh.h"
#include "core/ThreadHooks.h"
#include "platform/crash/Crash.h"
#include "platform/crash/ReserveThread.h"
#include "platform/system/System.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Tarn
{
namespace
{

// A fault ends the process: the log writer gets this long to write out the report's lines.
constexpr uint32_t kLastWordsMs = 200;

// Set while this thread writes a report, so that ReportCrash can turn away an exception raised by
// the reporting itself.
thread_local bool t_reporting = false;

// One per thread, so it needs no lock; the same raise on two threads is reported by each.
thread_local RaiseThrottle t_raiseThrottle;

// Hashes the characters, not the address, so equal texts in different buffers match. Null hashes
// like an empty text.
uint64_t HashText(const char* text)
{
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (; text && *text; ++text)
    {
        hash = (hash ^ static_cast<unsigned char>(*text)) * 1099511628211ull;
    }
    return hash;
}

// A signal number of 0 marks a raise made by code. Missing pointers or context count as a fault,
// which is neither throttled nor spared the final wait.
bool IsRaise(const Platform::ExceptionPointers* pointers)
{
    return pointers && pointers->context && pointers->context->signal == 0;
}

// Clears the flag even when an exception leaves the report; otherwise this thread would never
// report again.
class ReportingScope
{
public:
    ReportingScope() { t_reporting = true; }
    ~ReportingScope() { t_reporting = false; }
    ReportingScope(const ReportingScope&) = delete;
    ReportingScope& operator=(const ReportingScope&) = delete;
};

void WriteReport(const Platform::ExceptionPointers* pointers)
{
    ReportingScope scope;
    MiniDumper::Instance().WriteMiniDump(pointers);
}

void WriteReportTask(void* pointers)
{
    WriteReport(static_cast<const Platform::ExceptionPointers*>(pointers));
}

// After a stack overflow the faulting thread may have little stack left for the report. The
// thread that writes it was started beforehand: starting one now would allocate.
void WriteReportFromOwnThread(const Platform::ExceptionPointers* pointers)
{
    // If the reserve thread does not take the task, the report is written on what is left of this
    // stack.
    if (!Platform::RunOnReserveThread(&WriteReportTask, const_cast<Platform::ExceptionPointers*>(pointers)))
    {
        WriteReport(pointers);
    }
}

// Constant-initialised: the logger sets it while globals are built, in any order.
std::atomic<CrashLogSetup> g_crashLogSetup{nullptr};

void LogHeldBackRaises(uint32_t heldBack)
{
    LogAlarm("%s: the raise reported above came %u more times since its last report", "Tarn::CrashFilter",
             heldBack);
}

void LogRestoredHandler(int signal)
{
    LogAlarm("%s handler of signal %d was replaced; restored", "Tarn::InstallCrashFilter", signal);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// RaiseThrottle
// ---------------------------------------------------------------------------------------------

bool RaiseThrottle::ShouldReport(const Platform::ExceptionRecord& record, uint32_t& heldBack)
{
    // By default a raise is identified by its code and first parameter.
    uint64_t textHash = record.code;
    uintptr_t arg1 = record.numberParameters > 0 ? record.information[0] : 0;
    uintptr_t arg2 = 0;
    // Here the first parameter points to the text, so its contents replace the code in the
    // identity and the two values after it are compared as well.
    if (record.code == EXCEPTION_WITH_INFO && record.numberParameters >= 3)
    {
        textHash = HashText(reinterpret_cast<const char*>(record.information[0]));
        arg1 = record.information[1];
        arg2 = record.information[2];
    }
    const uint32_t now = Platform::GetTickCount();
    heldBack = 0;
    Entry* entry = Find(textHash, arg1, arg2);
    if (!entry)
    {
        // A new raise is reported at once. If it takes over a used entry, that entry's held-back
        // count is lost.
        Entry& fresh = Oldest();
        fresh = Entry{textHash, arg1, arg2, now, 0, true};
        return true;
    }
    // Unsigned subtraction survives the tick counter wrapping: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // Held-back raises leave lastReportMs alone, so a steady stream still gets through once per
    // interval. After one report and three raises inside the interval, the next one past it is
    // reported with heldBack 3.
    if (now - entry->lastReportMs < RAISE_REPORT_INTERVAL_MS)
    {
        ++entry->heldBack;
        return false;
    }
    heldBack = entry->heldBack;
    entry->heldBack = 0;
    entry->lastReportMs = now;
    return true;
}

RaiseThrottle::Entry* RaiseThrottle::Find(uint64_t textHash, uintptr_t arg1, uintptr_t arg2)
{
    for (Entry& entry : entries_)
    {
        if (entry.used && entry.textHash == textHash && entry.arg1 == arg1 && entry.arg2 == arg2)
        {
            return &entry;
        }
    }
    return nullptr;
}

// Prefers an unused entry, otherwise takes the one reported longest ago. Ages are compared, not
// tick values, so a wrapped counter does not upset the order.
RaiseThrottle::Entry& RaiseThrottle::Oldest()
{
    Entry* oldest = &entries_[0];
    const uint32_t now = Platform::GetTickCount();
    for (Entry& entry : entries_)
    {
        if (!entry.used)
        {
            return entry;
        }
        if (now - entry.lastReportMs > now - oldest->lastReportMs)
        {
            oldest = &entry;
        }
    }
    return *oldest;
}

// ---------------------------------------------------------------------------------------------
// Installation and the handlers
// ---------------------------------------------------------------------------------------------

void SetCrashLogSetup(CrashLogSetup setup)
{
    // Only stored here; the first InstallCrashFilter call runs it, so it must be set before then.
    g_crashLogSetup.store(setup);
}

int InstallCrashFilter()
{
    // Before the logger exists, so that its writer thread is equipped too.
    SetThreadHooks({&InstallHandlers, &Platform::PrepareThread});
    Platform::SetUnhandledFilter(&CrashFilter);
    Platform::SetHandlerRestoredNotifier(&LogRestoredHandler);
    MiniDumper::Instance().Prepare(); // a report then has nothing left to work out
    const bool installed = Platform::InstallFaultHandlers();
    static std::once_flag ringFed;
    // Runs once however often the filter is installed. The flag is spent even if no setup was
    // stored.
    std::call_once(ringFed,
                   []
                   {
                       if (const CrashLogSetup setup = g_crashLogSetup.load())
                       {
                           setup();
                       }
                   });
    return installed ? 1 : 0;
}

// Handed to the thread hooks by InstallCrashFilter, so that threads get their own preparation and
// translator.
void InstallHandlers()
{
    Platform::PrepareThread();
    Platform::SetThreadTranslator(&SehTranslator);
    Platform::SetPureCallHandler(&PurecallHandler);
    Platform::SetInvalidParameterHandler(&InvalidParameterHandler);
}

// Raises pass through the throttle first, faults never do. Either way the search for a handler
// goes on.
int CrashFilter(const Platform::ExceptionPointers* pointers)
{
    uint32_t heldBack = 0;
    if (IsRaise(pointers) && pointers->record && !t_raiseThrottle.ShouldReport(*pointers->record, heldBack))
    {
        return Platform::EXCEPTION_CONTINUE_SEARCH_RESULT;
    }
    // The count reaches the dumper through this setting instead of a parameter, so it is put back
    // to 0 afterwards; otherwise a later report would carry it too.
    MiniDumper::SetRepeatsForNextReport(heldBack);
    ReportCrash(pointers);
    MiniDumper::SetRepeatsForNextReport(0);
    if (heldBack > 0)
    {
        LogHeldBackRaises(heldBack);
    }
    if (!IsRaise(pointers))
    {
        Platform::SleepMilliseconds(kLastWordsMs);
    }
    return Platform::EXCEPTION_CONTINUE_SEARCH_RESULT;
}

// The report comes before the throw, because unwinding would destroy the stack it describes. This
// path does not use the throttle.
void SehTranslator(uint32_t code, const Platform::ExceptionPointers* pointers)
{
    ReportCrash(pointers);
    throw Seh{code};
}

// The text and both values are fixed, so repeated pure calls look alike to the throttle.
void PurecallHandler()
{
    RaiseExceptionWithInfo("PurecallHandler", 0, 0);
}

// The details passed in are ignored, so different invalid parameters give the same raise.
void InvalidParameterHandler(const char*, const char*, const char*, unsigned)
{
    RaiseExceptionWithInfo("InvalidParameterHandler", 0, 0);
}

void ReportCrash(const Platform::ExceptionPointers* pointers)
{
    // Checked first, and written to stderr instead of the log, so that a failing report cannot
    // start another one on the same thread.
    if (t_reporting)
    {
        std::fputs("Tarn::ReportCrash: an exception while reporting one; not reported\n", stderr);
        return;
    }
    if (pointers && pointers->record && pointers->record->code == STATUS_STACK_OVERFLOW_CODE)
    {
        WriteReportFromOwnThread(pointers);
        return;
    }
    WriteReport(pointers);
}

} // namespace Tarn
