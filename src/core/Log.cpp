// The logging front door and its output hook.
#include "core/Log.h"

#include <atomic>
#include <cstdio>

namespace Tarn
{
namespace
{

// Constant-initialised, so a line logged while other globals are still being built is safe. The
// pointer is held in a struct: where va_list carries attributes, the function type would lose them
// as a template argument.
struct OutputHook
{
    LogOutputFunction function = nullptr;
};
std::atomic<OutputHook> g_output{};

// Writes the level and category, the formatted text and the newline in three calls. With
// LogError("x") the line is "[3:ERROR] x".
void WriteToStandardError(int level, const char* category, const char* format, va_list arguments)
{
    std::fprintf(stderr, "[%d:%s] ", level, category);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
}

void Output(int level, const char* category, const char* format, va_list arguments)
{
    const LogOutputFunction output = g_output.load(std::memory_order_acquire).function;
    (output ? output : &WriteToStandardError)(level, category, format, arguments);
}

} // namespace

void SetLogOutputFunction(LogOutputFunction output)
{
    g_output.store(OutputHook{output}, std::memory_order_release);
}

LogOutputFunction GetLogOutputFunction()
{
    return g_output.load(std::memory_order_acquire).function;
}

// Passes its arguments on as a va_list, so the text is formatted by whichever output is installed.
// The three functions below differ only in level and category.
void LogError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Output(LOG_ERROR, "ERROR", format, arguments);
    va_end(arguments);
}

void LogAlarm(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Output(LOG_ALARM, "ALARM", format, arguments);
    va_end(arguments);
}

void LogInfo(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Output(LOG_INFO, "INFO", format, arguments);
    va_end(arguments);
}

void LogDebug(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Output(LOG_DEBUG, "DEBUG", format, arguments);
    va_end(arguments);
}

} // namespace Tarn
