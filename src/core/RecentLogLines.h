// The last log lines of the process, kept by a log callback for crash reports. Lines are added
// by any logging thread and read from a signal handler, so nothing here allocates or locks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Tarn
{

class RecentLogLines
{
public:
    static constexpr size_t LINES = 50;
    static constexpr size_t LINE_ROOM = 512; // longer lines are cut

    // The one the crash handling feeds.
    static RecentLogLines& Instance();

    // Keeps the line in place of the oldest. Writers of one slot take turns; a line that finds a
    // newer one in its slot (its writer was held up meanwhile) is dropped.
    void Add(int level, const std::string& category, const char* message);

    // Visits the kept lines, oldest first; a line being rewritten meanwhile is skipped.
    using Visitor = void (*)(void* user, const char* line);
    void ForEach(Visitor visit, void* user) const;

private:
    // The text is kept in atomic words: a reader may copy a slot while a writer fills it, and
    // then sees the number change and skips the line (no fences: ThreadSanitizer checks this).
    static constexpr size_t WORDS = LINE_ROOM / sizeof(uint64_t);
    // A slot's sequence while it holds no line, and while a writer fills it.
    static constexpr uint64_t EMPTY = UINT64_MAX - 1;
    static constexpr uint64_t WRITING = UINT64_MAX;
    struct Slot
    {
        mutable std::atomic<uint64_t> sequence{EMPTY}; // the number of the line it holds
        std::atomic<uint64_t> words[WORDS] = {};
    };

    static bool Claim(Slot& slot, uint64_t number);

    std::atomic<uint64_t> next_{0};
    Slot slots_[LINES];
};

} // namespace Tarn
