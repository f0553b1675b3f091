// The log writer thread and the files of each level.
#include "log/LogWriter.h"

#include "core/Directory.h"
#include "core/FileUtil.h"
#include "core/Seh.h"

#include <algorithm>
#include <utility>

namespace Tarn
{
namespace
{

// Files stay open while a drain goes on; this many records at most wait in a stream's buffer.
constexpr uint64_t kFlushEvery = 4096;
// How long an idle writer sleeps when no producer wakes it (new records always do).
constexpr uint32_t kIdleWaitMs = 100;
// After this long without records the lines held back as repeats are summed up.
constexpr uint32_t kQuietEndsRepeatsMs = 1000;
// After a failed open a level's files wait this long before the next try, twice as long after
// each further failure, up to the longest wait: each try logs a line of its own.
constexpr uint32_t kFirstRetryMs = 5000;
constexpr uint32_t kLongestRetryMs = 60000;
// Records kept for reuse, their message room, and the largest message room worth keeping.
constexpr size_t kDefaultPoolLimit = 16384;
constexpr size_t kMessageRoom = 128;
constexpr size_t kLargestKeptRoom = 1024;
constexpr size_t kRecycleBatch = 256;
constexpr size_t kThreadBatch = 32;

bool SamePeriod(const Platform::LocalTime& a, const Platform::LocalTime& b, int period)
{
    const bool sameDay = a.year == b.year && a.month == b.month && a.day == b.day;
    const bool sameHour = sameDay && a.hour == b.hour;
    const bool sameMinute = sameHour && a.minute == b.minute;
    switch (period)
    {
    case LOG_PERIOD_DAY:
        return sameDay;
    case LOG_PERIOD_HOUR:
        return sameHour;
    case LOG_PERIOD_MINUTE:
        return sameMinute;
    default:
        return sameMinute && a.second == b.second && a.milliseconds == b.milliseconds;
    }
}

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

std::string FailureText(int error)
{
    switch (error)
    {
    case LOG_ERROR_NO_FOLDER:
        return "no log folder";
    case LOG_ERROR_PATH_TOO_LONG:
        return "path longer than 259 characters";
    case LOG_ERROR_UNKNOWN_PERIOD:
        return "unknown period";
    default:
        return Platform::ErrorText(error);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// LogFileInfo
// ---------------------------------------------------------------------------------------------

LogFileInfo::LogFileInfo(std::string moduleName, std::string levelName, int period, const std::string& folder)
    : moduleName_(std::move(moduleName)), levelName_(std::move(levelName)), period_(period), folder_(folder)
{
}

LogFileInfo::~LogFileInfo()
{
    Close();
}

bool LogFileInfo::MakePath(const Platform::LocalTime& t, std::string& path) const
{
    char buffer[LOG_PATH_BUFFER] = {};
    const char* folder = folder_.c_str();
    const char* module = moduleName_.c_str();
    const char* level = levelName_.c_str();
    int length = -1;
    switch (period_)
    {
    case LOG_PERIOD_RECORD:
        length =
            std::snprintf(buffer, sizeof buffer, "%s\\%s_%04d%02d%02d_%02d%02d%02d_%03d.%s", folder, module,
                          t.year, t.month, t.day, t.hour, t.minute, t.second, t.milliseconds, level);
        break;
    case LOG_PERIOD_MINUTE:
        length = std::snprintf(buffer, sizeof buffer, "%s\\%s_%04d%02d%02d_%02d%02d.%s", folder, module,
                               t.year, t.month, t.day, t.hour, t.minute, level);
        break;
    case LOG_PERIOD_HOUR:
        length = std::snprintf(buffer, sizeof buffer, "%s\\%s_%04d%02d%02d_%02d.%s", folder, module, t.year,
                               t.month, t.day, t.hour, level);
        break;
    case LOG_PERIOD_DAY:
        length = std::snprintf(buffer, sizeof buffer, "%s\\%s_%04d%02d%02d.%s", folder, module, t.year,
                               t.month, t.day, level);
        break;
    default:
        break;
    }
    path = buffer;
    return length >= 0 && static_cast<size_t>(length) < sizeof buffer;
}

bool LogFileInfo::IsFileFor(const Platform::LocalTime& time) const
{
    return file_ && SamePeriod(openTime_, time, period_);
}

bool LogFileInfo::Open(const Platform::LocalTime& time)
{
    if (IsFileFor(time))
    {
        return true;
    }
    Close();
    openTried_ = false;
    std::string path;
    if (!MakePath(time, path))
    {
        if (period_ != LOG_PERIOD_RECORD && period_ != LOG_PERIOD_MINUTE && period_ != LOG_PERIOD_HOUR &&
            period_ != LOG_PERIOD_DAY)
        {
            RaiseExceptionWithInfo("Tarn::LogFileInfo::Open", period_, 0);
            return Fail(levelName_, LOG_ERROR_UNKNOWN_PERIOD);
        }
        return Fail(path, LOG_ERROR_PATH_TOO_LONG);
    }
    // Never the root of the file system: without a folder nothing is written.
    if (folder_.empty())
    {
        return Fail(path, LOG_ERROR_NO_FOLDER);
    }
    if (!OpenPath(path))
    {
        return false;
    }
    openTime_ = time;
    return true;
}

bool LogFileInfo::OpenPath(const std::string& path)
{
    // Whatever the path: with one file per record or per minute each record has a new one.
    if (IsBackingOff())
    {
        return false;
    }
    openTried_ = true;
    file_ = FileUtil::Open(path);
    if (!file_)
    {
        const int error = Platform::LastErrorNumber();
        BackOff();
        return Fail(path, error);
    }
    currentPath_ = path;
    ClearFailure();
    return true;
}

bool LogFileInfo::IsBackingOff() const
{
    return retryDelayMs_ != 0 && static_cast<int32_t>(Platform::GetTickCount() - retryTick_) < 0;
}

void LogFileInfo::BackOff()
{
    retryDelayMs_ = retryDelayMs_ == 0 ? kFirstRetryMs : std::min(retryDelayMs_ * 2, kLongestRetryMs);
    retryTick_ = Platform::GetTickCount() + retryDelayMs_;
}

void LogFileInfo::ClearFailure()
{
    failedPath_.clear();
    retryDelayMs_ = 0;
    reportedKey_.clear();
}

bool LogFileInfo::Fail(const std::string& path, int error)
{
    failedPath_ = path;
    failedError_ = error;
    return false;
}

bool LogFileInfo::Write(const LOG_DATA& record)
{
    if (!Open(record.time))
    {
        return false;
    }
    const Platform::LocalTime& t = record.time;
    if (record.flags & LOG_FLAG_TIME_PREFIX)
    {
        std::fprintf(file_, "%02d:%02d:%02d,%03d\t%s\n", t.hour, t.minute, t.second, t.milliseconds,
                     record.message.c_str());
    }
    else
    {
        std::fprintf(file_, "%s\n", record.message.c_str());
    }
    ++unflushed_;
    return true;
}

bool LogFileInfo::Flush()
{
    if (!file_)
    {
        return false;
    }
    // A failed print leaves the error flag set even when the flush itself succeeds.
    if (std::fflush(file_) != 0 || std::ferror(file_))
    {
        failedError_ = Platform::LastErrorNumber();
        std::clearerr(file_);
        return false;
    }
    unflushed_ = 0;
    return true;
}

bool LogFileInfo::Close()
{
    if (!file_)
    {
        return false;
    }
    FileUtil::Close(file_);
    currentPath_.clear();
    unflushed_ = 0;
    return true;
}

bool LogFileInfo::MarkReported(const std::string& key)
{
    if (key == reportedKey_)
    {
        return false;
    }
    reportedKey_ = key;
    return true;
}

// ---------------------------------------------------------------------------------------------
// LogWriter
// ---------------------------------------------------------------------------------------------

LogWriter::LogWriter() : poolLimit_(kDefaultPoolLimit)
{
    recycled_.reserve(kRecycleBatch);
}

LogWriter::~LogWriter()
{
    Shutdown();
    for (LOG_DATA* record : pool_)
    {
        delete record;
    }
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

namespace
{

// Free records a logging thread holds for its next calls, so that it visits a writer's pool
// once per batch. Any record serves any writer; the thread frees what is left when it ends.
class ThreadRecordCache
{
public:
    ~ThreadRecordCache();
    std::vector<LOG_DATA*> records;
};

thread_local ThreadRecordCache t_recordCache;
// Set once the cache is gone: a static object's destructor may still log on the main thread
// after the thread's own objects have been destroyed.
thread_local bool t_recordCacheGone = false;

ThreadRecordCache::~ThreadRecordCache()
{
    t_recordCacheGone = true;
    for (LOG_DATA* record : records)
    {
        delete record;
    }
}

LOG_DATA* MakeRecord()
{
    auto* record = new LOG_DATA;
    record->message.reserve(kMessageRoom);
    return record;
}

} // namespace

LOG_DATA* LogWriter::NewRecord()
{
    if (t_recordCacheGone)
    {
        return MakeRecord();
    }
    std::vector<LOG_DATA*>& cache = t_recordCache.records;
    if (cache.empty())
    {
        std::lock_guard<std::mutex> hold(poolLock_);
        const size_t take = std::min(pool_.size(), kThreadBatch);
        cache.insert(cache.end(), pool_.end() - take, pool_.end());
        pool_.resize(pool_.size() - take);
    }
    if (!cache.empty())
    {
        LOG_DATA* record = cache.back();
        cache.pop_back();
        return record;
    }
    return MakeRecord();
}

void LogWriter::Reserve(size_t count)
{
    queue_.Reserve(count);
    std::lock_guard<std::mutex> hold(poolLock_);
    poolLimit_ = std::max(poolLimit_, count);
    pool_.reserve(poolLimit_);
    while (pool_.size() < count)
    {
        auto* record = new LOG_DATA;
        record->message.assign(kMessageRoom - 1, ' '); // touched now, not on first use
        record->message.clear();
        pool_.push_back(record);
    }
}

void LogWriter::Recycle(LOG_DATA* record)
{
    if (record->message.capacity() > kLargestKeptRoom)
    {
        delete record;
        return;
    }
    recycled_.push_back(record);
    if (recycled_.size() >= kRecycleBatch)
    {
        ReturnRecycled();
    }
}

void LogWriter::ReturnRecycled()
{
    {
        std::lock_guard<std::mutex> hold(poolLock_);
        const size_t keep = std::min(recycled_.size(), poolLimit_ - std::min(poolLimit_, pool_.size()));
        pool_.insert(pool_.end(), recycled_.end() - keep, recycled_.end());
        recycled_.resize(recycled_.size() - keep);
    }
    for (LOG_DATA* record : recycled_)
    {
        delete record;
    }
    recycled_.clear();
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

bool LogWriter::Enqueue(LOG_DATA* record)
{
    if (!IsAttached())
    {
        delete record;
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
                  "Tarn::LogWriter::Write", previous.c_str(), FailureText(error).c_str(), folder_.c_str());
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
    LOG_DATA* record = nullptr;
    uint64_t written = 0;
    while (queue_.Pop(record))
    {
        Write(*record);
        Recycle(record);
        if (++written % kFlushEvery == 0)
        {
            FlushFiles();
        }
    }
    ReturnRecycled();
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
                  operation, path.c_str(), info.Period(), FailureText(error).c_str());
    std::fprintf(stderr, "%s\n", text);
    if (reporter_)
    {
        reporter_(LOG_ERROR, "ERROR", text);
    }
}

} // namespace Tarn
