// MiniDumper: writes the crash report of an exception beside the executable (a text report
// standing in for a minidump: exception, registers, backtrace, command line, recent log lines)
// and logs what happened.
#pragma once

#include "platform/crash/Exceptions.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform
{
class ReportFile;
}

namespace Tarn
{

constexpr size_t DUMP_PATH_BUFFER = 260;
constexpr size_t OS_PATH_BUFFER = 4096; // the same path in the OS's form (UTF-8 takes more bytes)
constexpr size_t CRASH_TEXT_BUFFER = 8192;
// A process writes at most this many reports; later crashes are logged without one.
constexpr int MAX_REPORTS_PER_PROCESS = 100;

// A lock that a crash report takes: it gives up after a while instead of waiting for ever (on a
// thread that faulted while holding it, say), and never waits for itself.
class ReportLock
{
public:
    // True when taken; false after `timeoutMs` or when the calling thread holds it already.
    bool TryLockFor(uint32_t timeoutMs);
    void Unlock();

private:
    std::atomic<uint32_t> owner_{0};
};

class MiniDumper
{
public:
    // The process-wide dumper, built on first use (crash handling builds and prepares it when it
    // is installed, so that a report has nothing left to build).
    static MiniDumper& Instance();

    // Reports go beside the executable; a dumper given a folder (with its trailing backslash)
    // writes there instead.
    MiniDumper() = default;
    explicit MiniDumper(const std::string& folder);
    virtual ~MiniDumper() = default;
    MiniDumper(const MiniDumper&) = delete;
    MiniDumper& operator=(const MiniDumper&) = delete;

    // Sends the reports to `folder` (with its trailing backslash, existing) instead of beside the
    // executable: an installed program's user state folder. Call it before crash handling starts.
    void UseFolder(const std::string& folder);
    // Works out the folder and the parts of the file name, once: after this a report allocates
    // nothing until its raw part is on disk. A report of a dumper not prepared prepares it.
    void Prepare();

    // Extra text for the report's user section; none by default.
    virtual const char* GetUserStream() const { return nullptr; }

    // The report is written in two passes: first everything that can be written without
    // allocating or locking (what a fault inside the allocator leaves possible), then the
    // symbols, the user stream and the log lines. Reports of several threads take turns.
    bool WriteMiniDump(const Platform::ExceptionPointers* pointers);
    // Logs the exception's record: the EXCEPTION_WITH_INFO message and integers, or what it holds.
    void Log(const Platform::ExceptionPointers* pointers);

    // The path of the last report attempted.
    const char* DumpPath() const { return dumpPath_; }

    // How many times the raise being reported came since its last report (the crash filter's
    // throttle sets it for one report of the calling thread).
    static void SetRepeatsForNextReport(uint32_t repeats);

private:
    struct Target;
    bool WriteLocked(const Platform::ExceptionPointers* pointers);
    int CreateReport(Platform::ReportFile& file, Target& target);
    void WriteRawReport(Platform::ReportFile& file, const Platform::ExceptionPointers& pointers);
    void WriteSecondPass(Platform::ReportFile& file, const Platform::ExceptionPointers& pointers);

    char dumpPath_[DUMP_PATH_BUFFER] = {};
    char folder_[DUMP_PATH_BUFFER] = {};
    char moduleFileName_[DUMP_PATH_BUFFER] = {};
    // The same in the OS's form (UTF-8, slashes), for opening the file without a conversion.
    char osFolder_[OS_PATH_BUFFER] = {};
    char osModuleFileName_[OS_PATH_BUFFER] = {};
    bool fixedFolder_ = false;
    std::atomic<bool> prepared_{false};
    std::atomic<int> reportsWritten_{0};
    ReportLock lock_;
};

// The text MiniDumper::Log puts between the brackets, in the calling thread's 8,192-byte buffer.
const char* ExceptionText(const Platform::ExceptionPointers* pointers);
// "EXCEPTION_WITH_INFO" or the platform's name of the code; null when unknown.
const char* ExceptionName(uint32_t code);

} // namespace Tarn
