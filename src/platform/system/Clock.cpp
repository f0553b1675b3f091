// The manual clock and the shorthands that read the installed one; the real clock is the host's.
#include "platform/system/System.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace Platform
{
namespace
{

// Keeps one process-wide clock pointer that starts at the real clock, and the free functions read
// time through whichever clock is installed. The manual clock derives its calendar from elapsed
// microseconds plus an offset, using time-zone-free arithmetic; only the conversion to calendar
// seconds goes through the host's time zone.
RealClock g_realClock;
std::atomic<Clock*> g_clock{&g_realClock};

// Local fields <-> milliseconds on a calendar that has no time zone (arithmetic on local times).
int64_t FieldsToNaiveMs(const LocalTime& t)
{
    using namespace std::chrono;
    // Fields past their range carry into the next one, as the C library's conversions do.
    const year_month firstMonth = year(t.year) / January + months(int(t.month) - 1);
    // Counting from day 1 lets any day number carry: 31 April becomes 1 May, and day 0 the last
    // day of the month before.
    const sys_days day = sys_days(firstMonth / 1) + days(int(t.day) - 1);
    const auto ms = day.time_since_epoch() + hours(t.hour) + minutes(t.minute) + seconds(t.second) +
                    milliseconds(t.milliseconds);
    return duration_cast<milliseconds>(ms).count();
}

LocalTime NaiveMsToFields(int64_t ms)
{
    using namespace std::chrono;
    const sys_time<milliseconds> time{milliseconds(ms)};
    // Rounding down, not towards zero, keeps the time of day non-negative for dates before 1970.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> clock{time - day};
    LocalTime t;
    t.year = uint16_t(int(date.year()));
    t.month = uint16_t(unsigned(date.month()));
    t.dayOfWeek = uint16_t(weekday(day).c_encoding());
    t.day = uint16_t(unsigned(date.day()));
    t.hour = uint16_t(clock.hours().count());
    t.minute = uint16_t(clock.minutes().count());
    t.second = uint16_t(clock.seconds().count());
    t.milliseconds = uint16_t(clock.subseconds().count());
    return t;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ManualClock
// ---------------------------------------------------------------------------------------------

ManualClock::ManualClock(const LocalTime& start) : startCalendarMs_(FieldsToNaiveMs(start)) {}

void ManualClock::SetLocalTime(const LocalTime& t)
{
    // Only the offset moves, so ticks don't jump. Started at 10:00 with 5 s elapsed, setting 12:00
    // stores 7,200,000,000 - 5,000,000 us, and Now() adds the 5 s back.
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
    // Wraps to 0 after 2^32 ms, about 49.7 days.
    return uint32_t(elapsedUs_ / 1000);
}

// ---------------------------------------------------------------------------------------------
// Installed clock
// ---------------------------------------------------------------------------------------------

Clock* SetClock(Clock* clock)
{
    Clock* previous = g_clock.exchange(clock ? clock : &g_realClock);
    // The real clock is reported as null, so passing the result back to SetClock restores it. The
    // caller keeps ownership, and an installed clock must outlive its use.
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
    // A negative value lets mktime decide whether daylight saving applies.
    tm.tm_isdst = -1;
    // Milliseconds are dropped; a time mktime cannot represent gives -1.
    return int64_t(mktime(&tm));
}

void SleepMilliseconds(uint32_t ms)
{
    // Blocks the thread in real time, even with a manual clock installed.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace Platform
