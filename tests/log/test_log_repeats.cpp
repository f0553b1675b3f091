// The repeat filter of the log writer: which copies of a line are written, which are counted,
// and the summary lines that end a second.
#include "log/LogRepeats.h"
#include "log/LogWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Tarn::LOG_DATA;
using Tarn::LogRepeatFilter;

// Only the level, category, text and second vary. Two calls with equal arguments therefore give
// copies of one line, and a different second always falls within the same minute.
LOG_DATA Record(int level, const std::string& category, const std::string& message, uint16_t second)
{
    LOG_DATA record;
    record.flags = 3;
    record.level = level;
    record.category = category;
    record.message = message;
    // The day, 14, is the fourth value and the second is the seventh, before the milliseconds.
    record.time = {2026, 12, 1, 14, 9, 0, second, 0};
    return record;
}

// Written lines and summaries go into separate lists, each in its own order. How the two
// interleave is not kept.
struct Outcome
{
    std::vector<std::string> written; // "level category message"
    std::vector<std::string> summaries;
};

// Runs the records through a fresh filter in the order given, so no counts carry over between
// calls. Admit decides whether a record is written and may hand over summaries of a second that
// has ended.
Outcome Filter(const std::vector<LOG_DATA>& records)
{
    Outcome outcome;
    LogRepeatFilter filter;
    const auto summarise = [&outcome](const LOG_DATA& summary)
    {
        // The time is added to the text so that a test can tell which second a summary belongs to,
        // as in "3 ERROR last line repeated 1 times @5".
        outcome.summaries.push_back(std::to_string(summary.level) + " " + summary.category + " " +
                                    summary.message + " @" + std::to_string(summary.time.second));
    };
    for (const LOG_DATA& record : records)
    {
        if (filter.Admit(record, summarise))
        {
            outcome.written.push_back(std::to_string(record.level) + " " + record.category + " " +
                                      record.message);
        }
    }
    // No later record arrives to end the last second, so without this call its summaries would be
    // missing.
    filter.EndSecond(summarise);
    return outcome;
}

std::vector<LOG_DATA> Copies(int count, const LOG_DATA& record)
{
    return std::vector<LOG_DATA>(size_t(count), record);
}

TEST(LogRepeats, CopiesOfALineWithinASecond)
{
    const LOG_DATA line = Record(3, "ERROR", "again", 5);
    struct Case
    {
        const char* name;
        int copies;
        size_t written;
        std::vector<std::string> summaries;
    };
    // Ten copies are written and the rest only counted: 11 copies give 10 written and 1 counted,
    // 60 give 10 and 50. Up to ten there is no summary.
    const Case cases[] = {
        {"one", 1, 1, {}},
        {"ten, all written", 10, 10, {}},
        {"eleven, one counted", 11, 10, {"3 ERROR last line repeated 1 times @5"}},
        {"sixty a second", 60, 10, {"3 ERROR last line repeated 50 times @5"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Filter(Copies(c.copies, line));
        EXPECT_EQ(outcome.written.size(), c.written);
        EXPECT_EQ(outcome.summaries, c.summaries);
    }
}

TEST(LogRepeats, LevelCategoryAndTextEachMakeADifferentLine)
{
    // The four lines take turns, so each must keep its own count. Of 44 records 10 of each line
    // are written, 40 in all, and the eleventh of each gives one summary, in the order the lines
    // first appeared.
    std::vector<LOG_DATA> records;
    for (int n = 0; n < 11; ++n)
    {
        records.push_back(Record(3, "ERROR", "again", 5));
        records.push_back(Record(2, "ERROR", "again", 5));
        records.push_back(Record(3, "ALARM", "again", 5));
        records.push_back(Record(3, "ERROR", "again ", 5));
    }
    const Outcome outcome = Filter(records);
    EXPECT_EQ(outcome.written.size(), 40u);
    EXPECT_EQ(outcome.summaries, (std::vector<std::string>{"3 ERROR last line repeated 1 times @5",
                                                           "2 ERROR last line repeated 1 times @5",
                                                           "3 ALARM last line repeated 1 times @5",
                                                           "3 ERROR last line repeated 1 times @5"}));
}

// Each second starts the count again; the summary of a second comes before the next second's lines.
TEST(LogRepeats, ANewSecondEndsThePreviousOne)
{
    // Each second writes 10 of its 12 copies and counts 2, which makes 20 written. Without a new
    // start at second 6, only 10 would be.
    std::vector<LOG_DATA> records = Copies(12, Record(3, "ERROR", "again", 5));
    const std::vector<LOG_DATA> next = Copies(12, Record(3, "ERROR", "again", 6));
    records.insert(records.end(), next.begin(), next.end());
    const Outcome outcome = Filter(records);
    EXPECT_EQ(outcome.written.size(), 20u);
    EXPECT_EQ(outcome.summaries, (std::vector<std::string>{"3 ERROR last line repeated 2 times @5",
                                                           "3 ERROR last line repeated 2 times @6"}));
}

// More different lines than the filter follows: nothing is held back that it does not count.
TEST(LogRepeats, ManyDifferentLinesAreAllWritten)
{
    std::vector<LOG_DATA> records;
    for (int round = 0; round < 12; ++round)
    {
        // The <= makes one line more than the filter tracks. Each line comes 12 times, which is
        // past the ten copies a followed line may have written.
        for (size_t line = 0; line <= LogRepeatFilter::kTracked; ++line)
        {
            records.push_back(Record(3, "ERROR", "line " + std::to_string(line), 5));
        }
    }
    const Outcome outcome = Filter(records);
    EXPECT_EQ(outcome.written.size(), records.size());
    EXPECT_TRUE(outcome.summaries.empty());
}

} // namespace
