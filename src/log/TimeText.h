// Time texts for log lines and file names, and calendar times read from date-time text.
#pragma once

#include <cstdint>
#include <string>

namespace Tarn
{

// Local time now as "%04d%02d%02d_%02d%02d%02d%d" (milliseconds unpadded), e.g. 20261214_0905037.
std::string TimeStampText();
// Local time now as "%04d-%02d-%02d %02d:%02d:%02d".
std::string DateTimeText();
// Local time now as calendar seconds; throws std::runtime_error when it cannot be converted.
int64_t NowAsTime();
// "YYYY-MM-DD hh:mm:ss" (local time) as calendar seconds; -1 when the text is not a date and time.
int64_t ParseDateTime(const std::string& text);
// "YYYY-MM-DD" as the calendar seconds of that day's midnight; -1 when the text is not a date.
int64_t ParseDate(const std::string& text);

} // namespace Tarn
