// The ring of recent log lines: each slot carries the number of its line, written last, so that
// a reader can tell a complete line from one still being written.
#include "core/RecentLogLines.h"

#include <cstdio>
#include <cstring>
#include <thread>

namespace Tarn
{
namespace
{

// How often a writer looks again while another one fills its slot before it drops its line.
constexpr int kClaimTries = 1000;

} // namespace

RecentLogLines& RecentLogLines::Instance()
{
    static RecentLogLines lines;
    return lines;
}

void RecentLogLines::Add(int level, const std::string& category, const char* message)
{
    char text[LINE_ROOM];
    std::snprintf(text, LINE_ROOM, "[%d:%s] %s", level, category.c_str(), message ? message : "");
    const uint64_t number = next_.fetch_add(1);
    Slot& slot = slots_[number % LINES];
    if (!Claim(slot, number))
    {
        return;
    }
    for (size_t i = 0; i < WORDS; ++i)
    {
        uint64_t word = 0;
        std::memcpy(&word, text + i * sizeof word, sizeof word);
        slot.words[i].store(word, std::memory_order_relaxed);
    }
    slot.sequence.store(number, std::memory_order_release);
}

// Two writers meet in one slot when one of them is held up while LINES other lines are added: the
// slot takes one writer at a time, and a line older than the one the slot holds is dropped. The
// claim is an acquire exchange: the words written after it cannot become visible before the mark.
bool RecentLogLines::Claim(Slot& slot, uint64_t number)
{
    uint64_t seen = slot.sequence.load(std::memory_order_relaxed);
    for (int tries = 0; tries < kClaimTries;)
    {
        if (seen == WRITING)
        {
            std::this_thread::yield();
            seen = slot.sequence.load(std::memory_order_relaxed);
            ++tries;
            continue;
        }
        if (seen != EMPTY && seen > number)
        {
            return false;
        }
        if (slot.sequence.compare_exchange_weak(seen, WRITING, std::memory_order_acquire,
                                                std::memory_order_relaxed))
        {
            return true;
        }
    }
    return false;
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
        for (size_t i = 0; i < WORDS; ++i)
        {
            const uint64_t word = slot.words[i].load(std::memory_order_relaxed);
            std::memcpy(copy + i * sizeof word, &word, sizeof word);
        }
        // A release read-modify-write: the copies above cannot move after this second look.
        if (slot.sequence.fetch_add(0, std::memory_order_acq_rel) == number)
        {
            copy[LINE_ROOM - 1] = '\0';
            visit(user, copy);
        }
    }
}

} // namespace Tarn
