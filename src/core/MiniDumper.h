// MiniDumper: writes the crash report of an exception beside the executable (a text report
// standing in for a minidump: exception, registers, backtrace, command line, recent log lines)
// and logs what happened.
#pragma once

#include "platform/crash/Exceptions.h"

#include <cstddef>
#include <string>

namespace Platform
{
class ReportFile;
}

namespace Tarn
{

constexpr size_t DUMP_PATH_BUFFER = 260;
constexpr size_t CRASH_TEXT_BUFFER = 8192;
// A process writes at most this many reports; later crashes are logged without one.
constexpr int MAX_REPORTS_PER_PROCESS = 100;

class MiniDumper
{
public:
    // The process-wide dumper, built on first use.
    static MiniDumper& Instance();

    // Reports go beside the executable; a dumper given a folder (with its trailing backslash)
    // writes there instead.
    MiniDumper() = default;
    explicit MiniDumper(std::string folder);
    virtual ~MiniDumper() = default;
    MiniDumper(const MiniDumper&) = delete;
    MiniDumper& operator=(const MiniDumper&) = delete;

    // Extra text for the report's user section; none by default.
    virtual const char* GetUserStream() const { return nullptr; }

    bool WriteMiniDump(const Platform::ExceptionPointers* pointers);
    // Logs the exception's record: the EXCEPTION_WITH_INFO message and integers, or what it holds.
    void Log(const Platform::ExceptionPointers* pointers);

    // The path of the last report attempted.
    const char* DumpPath() const { return dumpPath_; }

private:
    void Locate();
    int CreateReport(Platform::ReportFile& file);
    void WriteReport(Platform::ReportFile& file, const Platform::ExceptionPointers& pointers);

    char dumpPath_[DUMP_PATH_BUFFER] = {};
    std::string folder_;
    std::string moduleFileName_;
    bool fixedFolder_ = false;
    int reportsWritten_ = 0;
};

// The text MiniDumper::Log puts between the brackets, in the calling thread's 8,192-byte buffer.
const char* ExceptionText(const Platform::ExceptionPointers* pointers);
// "EXCEPTION_WITH_INFO" or the platform's name of the code; null when unknown.
const char* ExceptionName(uint32_t code);

} // namespace Tarn
