// The files of one log level: naming, opening, rotation by period and backing off.
#include "log/LogFileInfo.h"

#include "core/FileUtil.h"
#include "core/Seh.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace Tarn
{
namespace
{

// After a failed open a level's files wait this long before the next try, twice as long after
// each further failure, up to the longest wait: each try logs a line of its own.
constexpr uint32_t kFirstRetryMs = 5000;
constexpr uint32_t kLongestRetryMs = 60000;
constexpr size_t kStreamBufferBytes = 64 * 1024;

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

// The number in decimal, zeros in front up to the width (printf's "%0<width>u").
void AppendPadded(std::string& out, unsigned value, size_t width)
{
    char digits[10];
    size_t count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(width > count ? width - count : 0, '0');
    while (count > 0)
    {
        out.push_back(digits[--count]);
    }
}

} // namespace

std::string LogFailureText(int error)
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
    // A burst is written in fewer, larger pieces; lines still reach the disk at every flush.
    std::setvbuf(file_, nullptr, _IOFBF, kStreamBufferBytes);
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
    // "hh:mm:ss,mmm<tab>" when the level asks for it; the message ends at its first NUL, as the
    // C string it was made from.
    line_.clear();
    if (record.flags & LOG_FLAG_TIME_PREFIX)
    {
        const Platform::LocalTime& t = record.time;
        AppendPadded(line_, t.hour, 2);
        line_.push_back(':');
        AppendPadded(line_, t.minute, 2);
        line_.push_back(':');
        AppendPadded(line_, t.second, 2);
        line_.push_back(',');
        AppendPadded(line_, t.milliseconds, 3);
        line_.push_back('\t');
    }
    line_.append(std::string_view(record.message.c_str())).push_back('\n');
    std::fwrite(line_.data(), 1, line_.size(), file_);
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

} // namespace Tarn
