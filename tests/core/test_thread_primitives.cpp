// Queue, DoubleQueue, Event, CriticalSection and Singleton on one thread.
#include "core/DoubleQueue.h"
#include "core/Queue.h"
#include "core/Singleton.h"
#include "core/Sync.h"
#include "log/LogWriter.h"
#include "support/LogCapture.h"
#include "support/ThreadState.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Tarn::DoubleQueue;
using Tarn::LOG_DATA;
using Tarn::Queue;

std::vector<int> Drain(Queue<int>& queue)
{
    std::vector<int> out;
    while (!queue.IsEmpty())
    {
        out.push_back(queue.Front());
        queue.Pop();
    }
    return out;
}

TEST(Queue, PopsInPushOrderAndOwnsCopies)
{
    Queue<int> queue;
    for (int value : {1, 2, 3})
    {
        queue.Push(&value); // the loop variable dies: the queue holds its own copy
    }
    EXPECT_EQ(Drain(queue), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(Queue, PopOnEmptyLogsNotExistTailAndStaysUsable)
{
    TarnTest::LogCapture capture;
    Queue<LOG_DATA*> queue;
    queue.Pop();
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Tarn::LOG_ERROR);
    EXPECT_EQ(lines[0].category, "ERROR");
    EXPECT_EQ(lines[0].message, "Tarn::Queue<struct Tarn::LOG_DATA *>::Pop Not exist tail.");

    LOG_DATA record;
    LOG_DATA* pointer = &record;
    queue.Push(&pointer);
    ASSERT_FALSE(queue.IsEmpty());
    EXPECT_EQ(queue.Front(), &record);
    queue.Pop();
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(Queue, FrontOnEmptyLogsNotExistHeadAndThrows)
{
    TarnTest::LogCapture capture;
    Queue<LOG_DATA*> records;
    EXPECT_THROW(records.Front(), std::out_of_range);
    EXPECT_EQ(capture.Count("Tarn::Queue<struct Tarn::LOG_DATA *>::Front Not exist head."), 1u);

    Queue<int> numbers;
    numbers.Push(nullptr); // a node without element has nothing to refer to either
    EXPECT_FALSE(numbers.IsEmpty());
    EXPECT_THROW(numbers.Front(), std::out_of_range);
    EXPECT_EQ(capture.Count("Tarn::Queue<T>::Front Not exist head."), 1u);
}

TEST(Queue, ClearEmptiesAndAllowsReuse)
{
    Queue<std::string> queue;
    const std::string a = "a", b = "b";
    queue.Push(&a);
    queue.Push(&b);
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    queue.Push(&b);
    EXPECT_EQ(queue.Front(), "b");
}

TEST(Queue, ReusesPoppedNodesWithFreshElements)
{
    Queue<std::string> queue;
    EXPECT_FALSE(queue.HasSpare());
    const std::string longText(100, 'x'), shortText = "s";
    queue.Push(&longText);
    queue.Pop();
    EXPECT_TRUE(queue.HasSpare());
    queue.Push(&shortText); // takes the spare node: nothing of the old element may show
    queue.Push(nullptr);
    EXPECT_EQ(queue.Front(), "s");
    queue.Pop();
    EXPECT_THROW(queue.Front(), std::out_of_range);

    Queue<int> reserved;
    reserved.Reserve(3);
    for (int value : {1, 2, 3})
    {
        EXPECT_TRUE(reserved.HasSpare());
        reserved.Push(&value);
    }
    EXPECT_FALSE(reserved.HasSpare());
    EXPECT_EQ(Drain(reserved), (std::vector<int>{1, 2, 3}));
}

TEST(DoubleQueue, PopOnTwoEmptyQueuesFlipsTheReadIndexAndFails)
{
    DoubleQueue<int> queue;
    int out = -1;
    EXPECT_EQ(queue.ReadIndex(), 0);
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_EQ(queue.ReadIndex(), 1);
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_EQ(queue.ReadIndex(), 0);
    EXPECT_EQ(out, -1);
}

TEST(DoubleQueue, KeepsOrderAcrossSwaps)
{
    DoubleQueue<int> queue;
    std::vector<int> out;
    int value = 0;
    queue.Push(1);
    queue.Push(2);
    ASSERT_TRUE(queue.Pop(value)); // swaps: 1 and 2 are now on the read side
    out.push_back(value);
    queue.Push(3); // goes to the write side
    while (queue.Pop(value))
    {
        out.push_back(value);
    }
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(Event, IsAutoResetAndStartsUnsignalled)
{
    Tarn::Event event;
    EXPECT_EQ(event.Wait(), Tarn::WAIT_TIMED_OUT);
    event.Set();
    event.Set(); // no counting: two signals are one
    EXPECT_EQ(event.Wait(), Tarn::WAIT_SIGNALLED);
    EXPECT_EQ(event.Wait(), Tarn::WAIT_TIMED_OUT);
}

// A poll is asked every pass of every thread's loop: it must not put the thread to sleep, even for
// a zero-length wait.
TEST(Event, APollNeverSleeps)
{
    Tarn::Event event;
    const long before = TarnTest::SleepsOfThisThread();
    ASSERT_GE(before, 0);
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(event.Wait(0), Tarn::WAIT_TIMED_OUT);
    }
    EXPECT_LT(TarnTest::SleepsOfThisThread() - before, 100) << "a thousand polls";
}

struct Registered : Tarn::Singleton<Registered>
{
    int value = 7;
};

TEST(Singleton, PointsAtTheLiveInstance)
{
    EXPECT_EQ(Registered::GetInstance(), nullptr);
    {
        Registered first;
        EXPECT_EQ(Registered::GetInstance(), &first);
        {
            Registered second; // the later one takes the place of the first
            EXPECT_EQ(Registered::GetInstance(), &second);
        }
        EXPECT_EQ(Registered::GetInstance(), nullptr);
    }
    EXPECT_EQ(Registered::GetInstance(), nullptr);

    auto* older = new Registered;
    Registered newer;
    delete older; // destroying the older one does not hide the newer
    EXPECT_EQ(Registered::GetInstance(), &newer);
    EXPECT_EQ(Registered::GetInstance()->value, 7);
}

} // namespace
