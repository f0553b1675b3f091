// The ring of recent log lines: each slot carries the number of its line, written last, so that
// a reader can tell a complete line from one still being written.
#include "core/RecentLogLines.h"

#include <cstdio>
#include <cstring>

namespace Tarn
{
namespace
{

constexpr uint64_t kWriting = UINT64_MAX;

} // namespace

RecentLogLines& RecentLogLines::Instance()
{
    static RecentLogLines lines;
    return lines;
}

void RecentLogLines::Add(int level, const std::string& category, const char* message)
{
    const uint64_t number = next_.fetch_add(1);
    Slot& slot = slots_[number % LINES];
    slot.sequence.store(kWriting, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    std::snprintf(slot.text, LINE_ROOM, "[%d:%s] %s", level, category.c_str(), message ? message : "");
    slot.sequence.store(number, std::memory_order_release);
}

void RecentLogLines::ForEach(Visitor visit, void* user) const
{
    const uint64_t end = next_.load(std::memory_order_acquire);
    const uint64_t begin = end > LINES ? end - LINES : 0;
    for (uint64_t number = begin; number < end; ++number)
    {
        const Slot& slot = slots_[number % LINES];
        if (slot.sequence.load(std::memory_order_acquire) != number)
        {
            continue;
        }
        char copy[LINE_ROOM];
        std::memcpy(copy, slot.text, LINE_ROOM);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.sequence.load(std::memory_order_relaxed) == number)
        {
            copy[LINE_ROOM - 1] = '\0';
            visit(user, copy);
        }
    }
}

} // namespace Tarn
