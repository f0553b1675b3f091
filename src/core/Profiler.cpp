// The scoped stopwatch over the platform's high-resolution counter (a manual clock drives it in tests).
#include "core/Profiler.h"

#include "core/Log.h"
#include "platform/system/System.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace Tarn
{

namespace
{

constexpr size_t kTextBufferSize = 1024;

// Texts longer than the buffer are cut.
std::string FormatToBuffer(const char* format, va_list args)
{
    // Zero-filling makes a null format give an empty string.
    char buffer[kTextBufferSize] = {};
    if (format != nullptr)
    {
        // The size passed includes the terminator, so at most 1023 characters of the text survive.
        std::vsnprintf(buffer, sizeof buffer, format, args);
    }
    return buffer;
}

} // namespace

// The counter is read before the description is formatted, so the formatting counts toward the
// elapsed time.
Profiler::Profiler(const char* name, unsigned thresholdMs, const char* descriptionFormat, ...)
    : frequency_(Platform::QueryCounterFrequency()), start_(Platform::QueryCounter()), name_(name),
      threshold_(thresholdMs)
{
    va_list args;
    va_start(args, descriptionFormat);
    description_ = FormatToBuffer(descriptionFormat, args);
    va_end(args);
}

Profiler::~Profiler()
{
    // The finished description goes in as an argument, so a percent sign in it is not parsed as a
    // format again.
    Report("%s", description_.c_str());
}

double Profiler::Elapsed() const
{
    // Keeps the division below from running on a zero frequency; the result of 0.0 then reaches
    // only a threshold of 0.
    if (frequency_ <= 0)
    {
        return 0.0;
    }
    const long double ticks = static_cast<long double>(Platform::QueryCounter() - start_);
    // Ticks over ticks per second, scaled to milliseconds: 25000 ticks at 10000000 per second give
    // 2.5. A counter that went backwards gives 0.
    return static_cast<double>(std::max(ticks / frequency_ * 1000.0L, 0.0L));
}

bool Profiler::Report(const char* format, ...)
{
    const double elapsed = Elapsed();
    if (elapsed < threshold_)
    {
        return false;
    }
    va_list args;
    va_start(args, format);
    const std::string text = FormatToBuffer(format, args);
    va_end(args);
    LogInfo("Name=%s ElapsedTick=%f Desc=%s", name_ ? name_ : "", elapsed, text.c_str());
    return true;
}

} // namespace Tarn
