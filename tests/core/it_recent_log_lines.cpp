// The ring of recent log lines under threads: lines added by several threads while another one
// reads the ring (as a crash report does) come out whole or not at all.
#include "core/RecentLogLines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A line of one repeated letter per writer, long enough to span many words of a slot.
std::string LineOf(int writer)
{
    return std::string(300, char('a' + writer));
}

bool IsWhole(const char* line)
{
    const std::string text(line);
    const std::string prefix = "[1:INFO] ";
    if (text.compare(0, prefix.size(), prefix) != 0 || text.size() != prefix.size() + 300)
    {
        return false;
    }
    return text.find_first_not_of(text[prefix.size()], prefix.size()) == std::string::npos;
}

TEST(RecentLogLinesThreads, LinesReadWhileOthersAreAddedAreWhole)
{
    constexpr int kWriters = 3;
    constexpr int kLinesEach = 20000;
    auto ring = std::make_unique<Tarn::RecentLogLines>();
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> read{0};
    std::thread reader(
        [&]
        {
            while (!done.load())
            {
                struct Counts
                {
                    std::atomic<int>* torn;
                    std::atomic<int>* read;
                } counts{&torn, &read};
                ring->ForEach(
                    [](void* user, const char* line)
                    {
                        auto* c = static_cast<Counts*>(user);
                        c->read->fetch_add(1);
                        c->torn->fetch_add(IsWhole(line) ? 0 : 1);
                    },
                    &counts);
            }
        });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
    {
        writers.emplace_back(
            [&ring, w]
            {
                const std::string line = LineOf(w);
                for (int n = 0; n < kLinesEach; ++n)
                {
                    ring->Add(1, "INFO", line.c_str());
                }
            });
    }
    for (auto& writer : writers)
    {
        writer.join();
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(torn.load(), 0);

    std::vector<std::string> last;
    ring->ForEach([](void* user, const char* line)
                  { static_cast<std::vector<std::string>*>(user)->push_back(line); },
                  &last);
    ASSERT_EQ(last.size(), Tarn::RecentLogLines::LINES);
    for (const std::string& line : last)
    {
        EXPECT_TRUE(IsWhole(line.c_str())) << line;
    }
}

} // namespace
