// One log record as the writer sees it, and the settings of a level's files (flags and periods).
#pragma once

#include "core/Queue.h"
#include "platform/system/System.h"

#include <cstddef>
#include <string>

namespace Tarn
{

// One log record: what the logger hands over and the writer appends to its level's file.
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

} // namespace Tarn
