// The background log writer: takes log records from any thread and appends each one to the
// log file of its level, one file per level and period, named after the executable and the time.
#pragma once

#include "core/DoubleQueue.h"
#include "core/Singleton.h"
#include "core/Thread.h"
#include "log/LogRepeats.h"
#include "log/Logger.h"
#include "platform/system/System.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Tarn
{

// One log record, built by the logger on the heap and owned by the writer from Enqueue on.
struct LOG_DATA
{
    int flags = 0; // the level's flags; bit 1 selects the time prefix
    int level = 0;
    std::string category;
    std::string message;
    Platform::LocalTime time; // of the log call
};

// The names the log queue's operations report themselves under.
template <> struct QueueNames<LOG_DATA*>
{
    static constexpr const char* front = "Tarn::Queue<struct Tarn::LOG_DATA *>::Front";
    static constexpr const char* pop = "Tarn::Queue<struct Tarn::LOG_DATA *>::Pop";
};

// Period codes: how often a level starts a new file.
enum LogPeriod : int
{
    LOG_PERIOD_RECORD = 1,
    LOG_PERIOD_MINUTE = 2,
    LOG_PERIOD_HOUR = 4,
    LOG_PERIOD_DAY = 8,
};

constexpr int LOG_FLAG_ON = 1;
constexpr int LOG_FLAG_TIME_PREFIX = 2;
constexpr size_t LOG_PATH_BUFFER = 260; // a path holds at most 259 characters

// The files of one level. A file stays open while consecutive records go to the same path;
// the writer flushes and closes it before it sleeps.
class LogFileInfo
{
public:
    LogFileInfo(std::string moduleName, std::string levelName, int period, const std::string& folder);
    ~LogFileInfo();
    LogFileInfo(const LogFileInfo&) = delete;
    LogFileInfo& operator=(const LogFileInfo&) = delete;

    // The file name for a record time (the folder as set at the time of the call); false for an
    // unknown period or a path longer than 259 characters.
    bool MakePath(const Platform::LocalTime& time, std::string& path) const;

    // Makes the file of that time the open one (kept when it already is). False when it cannot
    // be opened; FailedPath and FailedError then say why. After a failed open no file of this
    // level is tried again until a retry time that moves further off with every failure.
    bool Open(const Platform::LocalTime& time);
    // Appends one line to the record's file (not yet flushed).
    bool Write(const LOG_DATA& record);
    bool Flush();
    bool Close();

    bool IsOpen() const { return file_ != nullptr; }
    // The open file is the one for records of that time.
    bool IsFileFor(const Platform::LocalTime& time) const;
    const std::string& CurrentPath() const { return currentPath_; }
    int Period() const { return period_; }
    // Lines written since the last successful flush: what a failing flush loses.
    uint64_t Unflushed() const { return unflushed_; }
    const std::string& FailedPath() const { return failedPath_; }
    int FailedError() const { return failedError_; }
    // The last failure was an open that was tried (not a record held back until the retry time,
    // nor a path that could not be made).
    bool OpenWasTried() const { return openTried_; }
    bool IsBackingOff() const;
    // Forgets the failures: the next record tries its file at once (a new folder).
    void ClearFailure();

    // False when this failure (operation and path) was reported already: once per file.
    bool MarkReported(const std::string& key);

private:
    bool OpenPath(const std::string& path);
    void BackOff();
    bool Fail(const std::string& path, int error);

    std::string moduleName_;
    std::string levelName_;
    int period_;
    const std::string& folder_; // the writer's folder, read when a path is made
    std::FILE* file_ = nullptr;
    std::string currentPath_;
    Platform::LocalTime openTime_; // the record time the open file was named after
    uint64_t unflushed_ = 0;
    std::string failedPath_;
    int failedError_ = 0;
    bool openTried_ = false;
    uint32_t retryDelayMs_ = 0; // 0 while opens succeed
    uint32_t retryTick_ = 0;
    std::string reportedKey_;
};

// Error numbers the writer reports besides the system's own.
constexpr int LOG_ERROR_NO_FOLDER = -1;
constexpr int LOG_ERROR_PATH_TOO_LONG = -2;
constexpr int LOG_ERROR_UNKNOWN_PERIOD = -3;

class LogWriter : public Thread, public Singleton<LogWriter>
{
public:
    LogWriter();
    ~LogWriter() override;

    // Registers a level's files; a level that has them already raises EXCEPTION_WITH_INFO.
    bool AddLogFileInfo(const std::string& moduleName, const std::string& levelName, int level, int period);
    // A heap record to fill and Enqueue, taken from the written ones when one is free.
    LOG_DATA* NewRecord();
    // Takes ownership of a heap record; false (record deleted) when no thread is attached.
    bool Enqueue(LOG_DATA* record);
    // Prepares records and queue nodes so that this many queued records need no allocation.
    void Reserve(size_t count);
    // Appends the record to its level's file.
    bool Write(LOG_DATA& record);
    // Creates the folder and, only then, uses it. Call before Start.
    bool SetFolder(const std::string& path);
    // The folder the writer moves to, once, when a file cannot be opened in its folder (created
    // then). Call before Start.
    void SetFallbackFolder(const std::string& path) { fallback_ = path; }
    // Read it while the thread is not running: the thread moves to the fallback folder.
    const std::string& Folder() const { return folder_; }

    // Closes every open log file.
    void Close() override;
    void Stop() override;
    // Writes everything queued, then waits for more (or the stop signal).
    void Run() override;
    void OnBegin() override;
    // Stops and joins the thread, refuses further records and writes out what is queued
    // (again harmless). The destructor does it too.
    void Shutdown();

    // True on a thread while it writes log records: what such a thread logs (a file that cannot
    // be opened, a fault) reaches the callbacks but never a writer's queue, where writing it
    // could fail again and log again without end.
    static bool IsWritingOnThisThread();
    // Waiting for records with none queued.
    bool IsIdle();

    // Records that could not be written (file not opened or not flushed).
    uint64_t DroppedRecords() const { return dropped_.load(); }
    // Receives the one report line of a failing file (the logger passes it to its callbacks).
    void SetFailureReporter(LogCallback reporter) { reporter_ = std::move(reporter); }

private:
    void Drain();
    bool WriteToFile(const LOG_DATA& record);
    bool MoveToFallbackFolder(const LOG_DATA& failed);
    void EndRepeatsWhenQuiet();
    void WaitForRecords();
    void FlushFiles();
    void CloseFiles();
    void FinishFile(LogFileInfo& info);
    void DropUnflushed(LogFileInfo& info);
    void Drop(uint64_t count) { dropped_.fetch_add(count); }
    void Recycle(LOG_DATA* record);
    void ReturnRecycled();
    void ReportFailure(LogFileInfo& info, const char* operation, const std::string& path, int error);

    std::map<int, LogFileInfo> files_;
    std::string folder_;
    std::string fallback_;
    LogRepeatFilter repeats_;
    uint32_t quietWaits_ = 0; // idle waits in a row that no record ended
    DoubleQueue<LOG_DATA*> queue_;
    Event recordsArrived_;
    std::atomic<bool> sleeping_{false};
    std::atomic<uint64_t> dropped_{0};
    LogCallback reporter_;

    // Written records wait here for reuse; the writer hands them back in batches.
    std::mutex poolLock_;
    std::vector<LOG_DATA*> pool_;
    size_t poolLimit_;
    std::vector<LOG_DATA*> recycled_; // writer thread only
};

} // namespace Tarn
