// The one way every layer reports: LogError, LogAlarm, LogInfo and LogDebug, each carrying its
// level and category, with the printf check. Where the lines go is a hook: the logger (log/)
// installs itself when it is linked in; until then a line goes to standard error.
#pragma once

#include "platform/Compiler.h"

#include <cstdarg>

namespace Tarn
{

// Level numbers; each has its category word ("DEBUG", "INFO", "ALARM", "ERROR").
enum LogLevel : int
{
    LOG_DEBUG = 0,
    LOG_INFO = 1,
    LOG_ALARM = 2,
    LOG_ERROR = 3,
};

// Logs one printf-formatted line at LOG_ERROR under "ERROR".
void LogError(const char* format, ...) TARN_PRINTF(1, 2);
// Logs one printf-formatted line at LOG_ALARM under "ALARM".
void LogAlarm(const char* format, ...) TARN_PRINTF(1, 2);
// Logs one printf-formatted line at LOG_INFO under "INFO".
void LogInfo(const char* format, ...) TARN_PRINTF(1, 2);
// Logs one printf-formatted line at LOG_DEBUG under "DEBUG" (off in the global logger).
void LogDebug(const char* format, ...) TARN_PRINTF(1, 2);

// Receives every line of the functions above, not yet formatted, so that a level that is off
// costs no formatting. Must not throw.
using LogOutputFunction = void (*)(int level, const char* category, const char* format, va_list arguments);

// Null restores the default (standard error). Safe to call while other threads log.
void SetLogOutputFunction(LogOutputFunction output);
// The installed output; null while the default (standard error) is in use.
LogOutputFunction GetLogOutputFunction();

} // namespace Tarn
