// Time texts through the platform clock; date-time text read by Boost.DateTime.
#include "log/TimeText.h"

#include "platform/system/System.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cstdio>
#include <stdexcept>

namespace Tarn
{
namespace
{

// A tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year 2024,
// month 1. It has no fraction of a second, so milliseconds keep their initial value.
Platform::LocalTime FromTm(const std::tm& tm)
{
    Platform::LocalTime t;
    t.year = static_cast<uint16_t>(tm.tm_year + 1900);
    t.month = static_cast<uint16_t>(tm.tm_mon + 1);
    t.dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    t.day = static_cast<uint16_t>(tm.tm_mday);
    t.hour = static_cast<uint16_t>(tm.tm_hour);
    t.minute = static_cast<uint16_t>(tm.tm_min);
    t.second = static_cast<uint16_t>(tm.tm_sec);
    return t;
}

} // namespace

std::string TimeStampText()
{
    const Platform::LocalTime t = Platform::GetLocalTime();
    char text[64];
    // Milliseconds go last without padding: 7 ms after 09:05:03 ends in "_0905037", so the length
    // varies with them.
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d%d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.milliseconds);
    return text;
}

std::string DateTimeText()
{
    const Platform::LocalTime t = Platform::GetLocalTime();
    char text[256];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

int64_t NowAsTime()
{
    const int64_t seconds = Platform::LocalTimeToCalendar(Platform::GetLocalTime());
    // A negative result means the conversion failed; here it becomes an exception, while
    // ParseDateTime hands it to its caller.
    if (seconds < 0)
    {
        throw std::runtime_error("could not convert calendar time to local time");
    }
    return seconds;
}

int64_t ParseDateTime(const std::string& text)
{
    // Date and time are read apart (as the library's own reader does) so that a time of day
    // past 24 hours is refused instead of rolling over into the next day.
    const size_t blank = text.find(' ');
    // A date alone is refused here; ParseDate adds the time it needs.
    if (blank == std::string::npos)
    {
        return -1;
    }
    try
    {
        // Text that is no date, or a day such as 2024-02-30, makes Boost throw; the handler below
        // turns that into -1.
        const boost::gregorian::date date = boost::gregorian::from_simple_string(text.substr(0, blank));
        const boost::posix_time::time_duration time =
            boost::posix_time::duration_from_string(text.substr(blank + 1));
        // "23:59:59" passes and "24:00:00" does not; a negative time would land on an earlier day.
        if (date.is_special() || time.is_special() || time.is_negative() ||
            time >= boost::posix_time::hours(24))
        {
            return -1;
        }
        return Platform::LocalTimeToCalendar(
            FromTm(boost::posix_time::to_tm(boost::posix_time::ptime(date, time))));
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

// Reads the date as its local midnight, with failures reported as ParseDateTime does.
int64_t ParseDate(const std::string& text)
{
    return ParseDateTime(text + " 00:00:00");
}

} // namespace Tarn
