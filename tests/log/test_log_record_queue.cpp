// The queue between logging threads and the log writer: records come out whole and in order
// across chunk boundaries, emptied chunks are reused, and a burst's chunks are given back.
#include "log/LogRecordQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Tarn::LogRecordQueue;
using Tarn::LogRecordView;

// Small chunks, so that a few records already cross chunk boundaries.
constexpr size_t kChunk = 256;

struct Copy
{
    int flags = 0;
    int level = 0;
    std::string category;
    std::string message;
    uint16_t millisecond = 0;

    bool operator==(const Copy&) const = default;
};

void Push(LogRecordQueue& queue, const Copy& record)
{
    LogRecordView view{record.flags, record.level, record.category, record.message, {}};
    view.time.milliseconds = record.millisecond;
    queue.Push(view);
}

std::vector<Copy> DrainAll(LogRecordQueue& queue)
{
    std::vector<Copy> out;
    queue.Drain(
        [&out](const LogRecordView& record)
        {
            out.push_back({record.flags, record.level, std::string(record.category),
                           std::string(record.message), record.time.milliseconds});
        });
    return out;
}

TEST(LogRecordQueue, PassesRecordsWholeAndInOrderAcrossChunks)
{
    const std::vector<Copy> records = {
        {3, 1, "INFO", "first", 1},
        {-1, 2, "", "", 2},                                // no texts at all
        {3, 3, "ERROR", std::string(150, 'a'), 3},         // fills most of a chunk
        {3, 3, "ERROR", std::string(200, 'b'), 4},         // does not fit behind it
        {0, 4, "ALARM", std::string(5000, 'c'), 5},        // larger than a chunk
        {3, 1, std::string(300, 'k'), "long category", 6}, // the category alone is
        {3, 1, "INFO", "after the large ones", 7},
    };
    LogRecordQueue queue(kChunk);
    EXPECT_TRUE(queue.IsEmpty());
    for (const Copy& record : records)
    {
        Push(queue, record);
    }
    EXPECT_FALSE(queue.IsEmpty());
    EXPECT_EQ(DrainAll(queue), records);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_TRUE(DrainAll(queue).empty());

    Push(queue, records[0]); // still usable once empty
    EXPECT_EQ(DrainAll(queue), std::vector<Copy>{records[0]});
}

TEST(LogRecordQueue, ReusesEmptiedChunksAndGivesBackABurstsChunks)
{
    LogRecordQueue queue(kChunk);
    const Copy record{3, 1, "INFO", "a line of about forty characters long", 0};
    // Each round fills three chunks (three records to a chunk) and drains them: the same three
    // chunks serve every round.
    for (int round = 0; round < 1000; ++round)
    {
        for (int n = 0; n < 8; ++n)
        {
            Push(queue, record);
        }
        ASSERT_EQ(DrainAll(queue).size(), 8u);
    }
    EXPECT_EQ(queue.ChunksMade(), 3u);

    // A burst needs many chunks at once. Once written, they are given back one by one as the queue
    // runs empty again, or all at once when the writer has been quiet.
    const auto burst = [&queue, &record]
    {
        for (int n = 0; n < 2000; ++n)
        {
            Push(queue, record);
        }
        EXPECT_GT(queue.ChunksHeld(), 600u);
        EXPECT_EQ(DrainAll(queue).size(), 2000u);
    };
    burst();
    const size_t afterBurst = queue.ChunksHeld();
    for (int n = 0; n < 10; ++n)
    {
        Push(queue, record);
        DrainAll(queue);
    }
    EXPECT_EQ(queue.ChunksHeld(), afterBurst - 10);

    burst();
    queue.ReleaseSpareChunks();
    EXPECT_EQ(queue.ChunksHeld(), 3u) << "two kept and the one records go to";
}

TEST(LogRecordQueue, ReservedChunksTakeABurstWithoutMakingMore)
{
    LogRecordQueue queue(kChunk);
    queue.Reserve(100 * kChunk);
    const uint64_t made = queue.ChunksMade();
    EXPECT_GE(made, 100u);
    const Copy record{3, 1, "INFO", "reserved", 0};
    for (int n = 0; n < 100 * int(kChunk) / 64; ++n) // records of under 64 bytes
    {
        Push(queue, record);
    }
    EXPECT_EQ(queue.ChunksMade(), made);
    DrainAll(queue);
    EXPECT_GE(queue.ChunksHeld(), 100u) << "what was reserved stays for the next burst";
}

// Producers push while the consumer drains: every producer's records come out complete and in
// its own order, through chunks that are emptied and reused all along.
TEST(LogRecordQueue, KeepsEachProducersOrderWhileTheConsumerDrains)
{
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 20000;
    LogRecordQueue queue(kChunk);
    std::atomic<int> done{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
    {
        producers.emplace_back(
            [&queue, &done, p]
            {
                for (int n = 0; n < kPerProducer; ++n)
                {
                    const std::string message = std::to_string(n) + std::string(size_t(n % 97), '.');
                    queue.Push({0, p, "P", message, {}});
                }
                done.fetch_add(1);
            });
    }
    std::vector<int> next(kProducers, 0);
    bool whole = true;
    const auto check = [&](const LogRecordView& record)
    {
        const int n = std::stoi(std::string(record.message));
        whole = whole && record.category == "P" && n == next[record.level] &&
                record.message.size() == std::to_string(n).size() + size_t(n % 97);
        next[record.level] = n + 1;
    };
    while (done.load() < kProducers)
    {
        queue.Drain(check);
    }
    queue.Drain(check);
    for (auto& producer : producers)
    {
        producer.join();
    }
    EXPECT_TRUE(whole);
    EXPECT_EQ(next, std::vector<int>(kProducers, kPerProducer));
    EXPECT_TRUE(queue.IsEmpty());
}

} // namespace
