// LogRepeatFilter: keeps a line that comes over and over (a fault met every frame) from flooding
// the log files, as syslog does: a few copies a second are written, the rest counted.
#pragma once

#include "platform/system/System.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tarn
{

struct LOG_DATA;

// Seconds are those of the records' own times (the platform clock at the log call). The same
// line is the same level, category and text. Only the file is filtered: callbacks see every line.
class LogRepeatFilter
{
public:
    // Copies of one line written per second; the rest of that second's copies are counted.
    static constexpr uint32_t kWrittenPerSecond = 10;
    // Different lines followed at once; the one unused longest makes room for a new one.
    static constexpr size_t kTracked = 16;

    // Receives a summary record ("last line repeated N times") to write.
    using SummaryWriter = std::function<void(const LOG_DATA& summary)>;

    // False when the record is a repeat held back (and counted). A record of a later second ends
    // the previous one first, which hands its summaries to write.
    bool Admit(const LOG_DATA& record, const SummaryWriter& write);
    // Ends the current second whatever the time (shutdown).
    void EndSecond(const SummaryWriter& write);

private:
    struct Line
    {
        size_t hash = 0;
        int level = 0;
        int flags = 0;
        std::string category;
        std::string message;
        uint32_t count = 0; // copies this second
        uint32_t held = 0;  // copies not written
        Platform::LocalTime lastHeld;
        uint64_t lastUse = 0;
    };

    static uint64_t SecondOf(const Platform::LocalTime& time);
    static void Summarise(const Line& line, const SummaryWriter& write);
    Line& Track(const LOG_DATA& record, size_t hash, const SummaryWriter& write);

    std::vector<Line> lines_; // the first `used_` are this second's; the rest keep their room
    size_t used_ = 0;
    uint64_t second_ = 0;
    uint64_t uses_ = 0;
};

} // namespace Tarn
