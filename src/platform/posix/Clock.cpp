// The real clock over the POSIX clocks and the C library's local-time conversion.
#include "platform/system/System.h"

#include <ctime>

namespace Platform
{
namespace
{

int64_t MonotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

LocalTime TmToLocalTime(const std::tm& tm, int milliseconds)
{
    LocalTime t;
    t.year = uint16_t(tm.tm_year + 1900);
    t.month = uint16_t(tm.tm_mon + 1);
    t.dayOfWeek = uint16_t(tm.tm_wday);
    t.day = uint16_t(tm.tm_mday);
    t.hour = uint16_t(tm.tm_hour);
    t.minute = uint16_t(tm.tm_min);
    t.second = uint16_t(tm.tm_sec);
    t.milliseconds = uint16_t(milliseconds);
    return t;
}

} // namespace

LocalTime RealClock::Now() const
{
    // The local-time conversion takes the C library's time-zone lock: each thread converts a
    // second once, which keeps concurrent loggers from queueing on that lock.
    thread_local time_t cachedSecond = -1;
    thread_local std::tm cachedFields{};
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (ts.tv_sec != cachedSecond)
    {
        time_t seconds = ts.tv_sec;
        localtime_r(&seconds, &cachedFields);
        cachedSecond = ts.tv_sec;
    }
    return TmToLocalTime(cachedFields, int(ts.tv_nsec / 1000000));
}

int64_t RealClock::CalendarSeconds() const
{
    return int64_t(std::time(nullptr));
}

uint32_t RealClock::TickCount() const
{
    return uint32_t(MonotonicNanoseconds() / 1000000);
}

int64_t RealClock::Counter() const
{
    return MonotonicNanoseconds();
}

int64_t RealClock::CounterFrequency() const
{
    return 1000000000;
}

} // namespace Platform
