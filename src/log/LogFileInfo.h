// The files of one log level: the file name of a record's time and period, the file kept open
// while records go to the same name, and the backing off after a file cannot be opened.
#pragma once

#include "log/LogRecord.h"
#include "platform/system/System.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace Tarn
{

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
    std::string line_; // the line being written, its room kept from one to the next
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

// The reason text of a failure number: the writer's own numbers above or the system's.
std::string LogFailureText(int error);

} // namespace Tarn
