// The log writer thread: drains the queue into the files of each level, moves to the fallback
// folder when its own takes no files, and reports failures once per file.
#include "log/LogWriter.h"

#include "core/Directory.h"
#include "core/Seh.h"

#include <algorithm>
#include <utility>

namespace Tarn
{
namespace
{

// Files stay open while a drain goes on; this many records at most wait in a stream's buffer.
constexpr uint64_t kFlushEvery = 4096;
// How long an idle writer sleeps when no producer wakes it (new records always do). Its only
// errand on waking is the quiet second below, so it sleeps that long: an idle game wakes it once a
// second, not ten times.
constexpr uint32_t kIdleWaitMs = 1000;
// After this long without records the lines held back as repeats are summed up.
constexpr uint32_t kQuietEndsRepeatsMs = 1000;

// Set on a thread while it writes records (see LogWriter::IsWritingOnThisThread).
thread_local bool t_writingLog = false;

class WritingScope
{
public:
    WritingScope() : previous_(t_writingLog) { t_writingLog = true; }
    ~WritingScope() { t_writingLog = previous_; }
    WritingScope(const WritingScope&) = delete;
    WritingScope& operator=(const WritingScope&) = delete;

private:
    bool previous_;
};

} // namespace

LogWriter::LogWriter() = default;

LogWriter::~LogWriter()
{
    Shutdown();
}

void LogWriter::Shutdown()
{
    if (IsAttached() && !IsCallerTheThread())
    {
        Stop();
        Join();
    }
    ReleaseHandle(); // from here on Enqueue refuses records
    WritingScope writing;
    Drain();
    repeats_.EndSecond([this](const LOG_DATA& summary) { WriteToFile(summary); });
    CloseFiles();
}

bool LogWriter::IsWritingOnThisThread()
{
    return t_writingLog;
}

void LogWriter::OnBegin()
{
    t_writingLog = true;
}

bool LogWriter::IsIdle()
{
    return sleeping_.load() && queue_.IsEmpty();
}

void LogWriter::Reserve(size_t count)
{
    queue_.Reserve(count * LogRecordQueue::TYPICAL_RECORD_BYTES);
}

bool LogWriter::AddLogFileInfo(const std::string& moduleName, const std::string& levelName, int level,
                               int period)
{
    if (files_.count(level))
    {
        RaiseExceptionWithInfo("Tarn::LogWriter::AddLogFileInfo", 0, 0);
        return false;
    }
    files_.emplace(std::piecewise_construct, std::forward_as_tuple(level),
                   std::forward_as_tuple(moduleName, levelName, period, folder_));
    return true;
}

bool LogWriter::Enqueue(const LOG_DATA& record)
{
    return Enqueue(LogRecordView{record.flags, record.level, record.category, record.message, record.time});
}

bool LogWriter::Enqueue(const LogRecordView& record)
{
    if (!IsAttached())
    {
        return false;
    }
    queue_.Push(record);
    if (sleeping_.load() && sleeping_.exchange(false))
    {
        recordsArrived_.Set();
    }
    return true;
}

bool LogWriter::Write(LOG_DATA& record)
{
    if (!repeats_.Admit(record, [this](const LOG_DATA& summary) { WriteToFile(summary); }))
    {
        return true; // counted, and summed up when its second ends
    }
    return WriteToFile(record);
}

bool LogWriter::WriteToFile(const LOG_DATA& record)
{
    const auto found = files_.find(record.level);
    if (found == files_.end())
    {
        RaiseExceptionWithInfo("Tarn::LogWriter::Write", 0, 0);
        Drop(1);
        return false;
    }
    LogFileInfo& info = found->second;
    if (info.IsOpen() && !info.IsFileFor(record.time))
    {
        FinishFile(info);
    }
    if (info.Write(record))
    {
        return true;
    }
    if (info.OpenWasTried() && MoveToFallbackFolder(record))
    {
        return WriteToFile(record);
    }
    // A record held back until the retry time was reported with the failure before it.
    if (info.OpenWasTried() || !info.IsBackingOff())
    {
        ReportFailure(info, "Tarn::LogFileInfo::Open", info.FailedPath(), info.FailedError());
    }
    Drop(1);
    return false;
}

// A folder that exists but takes no files (read-only, another user's, replaced by a file or a
// dangling link) loses no more records once the fallback folder is in use.
bool LogWriter::MoveToFallbackFolder(const LOG_DATA& failed)
{
    if (fallback_.empty() || fallback_ == folder_)
    {
        return false;
    }
    const std::string fallback = std::exchange(fallback_, std::string());
    if (!Directory::CreateDirectoryA(fallback))
    {
        return false;
    }
    const std::string previous = folder_;
    const int error = files_.at(failed.level).FailedError();
    CloseFiles();
    folder_ = fallback;
    for (auto& [level, info] : files_)
    {
        info.ClearFailure();
    }
    char text[2 * LOG_PATH_BUFFER + 256];
    std::snprintf(text, sizeof text, "%s Log folder [%s] cannot be written (%s), logging to [%s]",
                  "Tarn::LogWriter::Write", previous.c_str(), LogFailureText(error).c_str(), folder_.c_str());
    std::fprintf(stderr, "%s\n", text);
    if (reporter_)
    {
        reporter_(LOG_ALARM, "ALARM", text);
    }
    if (files_.count(LOG_ALARM))
    {
        LOG_DATA notice;
        notice.flags = LOG_FLAG_ON | LOG_FLAG_TIME_PREFIX;
        notice.level = LOG_ALARM;
        notice.category = "ALARM";
        notice.message = text;
        notice.time = failed.time;
        WriteToFile(notice);
    }
    return true;
}

bool LogWriter::SetFolder(const std::string& path)
{
    if (!Directory::CreateDirectoryA(path))
    {
        return false;
    }
    folder_ = path;
    return true;
}

void LogWriter::Close()
{
    if (IsAttached() && !IsCallerTheThread())
    {
        Stop();
        Join();
    }
    CloseFiles();
}

void LogWriter::Stop()
{
    Thread::Stop();
    recordsArrived_.Set();
}

void LogWriter::Run()
{
    Drain();
    WaitForRecords();
}

void LogWriter::Drain()
{
    WritingScope writing;
    const uint64_t written = queue_.Drain(
        [this, count = uint64_t{0}](const LogRecordView& record) mutable
        {
            written_.flags = record.flags;
            written_.level = record.level;
            written_.category.assign(record.category);
            written_.message.assign(record.message);
            written_.time = record.time;
            Write(written_);
            if (++count % kFlushEvery == 0)
            {
                FlushFiles();
            }
        });
    CloseFiles();
    if (written > 0)
    {
        quietWaits_ = 0;
    }
}

// Lines held back are summed up after a second without records too, not only when a record of a
// later second comes. The writer does not read the clock for it: a clock a test installs may be
// gone by then, and the global logger's writer outlives every test.
void LogWriter::EndRepeatsWhenQuiet()
{
    if (++quietWaits_ * kIdleWaitMs < kQuietEndsRepeatsMs)
    {
        return;
    }
    quietWaits_ = 0;
    repeats_.EndSecond([this](const LOG_DATA& summary) { WriteToFile(summary); });
    CloseFiles();
    queue_.ReleaseSpareChunks();
}

void LogWriter::WaitForRecords()
{
    // A producer that pushes after the emptiness test sees the flag and wakes us.
    sleeping_.store(true);
    if (queue_.IsEmpty() && recordsArrived_.Wait(kIdleWaitMs) == WAIT_TIMED_OUT)
    {
        EndRepeatsWhenQuiet();
    }
    sleeping_.store(false);
}

void LogWriter::FlushFiles()
{
    for (auto& [level, info] : files_)
    {
        if (info.IsOpen() && !info.Flush())
        {
            DropUnflushed(info);
        }
    }
}

void LogWriter::CloseFiles()
{
    for (auto& [level, info] : files_)
    {
        if (info.IsOpen())
        {
            FinishFile(info);
        }
    }
}

void LogWriter::FinishFile(LogFileInfo& info)
{
    if (!info.Flush())
    {
        DropUnflushed(info);
    }
    info.Close();
}

// The lines still in a stream that cannot be flushed are lost; the stream is given up.
void LogWriter::DropUnflushed(LogFileInfo& info)
{
    Drop(info.Unflushed());
    ReportFailure(info, "Tarn::LogFileInfo::Flush", info.CurrentPath(), info.FailedError());
    info.Close();
}

void LogWriter::ReportFailure(LogFileInfo& info, const char* operation, const std::string& path, int error)
{
    if (!info.MarkReported(std::string(operation) + '|' + path))
    {
        return;
    }
    char text[LOG_PATH_BUFFER + 256];
    std::snprintf(text, sizeof text, "%s Failed. Path[%s] Period[%d] (%s); its records are dropped.",
                  operation, path.c_str(), info.Period(), LogFailureText(error).c_str());
    std::fprintf(stderr, "%s\n", text);
    if (reporter_)
    {
        reporter_(LOG_ERROR, "ERROR", text);
    }
}

} // namespace Tarn
