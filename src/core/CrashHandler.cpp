// Installing the crash handling and routing every exception to MiniDumper.
#include "core/CrashHandler.h"

#include "core/MiniDumper.h"
#include "core/RecentLogLines.h"
#include "core/Seh.h"
#include "core/ThreadHooks.h"
#include "log/Logger.h"
#include "platform/crash/Crash.h"
#include "platform/system/System.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace Tarn
{
namespace
{

// A fault ends the process: the log writer gets this long to write out the report's lines.
constexpr uint32_t kLastWordsMs = 200;
constexpr size_t kRememberedRaises = 32;

thread_local bool t_reporting = false;

// The raises a thread has reported without a handler waiting, by text and integers.
struct RaiseKey
{
    uint64_t textHash = 0;
    uintptr_t arg1 = 0;
    uintptr_t arg2 = 0;
    bool operator==(const RaiseKey&) const = default;
};

struct ReportedRaises
{
    RaiseKey keys[kRememberedRaises] = {};
    size_t count = 0;
};
thread_local ReportedRaises t_reportedRaises;

uint64_t HashText(const char* text)
{
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (; text && *text; ++text)
    {
        hash = (hash ^ static_cast<unsigned char>(*text)) * 1099511628211ull;
    }
    return hash;
}

bool IsRaise(const Platform::ExceptionPointers* pointers)
{
    return pointers && pointers->context && pointers->context->signal == 0;
}

// True the second time the same raise comes: the first report said everything, and a raise whose
// report leads to the same raise again (the log writer's) must not go round for ever.
bool IsRepeatedRaise(const Platform::ExceptionRecord& record)
{
    RaiseKey key;
    if (record.code == EXCEPTION_WITH_INFO && record.numberParameters >= 3)
    {
        key = {HashText(reinterpret_cast<const char*>(record.information[0])), record.information[1],
               record.information[2]};
    }
    else
    {
        key = {record.code, record.numberParameters > 0 ? record.information[0] : 0, 0};
    }
    ReportedRaises& reported = t_reportedRaises;
    const size_t known = std::min(reported.count, kRememberedRaises);
    for (size_t i = 0; i < known; ++i)
    {
        if (reported.keys[i] == key)
        {
            return true;
        }
    }
    reported.keys[reported.count++ % kRememberedRaises] = key;
    return false;
}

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

// After a stack overflow the faulting thread may have little stack left for the report.
void WriteReportFromOwnThread(const Platform::ExceptionPointers* pointers)
{
    try
    {
        std::thread writer(&WriteReport, pointers);
        writer.join();
    }
    catch (const std::system_error&)
    {
        WriteReport(pointers);
    }
}

void FeedLogRing(int level, const std::string& category, const char* message)
{
    RecentLogLines::Instance().Add(level, category, message);
}

void LogRestoredHandler(int signal)
{
    Log(TarnLogger::Instance(), LOG_ALARM, "ALARM", "%s handler of signal %d was replaced; restored",
        "Tarn::InstallCrashFilter", signal);
}

} // namespace

int InstallCrashFilter()
{
    // Before the logger exists, so that its writer thread is equipped too.
    SetThreadHooks({&InstallHandlers, &Platform::PrepareThread});
    Platform::SetUnhandledFilter(&CrashFilter);
    Platform::SetHandlerRestoredNotifier(&LogRestoredHandler);
    const bool installed = Platform::InstallFaultHandlers();
    static std::once_flag ringFed;
    std::call_once(ringFed,
                   [] { TarnLogger::Instance().RegisterCallback(CRASH_LOG_CALLBACK_KEY, &FeedLogRing); });
    return installed ? 1 : 0;
}

void InstallHandlers()
{
    Platform::PrepareThread();
    Platform::SetThreadTranslator(&SehTranslator);
    Platform::SetPureCallHandler(&PurecallHandler);
    Platform::SetInvalidParameterHandler(&InvalidParameterHandler);
}

int CrashFilter(const Platform::ExceptionPointers* pointers)
{
    if (IsRaise(pointers) && pointers->record && IsRepeatedRaise(*pointers->record))
    {
        return Platform::EXCEPTION_CONTINUE_SEARCH_RESULT;
    }
    ReportCrash(pointers);
    if (!IsRaise(pointers))
    {
        Platform::SleepMilliseconds(kLastWordsMs);
    }
    return Platform::EXCEPTION_CONTINUE_SEARCH_RESULT;
}

void SehTranslator(uint32_t code, const Platform::ExceptionPointers* pointers)
{
    ReportCrash(pointers);
    throw Seh{code};
}

void PurecallHandler()
{
    RaiseExceptionWithInfo("PurecallHandler", 0, 0);
}

void InvalidParameterHandler(const char*, const char*, const char*, unsigned)
{
    RaiseExceptionWithInfo("InvalidParameterHandler", 0, 0);
}

void ReportCrash(const Platform::ExceptionPointers* pointers)
{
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
