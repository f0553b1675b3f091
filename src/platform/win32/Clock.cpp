// The real clock over Win32: the precise system time turned into local time, and the performance
// counter for ticks and the high-resolution counter.
#include "platform/system/System.h"

#include <windows.h>

#include <ctime>

namespace Platform
{
namespace
{

int64_t PerformanceFrequency()
{
    static const int64_t frequency = []
    {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f); // never fails from Windows XP on
        return int64_t(f.QuadPart);
    }();
    return frequency;
}

int64_t PerformanceCounter()
{
    LARGE_INTEGER c{};
    QueryPerformanceCounter(&c);
    return int64_t(c.QuadPart);
}

LocalTime SystemTimeToLocalTime(const SYSTEMTIME& s)
{
    LocalTime t;
    t.year = s.wYear;
    t.month = s.wMonth;
    t.dayOfWeek = s.wDayOfWeek;
    t.day = s.wDay;
    t.hour = s.wHour;
    t.minute = s.wMinute;
    t.second = s.wSecond;
    t.milliseconds = s.wMilliseconds;
    return t;
}

} // namespace

LocalTime RealClock::Now() const
{
    constexpr uint64_t TICKS_PER_SECOND = 10000000; // FILETIME counts 100 ns
    // The time-zone conversion reads the zone's rules: each thread converts a second once.
    thread_local uint64_t cachedSecond = ~uint64_t{0};
    thread_local LocalTime cachedFields{};
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const uint64_t ticks = (uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    if (ticks / TICKS_PER_SECOND != cachedSecond)
    {
        SYSTEMTIME utc{};
        SYSTEMTIME local{};
        if (!FileTimeToSystemTime(&now, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        {
            GetLocalTime(&local);
        }
        cachedFields = SystemTimeToLocalTime(local);
        cachedSecond = ticks / TICKS_PER_SECOND;
    }
    LocalTime t = cachedFields;
    t.milliseconds = uint16_t(ticks % TICKS_PER_SECOND / 10000);
    return t;
}

int64_t RealClock::CalendarSeconds() const
{
    return int64_t(std::time(nullptr));
}

// Milliseconds of the same counter, so that ticks and counter never disagree (GetTickCount moves
// only with the system timer, every 15.6 ms or so).
uint32_t RealClock::TickCount() const
{
    const int64_t counter = PerformanceCounter();
    const int64_t frequency = PerformanceFrequency();
    return uint32_t(counter / frequency * 1000 + counter % frequency * 1000 / frequency);
}

int64_t RealClock::Counter() const
{
    return PerformanceCounter();
}

int64_t RealClock::CounterFrequency() const
{
    return PerformanceFrequency();
}

} // namespace Platform
