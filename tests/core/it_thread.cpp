// Thread start, stop and destruction, and DoubleQueue with real producer threads.
#include "core/DoubleQueue.h"
#include "core/Thread.h"
#include "platform/system/System.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// Runs the thread class through a subclass that counts its callbacks in atomics, so that the test
// thread can poll them while the worker loops. The tests start it, wait for a count, end it by
// Stop, Close or destruction, and then compare counts, ids and log lines. The last test feeds
// DoubleQueue from four producer threads and pops on the test thread, checking order by numbers
// packed into the values.
class CountingThread : public Tarn::Thread
{
public:
    // Must run here: it waits for the worker while the counters and overrides below still exist.
    // In the base destructor they would already be gone.
    ~CountingThread() override { Close(); }

    void Run() override { runs.fetch_add(1); }
    void OnBegin() override
    {
        begins.fetch_add(1);
        beginThreadId.store(Platform::CurrentThreadId());
    }
    void OnEnd() override
    {
        ends.fetch_add(1);
        if (endsSeenOutside)
        {
            endsSeenOutside->fetch_add(1);
        }
        // Last, since the base call releases the thread's handle: whoever sees IsAttached turn
        // false finds the counts already raised.
        Thread::OnEnd();
    }

    std::atomic<int>* endsSeenOutside = nullptr; // outlives the thread object

    std::atomic<int> runs{0};
    std::atomic<int> begins{0};
    std::atomic<int> ends{0};
    std::atomic<uint32_t> beginThreadId{0};
};

void WaitUntil(const std::atomic<int>& counter, int atLeast)
{
    while (counter.load() < atLeast)
    {
        std::this_thread::yield();
    }
}

TEST(Thread, NeverStartedIsNotAttachedAndDestroysQuietly)
{
    CountingThread thread;
    EXPECT_FALSE(thread.IsAttached());
    EXPECT_EQ(thread.GetThreadId(), 0u);
}

TEST(Thread, LoopsUntilStopThenEndsOnceAndReleasesItsHandle)
{
    CountingThread thread;
    TarnTest::LogCapture capture;
    ASSERT_TRUE(thread.Start());
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Tarn::LOG_INFO);
    EXPECT_EQ(lines[0].category, "INFO");
    EXPECT_EQ(lines[0].message, "Tarn::Thread::Start");
    EXPECT_TRUE(thread.IsAttached());
    EXPECT_NE(thread.GetThreadId(), 0u);
    EXPECT_NE(thread.GetThreadId(), Platform::CurrentThreadId());
    WaitUntil(thread.runs, 100); // Run returns at once and is called again and again
    thread.Close();              // Stop and wait
    EXPECT_FALSE(thread.IsAttached());
    EXPECT_EQ(thread.begins.load(), 1);
    EXPECT_EQ(thread.ends.load(), 1);
    // The id outlives the handle: after Close it still equals the one OnBegin recorded on the
    // worker.
    EXPECT_EQ(thread.beginThreadId.load(), thread.GetThreadId());
}

TEST(Thread, StopAloneEndsTheThreadWhichReleasesItself)
{
    CountingThread thread;
    ASSERT_TRUE(thread.Start());
    WaitUntil(thread.runs, 1);
    thread.Stop();
    WaitUntil(thread.ends, 1); // OnEnd runs Close on the thread itself
    // OnEnd raises ends before it releases the handle, so the thread can still be attached for a
    // moment here.
    while (thread.IsAttached())
    {
        std::this_thread::yield();
    }
    EXPECT_EQ(thread.ends.load(), 1);
}

TEST(Thread, RefusesASecondStartWhileRunningButRestartsAfterwards)
{
    CountingThread thread;
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start());
    thread.Close();
    ASSERT_TRUE(thread.Start());
    thread.Close();
    // The counters add up over both runs, 1 + 1; the refused start called neither callback.
    EXPECT_EQ(thread.begins.load(), 2);
    EXPECT_EQ(thread.ends.load(), 2);
}

TEST(Thread, SuspendAndResumeReportFailure)
{
    CountingThread thread;
    ASSERT_TRUE(thread.Start());
    EXPECT_EQ(thread.Suspend(), Tarn::THREAD_CONTROL_FAILED);
    EXPECT_EQ(thread.Resume(), Tarn::THREAD_CONTROL_FAILED);
}

TEST(Thread, DestructorStopsAndJoinsARunningThread)
{
    std::atomic<int> ends{0};
    auto thread = std::make_unique<CountingThread>();
    // Set before Start, so the worker sees it from its first step; the object's own ends dies with
    // reset.
    thread->endsSeenOutside = &ends;
    ASSERT_TRUE(thread->Start());
    WaitUntil(thread->runs, 10);
    thread.reset(); // returns only after the thread has ended
    EXPECT_EQ(ends.load(), 1);
}

// Several producers push while the one consumer pops: every element comes out exactly once and
// each producer's elements come out in the order pushed.
TEST(DoubleQueue, ManyProducersOneConsumerLoseNothingAndKeepEachProducersOrder)
{
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 50000;
    Tarn::DoubleQueue<int64_t> queue;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
    {
        producers.emplace_back(
            [&queue, p]
            {
                for (int n = 0; n < kPerProducer; ++n)
                {
                    // Packs producer and sequence number: producer 2 pushing n = 7 sends 100007,
                    // which the consumer splits by 50000 back into 2 and 7.
                    queue.Push(int64_t(p) * kPerProducer + n);
                }
            });
    }
    std::vector<int> next(kProducers, 0);
    int total = 0;
    bool ordered = true;
    while (total < kProducers * kPerProducer)
    {
        int64_t value = 0;
        if (!queue.Pop(value))
        {
            std::this_thread::yield();
            continue;
        }
        const int producer = int(value / kPerProducer);
        const int n = int(value % kPerProducer);
        // Only noted, not asserted: returning from here with unjoined std::threads would terminate
        // the process.
        ordered = ordered && n == next[producer];
        next[producer] = n + 1;
        ++total;
    }
    for (auto& producer : producers)
    {
        producer.join();
    }
    EXPECT_TRUE(ordered);
    EXPECT_EQ(next, std::vector<int>(kProducers, kPerProducer));
    int64_t extra = 0;
    EXPECT_FALSE(queue.Pop(extra));
}

} // namespace
