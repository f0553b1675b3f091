// Crash reports named "<module>_<thread>_<time stamp>.dmp" beside the executable, and the log
// lines that tell of them.
#include "core/MiniDumper.h"

#include "core/Paths.h"
#include "core/RecentLogLines.h"
#include "core/Seh.h"
#include "log/Logger.h"
#include "log/TimeText.h"
#include "platform/crash/FaultReport.h"
#include "platform/crash/ReportFile.h"
#include "platform/system/System.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>

namespace Tarn
{
namespace
{

// Each thread formats its record text in its own buffer, so the crash path does not allocate.
thread_local char t_exceptionText[CRASH_TEXT_BUFFER];

// Reports of the same thread in the same millisecond get a number instead of replacing each other.
constexpr int kNameAttempts = 99;
constexpr int kErrorTooManyReports = -1;
constexpr int kErrorPathTooLong = -2;

std::string CreateErrorText(int error)
{
    switch (error)
    {
    case kErrorTooManyReports:
        return "too many crash reports in this process";
    case kErrorPathTooLong:
        return "path longer than 259 characters";
    default:
        return Platform::ErrorText(error);
    }
}

bool IsInfoRecord(const Platform::ExceptionRecord& record)
{
    return record.code == EXCEPTION_WITH_INFO && record.numberParameters >= 3;
}

void PrintLogLine(void* user, const char* line)
{
    static_cast<Platform::ReportFile*>(user)->Print("  %s\n", line);
}

} // namespace

const char* ExceptionName(uint32_t code)
{
    return code == EXCEPTION_WITH_INFO ? "EXCEPTION_WITH_INFO" : Platform::ExceptionCodeName(code);
}

const char* ExceptionText(const Platform::ExceptionPointers* pointers)
{
    const Platform::ExceptionRecord* record = pointers ? pointers->record : nullptr;
    const uint32_t count = record ? record->numberParameters : 0;
    if (count < 3)
    {
        std::snprintf(t_exceptionText, sizeof t_exceptionText,
                      "EXCEPTION_WITH_INFO : invalid parameter count[%d]", static_cast<int>(count));
    }
    else if (IsInfoRecord(*record))
    {
        const auto* message = reinterpret_cast<const char*>(record->information[0]);
        std::snprintf(t_exceptionText, sizeof t_exceptionText,
                      "EXCEPTION_WITH_INFO : msg[%s] arg1[%d] arg2[%d]", message ? message : "(null)",
                      InfoInteger(record->information[1]), InfoInteger(record->information[2]));
    }
    else
    {
        // Another exception's parameters are not known to hold a text: only their values.
        std::snprintf(t_exceptionText, sizeof t_exceptionText,
                      "EXCEPTION 0x%08" PRIX32 " : parameter count[%d] 0x%" PRIxPTR " 0x%" PRIxPTR
                      " 0x%" PRIxPTR,
                      record->code, static_cast<int>(count), record->information[0], record->information[1],
                      record->information[2]);
    }
    return t_exceptionText;
}

MiniDumper& MiniDumper::Instance()
{
    static MiniDumper dumper;
    return dumper;
}

MiniDumper::MiniDumper(std::string folder) : folder_(std::move(folder)), fixedFolder_(true) {}

bool MiniDumper::WriteMiniDump(const Platform::ExceptionPointers* pointers)
{
    Tarn::Log(TarnLogger::Instance(), LOG_ALARM, "ALARM", "%s", "Tarn::MiniDumper::WriteMiniDump");
    Locate();
    Platform::ReportFile file;
    const int createError = CreateReport(file);
    if (createError != 0)
    {
        Tarn::Log(TarnLogger::Instance(), LOG_ERROR, "ERROR", "DumpFile '%s' Create Failed (Error %s)",
                  dumpPath_, CreateErrorText(createError).c_str());
        Log(pointers); // the record itself is not lost with the file
        return false;
    }
    WriteReport(file, pointers ? *pointers : Platform::ExceptionPointers{});
    const int saveError = file.Close();
    if (saveError != 0)
    {
        Tarn::Log(TarnLogger::Instance(), LOG_ERROR, "ERROR", "DumpFile '%s' Save Failed (Error %s)",
                  dumpPath_, Platform::ErrorText(saveError).c_str());
        Log(pointers);
        return false;
    }
    ++reportsWritten_;
    Log(pointers);
    return true;
}

void MiniDumper::Log(const Platform::ExceptionPointers* pointers)
{
    Tarn::Log(TarnLogger::Instance(), LOG_ERROR, "ERROR", "%s [%s]", "Tarn::MiniDumper::Log",
              ExceptionText(pointers));
}

void MiniDumper::Locate()
{
    moduleFileName_ = ModuleFileName();
    if (!fixedFolder_)
    {
        folder_ = ModuleDirectory();
    }
}

int MiniDumper::CreateReport(Platform::ReportFile& file)
{
    char name[DUMP_PATH_BUFFER];
    std::snprintf(name, sizeof name, "%s_%u_%s", moduleFileName_.c_str(), Platform::CurrentThreadId(),
                  TimeStampText().c_str());
    int error = EEXIST;
    for (int attempt = 1; attempt <= kNameAttempts && error == EEXIST; ++attempt)
    {
        const int length =
            attempt == 1
                ? std::snprintf(dumpPath_, sizeof dumpPath_, "%s%s.dmp", folder_.c_str(), name)
                : std::snprintf(dumpPath_, sizeof dumpPath_, "%s%s_%d.dmp", folder_.c_str(), name, attempt);
        if (length < 0 || static_cast<size_t>(length) >= sizeof dumpPath_)
        {
            return kErrorPathTooLong;
        }
        if (reportsWritten_ >= MAX_REPORTS_PER_PROCESS)
        {
            return kErrorTooManyReports;
        }
        error = file.Create(dumpPath_);
    }
    return error;
}

void MiniDumper::WriteReport(Platform::ReportFile& file, const Platform::ExceptionPointers& pointers)
{
    const Platform::LocalTime t = Platform::GetLocalTime();
    file.Print("Crash report of %s\n", moduleFileName_.c_str());
    file.Print("Time: %04d-%02d-%02d %02d:%02d:%02d.%03d\n", t.year, t.month, t.day, t.hour, t.minute,
               t.second, t.milliseconds);
    file.Print("Process %u, report written by thread %u\n", Platform::CurrentProcessId(),
               Platform::CurrentThreadId());
    const uint32_t code = pointers.record ? pointers.record->code : 0;
    Platform::WriteExceptionSection(file, pointers, ExceptionName(code));
    if (pointers.record && IsInfoRecord(*pointers.record))
    {
        file.Print("Information: %s\n", ExceptionText(&pointers));
    }
    Platform::WriteCommandLine(file);
    if (pointers.context)
    {
        Platform::WriteRegisters(file, *pointers.context);
        Platform::WriteBacktrace(file, *pointers.context, true);
    }
    file.Print("\nLast log lines (oldest first):\n");
    RecentLogLines::Instance().ForEach(&PrintLogLine, &file);
    if (const char* user = GetUserStream())
    {
        file.Print("\nUser stream:\n%s\n", user);
    }
}

} // namespace Tarn
