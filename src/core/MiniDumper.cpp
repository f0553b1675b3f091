// Crash reports named "<module>_<thread>_<time stamp>.dmp" beside the executable (or in the folder
// an installed program chose), and the log
// lines that tell of them.
#include "core/MiniDumper.h"

#include "core/Log.h"
#include "core/Paths.h"
#include "core/RecentLogLines.h"
#include "core/Seh.h"
#include "platform/crash/FaultReport.h"
#include "platform/crash/FaultWatchdog.h"
#include "platform/crash/ReportFile.h"
#include "platform/crash/ReserveThread.h"
#include "platform/crash/SafeFormat.h"
#include "platform/system/System.h"

#include <cerrno>
#include <cinttypes>
#include <mutex>

namespace Tarn
{
namespace
{

// Each thread formats its record text in its own buffer, so the crash path does not allocate.
thread_local char t_exceptionText[CRASH_TEXT_BUFFER];
// Kept per thread, so a count shows only in a report written by the thread that set it. At 0 the
// report has no "Repeated" line.
thread_local uint32_t t_repeatsForNextReport = 0;

// Reports of the same thread in the same millisecond get a number instead of replacing each other.
constexpr int kNameAttempts = 99;
// The two own errors are negative, which keeps them apart from 0 for success and from the positive
// errno values that CreateReport also returns.
constexpr int kErrorTooManyReports = -1;
constexpr int kErrorPathTooLong = -2;
// Another thread's report ends within the watchdog's time, or the process does.
constexpr uint32_t kLockWaitMs = Platform::FAULT_REPORT_SECONDS * 1000 + 1000;
// Shared by the logged line and the copy of it that WriteRawReport prints in advance, so that the
// two agree.
constexpr char kAlarmText[] = "Tarn::MiniDumper::WriteMiniDump";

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

// Both tests must hold before information[0] may be read as a text pointer: the code says what the
// parameters mean, and the count says that they are there.
bool IsInfoRecord(const Platform::ExceptionRecord& record)
{
    return record.code == EXCEPTION_WITH_INFO && record.numberParameters >= 3;
}

// Callback for RecentLogLines::ForEach; user is the report file passed along with it.
void PrintLogLine(void* user, const char* line)
{
    static_cast<Platform::ReportFile*>(user)->Print("  %s\n", line);
}

void CopyText(char* to, size_t room, const std::string& text)
{
    Platform::SafeFormat(to, room, "%s", text.c_str());
}

// Packs the two pointers into the one argument that a thread function takes. It owns neither, so
// both must outlive the run.
struct SymbolsTask
{
    Platform::ReportFile* file;
    const Platform::ThreadContext* context;
};

void WriteSymbols(void* argument)
{
    const auto* task = static_cast<SymbolsTask*>(argument);
    Platform::WriteSymbolizedBacktrace(*task->file, *task->context);
}

void LogAlarm()
{
    // The qualified name selects the printf-style function of Log.h instead of this one without
    // parameters.
    Tarn::LogAlarm("%s", kAlarmText);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ReportLock
// ---------------------------------------------------------------------------------------------

bool ReportLock::TryLockFor(uint32_t timeoutMs)
{
    const uint32_t self = Platform::CurrentThreadId();
    // One round is one attempt and a sleep of a millisecond, so the timeout counts sleeps, not
    // measured time. A timeout of 0 makes a single attempt.
    for (uint32_t waited = 0;; ++waited)
    {
        // 0 means free. It is set anew in each round because a failed exchange overwrites it with
        // the owner it found.
        uint32_t expected = 0;
        if (owner_.compare_exchange_strong(expected, self))
        {
            return true;
        }
        // The owner found is the calling thread itself, as when a report faults: waiting could not
        // end, so it gives up at once.
        if (expected == self || waited >= timeoutMs)
        {
            return false;
        }
        Platform::SleepMilliseconds(1);
    }
}

// Does not check who owns the lock. Call it only after TryLockFor returned true, or another
// thread's lock is released.
void ReportLock::Unlock()
{
    owner_.store(0);
}

// ---------------------------------------------------------------------------------------------
// Record text
// ---------------------------------------------------------------------------------------------

const char* ExceptionName(uint32_t code)
{
    return code == EXCEPTION_WITH_INFO ? "EXCEPTION_WITH_INFO" : Platform::ExceptionCodeName(code);
}

// The result stays valid until the same thread calls this again. Missing pointers or a missing
// record count as 0 parameters, and fewer than three are reported by their number alone.
const char* ExceptionText(const Platform::ExceptionPointers* pointers)
{
    const Platform::ExceptionRecord* record = pointers ? pointers->record : nullptr;
    const uint32_t count = record ? record->numberParameters : 0;
    if (count < 3)
    {
        Platform::SafeFormat(t_exceptionText, sizeof t_exceptionText,
                             "EXCEPTION_WITH_INFO : invalid parameter count[%d]", static_cast<int>(count));
    }
    else if (IsInfoRecord(*record))
    {
        const auto* message = reinterpret_cast<const char*>(record->information[0]);
        Platform::SafeFormat(t_exceptionText, sizeof t_exceptionText,
                             "EXCEPTION_WITH_INFO : msg[%s] arg1[%d] arg2[%d]", message ? message : "(null)",
                             InfoInteger(record->information[1]), InfoInteger(record->information[2]));
    }
    else
    {
        // Another exception's parameters are not known to hold a text: only their values.
        Platform::SafeFormat(t_exceptionText, sizeof t_exceptionText,
                             "EXCEPTION 0x%08" PRIX32 " : parameter count[%d] 0x%" PRIxPTR " 0x%" PRIxPTR
                             " 0x%" PRIxPTR,
                             record->code, static_cast<int>(count), record->information[0],
                             record->information[1], record->information[2]);
    }
    return t_exceptionText;
}

// ---------------------------------------------------------------------------------------------
// MiniDumper
// ---------------------------------------------------------------------------------------------

struct MiniDumper::Target
{
    // One file in two spellings: path is for the log lines and DumpPath(), osPath is what the file
    // is opened with.
    char path[DUMP_PATH_BUFFER] = {};
    char osPath[OS_PATH_BUFFER] = {};
};

MiniDumper& MiniDumper::Instance()
{
    static MiniDumper dumper;
    return dumper;
}

// Marks the folder as fixed, so Prepare keeps it and derives only the remaining names.
MiniDumper::MiniDumper(const std::string& folder) : fixedFolder_(true)
{
    CopyText(folder_, sizeof folder_, folder);
}

void MiniDumper::UseFolder(const std::string& folder)
{
    CopyText(folder_, sizeof folder_, folder);
    fixedFolder_ = true;
    // The OS form of the folder is now out of date, and clearing the flag makes the next Prepare
    // derive it again.
    prepared_.store(false);
}

void MiniDumper::Prepare()
{
    static std::mutex preparing;
    // A second caller waits here and then finds the work done. The mutex is static, so it is
    // shared by all dumpers.
    const std::lock_guard<std::mutex> lock(preparing);
    if (prepared_.load())
    {
        return;
    }
    if (!fixedFolder_)
    {
        CopyText(folder_, sizeof folder_, ModuleDirectory());
    }
    CopyText(moduleFileName_, sizeof moduleFileName_, ModuleFileName());
    // The OS forms are converted from the two buffers filled above, so they come after them.
    CopyText(osFolder_, sizeof osFolder_, Platform::ToOsPath(folder_));
    CopyText(osModuleFileName_, sizeof osModuleFileName_, Platform::ToOsPath(moduleFileName_));
    // Set last: a thread that sees true also sees the finished buffers.
    prepared_.store(true);
}

void MiniDumper::SetRepeatsForNextReport(uint32_t repeats)
{
    t_repeatsForNextReport = repeats;
}

bool MiniDumper::WriteMiniDump(const Platform::ExceptionPointers* pointers)
{
    const int signal = pointers && pointers->context ? pointers->context->signal : 0;
    // Armed before the wait for the lock, so the wait is watched as well. Without a context the
    // signal is 0.
    Platform::ArmFaultWatchdog(signal);
    // Without the lock the report is still written: everything it changes is its own or atomic.
    const bool locked = lock_.TryLockFor(kLockWaitMs);
    const bool written = WriteLocked(pointers);
    if (locked)
    {
        lock_.Unlock();
    }
    Platform::DisarmFaultWatchdog();
    return written;
}

bool MiniDumper::WriteLocked(const Platform::ExceptionPointers* pointers)
{
    if (!prepared_.load())
    {
        Prepare();
    }
    Platform::ReportFile file;
    // The paths are local, so a report written without the lock cannot mix its name with another
    // thread's.
    Target target;
    const int createError = CreateReport(file, target);
    // Set before the result is looked at, so DumpPath() also names a report that could not be
    // created.
    Platform::SafeFormat(dumpPath_, sizeof dumpPath_, "%s", target.path);
    if (createError != 0)
    {
        LogAlarm();
        Tarn::LogError("DumpFile '%s' Create Failed (Error %s)", target.path,
                       CreateErrorText(createError).c_str());
        Log(pointers); // the record itself is not lost with the file
        return false;
    }
    // A null pointer becomes an empty set, so the two passes need to test only its record and
    // context.
    const Platform::ExceptionPointers given = pointers ? *pointers : Platform::ExceptionPointers{};
    Platform::SetWatchedReport(file.Descriptor());
    WriteRawReport(file, given);
    WriteSecondPass(file, given);
    // The descriptor is withdrawn before Close ends it, so the watchdog is not left with a closed
    // one.
    Platform::SetWatchedReport(-1);
    const int saveError = file.Close();
    // The log lines allocate: they come once the report is on disk.
    LogAlarm();
    if (saveError != 0)
    {
        Tarn::LogError("DumpFile '%s' Save Failed (Error %s)", target.path,
                       Platform::ErrorText(saveError).c_str());
        Log(pointers);
        return false;
    }
    // Counted only after a successful save, so failed attempts do not use up the process's limit.
    reportsWritten_.fetch_add(1);
    Log(pointers);
    return true;
}

void MiniDumper::Log(const Platform::ExceptionPointers* pointers)
{
    // The text goes in as an argument, not as the format, so a percent sign in an exception's
    // message is printed as it is.
    Tarn::LogError("%s [%s]", "Tarn::MiniDumper::Log", ExceptionText(pointers));
}

// Returns 0 with the file open, an error number from the system, or one of the two negative codes.
// The target's path is filled in each case, for the caller's log line.
int MiniDumper::CreateReport(Platform::ReportFile& file, Target& target)
{
    const Platform::LocalTime t = Platform::GetLocalTime();
    char stamp[64];
    Platform::SafeFormat(stamp, sizeof stamp, "_%u_%04d%02d%02d_%02d%02d%02d%d", Platform::CurrentThreadId(),
                         t.year, t.month, t.day, t.hour, t.minute, t.second, t.milliseconds);
    int error = EEXIST;
    // Only a name already taken leads to another try: the second attempt adds "_2", the third
    // "_3". Any other result ends the loop, and after 99 taken names EEXIST itself is returned.
    for (int attempt = 1; attempt <= kNameAttempts && error == EEXIST; ++attempt)
    {
        char number[16] = {};
        if (attempt > 1)
        {
            Platform::SafeFormat(number, sizeof number, "_%d", attempt);
        }
        const int length = Platform::SafeFormat(target.path, sizeof target.path, "%s%s%s%s.dmp", folder_,
                                                moduleFileName_, stamp, number);
        const int osLength = Platform::SafeFormat(target.osPath, sizeof target.osPath, "%s%s%s%s.dmp",
                                                  osFolder_, osModuleFileName_, stamp, number);
        // A length equal to the buffer size leaves no room for the terminator, so 259 characters
        // is the longest path. A negative osLength becomes a huge number in the cast and is
        // refused as well.
        if (length < 0 || static_cast<size_t>(length) >= sizeof target.path ||
            static_cast<size_t>(osLength) >= sizeof target.osPath)
        {
            return kErrorPathTooLong;
        }
        if (reportsWritten_.load() >= MAX_REPORTS_PER_PROCESS)
        {
            return kErrorTooManyReports;
        }
        error = file.CreateOsPath(target.osPath);
    }
    return error;
}

// Nothing here may allocate or wait for a lock, since the fault may have struck inside the
// allocator. Additions that need either belong in WriteSecondPass.
void MiniDumper::WriteRawReport(Platform::ReportFile& file, const Platform::ExceptionPointers& pointers)
{
    const Platform::LocalTime t = Platform::GetLocalTime();
    file.Print("Crash report of %s\n", moduleFileName_);
    file.Print("Time: %04d-%02d-%02d %02d:%02d:%02d.%03d\n", t.year, t.month, t.day, t.hour, t.minute,
               t.second, t.milliseconds);
    file.Print("Process %u, report written by thread %u\n", Platform::CurrentProcessId(),
               Platform::CurrentThreadId());
    const uint32_t code = pointers.record ? pointers.record->code : 0;
    Platform::WriteExceptionSection(file, pointers, ExceptionName(code));
    // Other exceptions get no such line, as their parameters need not hold a text.
    if (pointers.record && IsInfoRecord(*pointers.record))
    {
        file.Print("Information: %s\n", ExceptionText(&pointers));
    }
    if (const uint32_t repeats = t_repeatsForNextReport)
    {
        file.Print("Repeated: %u more times since its last report\n", repeats);
    }
    Platform::WriteCommandLine(file);
    if (pointers.context)
    {
        Platform::WriteRegisters(file, *pointers.context);
        Platform::WriteBacktrace(file, *pointers.context);
    }
    file.Print("\nLast log lines (oldest first):\n");
    RecentLogLines::Instance().ForEach(&PrintLogLine, &file);
    // Logged once the report is on disk; shown here as the log will have it.
    file.Print("  [%d:%s] %s\n", LOG_ALARM, "ALARM", kAlarmText);
}

// Comes after the raw report because its steps may allocate: if one of them hangs or faults, the
// first part has already been written.
void MiniDumper::WriteSecondPass(Platform::ReportFile& file, const Platform::ExceptionPointers& pointers)
{
    if (pointers.context)
    {
        // The faulting thread may hold the allocator's lock; the reserve thread allocates elsewhere.
        SymbolsTask task{&file, pointers.context};
        // When the reserve thread does not take the task, the symbols are resolved on this thread
        // instead.
        if (!Platform::RunOnReserveThread(&WriteSymbols, &task))
        {
            WriteSymbols(&task);
        }
    }
    if (const char* user = GetUserStream())
    {
        file.Print("\nUser stream:\n%s\n", user);
    }
}

} // namespace Tarn
