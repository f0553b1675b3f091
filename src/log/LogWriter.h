// The background log writer: takes log records from any thread and appends each one to the
// log file of its level, one file per level and period, named after the executable and the time.
#pragma once

#include "core/Singleton.h"
#include "core/Thread.h"
#include "log/LogFileInfo.h"
#include "log/LogRecord.h"
#include "log/LogRecordQueue.h"
#include "log/LogRepeats.h"
#include "log/Logger.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

namespace Tarn
{

class LogWriter : public Thread, public Singleton<LogWriter>
{
public:
    LogWriter();
    ~LogWriter() override;

    // Registers a level's files; a level that has them already raises EXCEPTION_WITH_INFO.
    bool AddLogFileInfo(const std::string& moduleName, const std::string& levelName, int level, int period);
    // Copies the record into the queue; false (nothing queued) when no thread is attached.
    bool Enqueue(const LogRecordView& record);
    bool Enqueue(const LOG_DATA& record);
    // Prepares the queue's memory so that this many queued records of usual length need no
    // allocation.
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
    void ReportFailure(LogFileInfo& info, const char* operation, const std::string& path, int error);

    std::map<int, LogFileInfo> files_;
    std::string folder_;
    std::string fallback_;
    LogRepeatFilter repeats_;
    uint32_t quietWaits_ = 0; // idle waits in a row that no record ended
    LogRecordQueue queue_;
    LOG_DATA written_; // the record being written, its texts' room kept from one to the next
    Event recordsArrived_;
    std::atomic<bool> sleeping_{false};
    std::atomic<uint64_t> dropped_{0};
    LogCallback reporter_;
};

} // namespace Tarn
