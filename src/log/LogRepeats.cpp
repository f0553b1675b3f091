// Counting the repeats of a log line within one second of record time.
#include "log/LogRepeats.h"

#include "log/LogWriter.h"

#include <string_view>

namespace Tarn
{
namespace
{

size_t HashOf(const LOG_DATA& record)
{
    const size_t text = std::hash<std::string_view>{}(record.message);
    const size_t category = std::hash<std::string_view>{}(record.category);
    // The multiplier keeps a category equal to the message from cancelling it out in the XOR.
    return text ^ (category * 31 + static_cast<size_t>(record.level));
}

bool IsSameLine(size_t hash, const LOG_DATA& record, size_t lineHash, int level, const std::string& category,
                const std::string& message)
{
    // The hash rules out most lines cheaply; the full comparison keeps two lines whose hashes
    // collide from being counted as one.
    return hash == lineHash && record.level == level && record.category == category &&
           record.message == message;
}

} // namespace

uint64_t LogRepeatFilter::SecondOf(const Platform::LocalTime& t)
{
    // Factors above the largest month and day give each date its own number, though not
    // consecutive ones: 31 January 2024 gives 842047, 1 February 842049. Fit for telling seconds
    // apart, not for measuring time.
    const uint64_t day = (uint64_t(t.year) * 13 + t.month) * 32 + t.day;
    return ((day * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
}

bool LogRepeatFilter::Admit(const LOG_DATA& record, const SummaryWriter& write)
{
    const uint64_t second = SecondOf(record.time);
    if (second != second_)
    {
        // The old second's summaries go out before the new second's first line is counted.
        EndSecond(write);
        second_ = second;
    }
    const size_t hash = HashOf(record);
    Line& line = Track(record, hash, write);
    line.lastUse = ++uses_;
    if (++line.count <= kWrittenPerSecond)
    {
        return true;
    }
    ++line.held;
    line.flags = record.flags;
    line.lastHeld = record.time;
    return false;
}

LogRepeatFilter::Line& LogRepeatFilter::Track(const LOG_DATA& record, size_t hash, const SummaryWriter& write)
{
    for (size_t i = 0; i < used_; ++i)
    {
        Line& line = lines_[i];
        if (IsSameLine(hash, record, line.hash, line.level, line.category, line.message))
        {
            return line;
        }
    }
    Line* slot = nullptr;
    if (used_ < kTracked)
    {
        if (used_ == lines_.size())
        {
            lines_.emplace_back();
        }
        slot = &lines_[used_++];
    }
    else
    {
        slot = &lines_[0];
        for (Line& line : lines_)
        {
            slot = line.lastUse < slot->lastUse ? &line : slot;
        }
        // The least recently used line makes room, its summary written before the slot is
        // overwritten, or its held count would be lost. If that line returns within the second, it
        // counts from zero again.
        Summarise(*slot, write);
    }
    slot->hash = hash;
    slot->level = record.level;
    slot->category.assign(record.category);
    slot->message.assign(record.message);
    slot->count = 0;
    slot->held = 0;
    return *slot;
}

void LogRepeatFilter::EndSecond(const SummaryWriter& write)
{
    for (size_t i = 0; i < used_; ++i)
    {
        Summarise(lines_[i], write);
    }
    // The slots stay allocated so that their strings' room is reused; Track resets the counts when
    // it hands a slot out again.
    used_ = 0;
}

void LogRepeatFilter::Summarise(const Line& line, const SummaryWriter& write)
{
    if (line.held == 0)
    {
        return;
    }
    LOG_DATA summary;
    summary.flags = line.flags;
    summary.level = line.level;
    summary.category = line.category;
    summary.message = "last line repeated " + std::to_string(line.held) + " times";
    // Stamped with the last held record's time, so the summary belongs to the second it counts.
    summary.time = line.lastHeld;
    write(summary);
}

} // namespace Tarn
