// The real and the manual clock, and the shorthands that read the installed one.
#include "platform/system/System.h"

#include <atomic>
#include <ctime>
#include <thread>

namespace Platform
{
namespace
{

// Supplies time from a source that can be swapped at run time. The free functions below read
// through one atomic pointer, which starts at the real clock and changes only in SetClock. The
// real clock takes its date from the system's realtime clock and its ticks and counter from the
// monotonic one; the manual clock works out date and ticks from a stored start and elapsed time.
RealClock g_realClock;
std::atomic<Clock*> g_clock{&g_realClock};

int64_t MonotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Local fields <-> milliseconds on a calendar that has no time zone (arithmetic on local times).
int64_t FieldsToNaiveMs(const LocalTime& t)
{
    // timegm reads the fields as UTC, so no daylight-saving jump can distort differences between
    // two local times. 2 January 1970, 00:00:00.250 gives 86400 * 1000 + 250 = 86400250.
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    return int64_t(timegm(&tm)) * 1000 + t.milliseconds;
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

LocalTime NaiveMsToFields(int64_t ms)
{
    time_t seconds = time_t(ms / 1000);
    int rest = int(ms % 1000);
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder. For -1
    // ms, second 0 and rest -1 become second -1 and rest 999, which is 23:59:59.999 on the last
    // day of 1969.
    if (rest < 0)
    {
        rest += 1000;
        --seconds;
    }
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return TmToLocalTime(tm, rest);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// RealClock
// ---------------------------------------------------------------------------------------------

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
    // The milliseconds come from the fresh reading, not from the cached fields.
    return TmToLocalTime(cachedFields, int(ts.tv_nsec / 1000000));
}

int64_t RealClock::CalendarSeconds() const
{
    return int64_t(std::time(nullptr));
}

uint32_t RealClock::TickCount() const
{
    // The cast wraps to 0 after 2^32 ms, about 49.7 days, so compare ticks by unsigned
    // subtraction.
    return uint32_t(MonotonicNanoseconds() / 1000000);
}

int64_t RealClock::Counter() const
{
    return MonotonicNanoseconds();
}

int64_t RealClock::CounterFrequency() const
{
    // Must match the unit of Counter, which is nanoseconds.
    return 1000000000;
}

// ---------------------------------------------------------------------------------------------
// ManualClock
// ---------------------------------------------------------------------------------------------

ManualClock::ManualClock(const LocalTime& start) : startCalendarMs_(FieldsToNaiveMs(start)) {}

void ManualClock::SetLocalTime(const LocalTime& t)
{
    // Subtracting the elapsed time makes Now return exactly t at this moment, while TickCount,
    // which ignores the offset, does not jump. With a 12:00 start and 5 s elapsed, setting 13:00
    // stores 3600 s - 5 s = 3595 s, and Now adds the 5 s back.
    calendarOffsetUs_ = (FieldsToNaiveMs(t) - startCalendarMs_) * 1000 - elapsedUs_;
}

LocalTime ManualClock::Now() const
{
    return NaiveMsToFields(startCalendarMs_ + (elapsedUs_ + calendarOffsetUs_) / 1000);
}

int64_t ManualClock::CalendarSeconds() const
{
    return LocalTimeToCalendar(Now());
}

uint32_t ManualClock::TickCount() const
{
    return uint32_t(elapsedUs_ / 1000);
}

// ---------------------------------------------------------------------------------------------
// Installed clock
// ---------------------------------------------------------------------------------------------

Clock* SetClock(Clock* clock)
{
    // Null reinstalls the real clock, and null is returned when the real clock was installed, so
    // passing the result back restores the earlier state. Only the pointer is kept: the clock must
    // outlive its use here.
    Clock* previous = g_clock.exchange(clock ? clock : &g_realClock);
    return previous == &g_realClock ? nullptr : previous;
}

const Clock& GetClock()
{
    return *g_clock.load();
}

LocalTime GetLocalTime()
{
    return GetClock().Now();
}

uint32_t GetTickCount()
{
    return GetClock().TickCount();
}

int64_t QueryCounter()
{
    return GetClock().Counter();
}

int64_t QueryCounterFrequency()
{
    return GetClock().CounterFrequency();
}

int64_t CalendarSeconds()
{
    return GetClock().CalendarSeconds();
}

int64_t LocalTimeToCalendar(const LocalTime& t)
{
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // -1 lets mktime decide whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return int64_t(mktime(&tm));
}

void SleepMilliseconds(uint32_t ms)
{
    // Waits in real time, even while a manual clock is installed.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace Platform
