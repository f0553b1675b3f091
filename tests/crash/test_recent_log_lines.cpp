// The ring of recent log lines that crash reports show.
#include "core/RecentLogLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Collects the ring's lines in the order ForEach visits them. The callback captures nothing, so
// the vector travels through the user pointer; each line is copied into a string.
std::vector<std::string> Lines(const Tarn::RecentLogLines& ring)
{
    std::vector<std::string> lines;
    ring.ForEach([](void* user, const char* line)
                 { static_cast<std::vector<std::string>*>(user)->push_back(line); },
                 &lines);
    return lines;
}

TEST(RecentLogLines, KeepsTheLastFiftyLinesOldestFirst)
{
    auto ring = std::make_unique<Tarn::RecentLogLines>();
    for (int i = 0; i < 60; ++i)
    {
        ring->Add(1, "INFO", ("line " + std::to_string(i)).c_str());
    }
    const auto lines = Lines(*ring);
    ASSERT_EQ(lines.size(), Tarn::RecentLogLines::LINES);
    EXPECT_EQ(lines.front(), "[1:INFO] line 10");
    EXPECT_EQ(lines.back(), "[1:INFO] line 59");
}

TEST(RecentLogLines, FewerLinesThanItsRoomAreAllKept)
{
    auto ring = std::make_unique<Tarn::RecentLogLines>();
    EXPECT_TRUE(Lines(*ring).empty());
    ring->Add(3, "ERROR", "first");
    ring->Add(2, "ALARM", "second");
    EXPECT_EQ(Lines(*ring), (std::vector<std::string>{"[3:ERROR] first", "[2:ALARM] second"}));
}

TEST(RecentLogLines, LongLineIsCutToTheSlot)
{
    auto ring = std::make_unique<Tarn::RecentLogLines>();
    // Twice the slot's size, so the text must be cut whatever the prefix takes up.
    const std::string message(2 * Tarn::RecentLogLines::LINE_ROOM, 'x');
    ring->Add(1, "INFO", message.c_str());
    const auto lines = Lines(*ring);
    ASSERT_EQ(lines.size(), 1u);
    // One character of the slot goes to the terminating null; the level and category prefix counts
    // towards the rest.
    EXPECT_EQ(lines[0].size(), Tarn::RecentLogLines::LINE_ROOM - 1);
    EXPECT_EQ(lines[0].rfind("[1:INFO] xxx", 0), 0u);
}

} // namespace
