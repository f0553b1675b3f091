// The renderer's frame loop: pacing at a fixed period with the accumulator, one message per pass,
// translation of unhandled messages, and the close, destroy and quit dispatchers.
#include "view/ModeJournal.h"

#include "core/EnvironmentManager.h"
#include "core/KeyState.h"
#include "core/WindowUtil.h"
#include "platform/system/System.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowMessages.h"
#include "support/ThreadState.h"
#include "view/FrameTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{

using namespace Platform; // message numbers

// The renderer's period before any Init. Tests often advance by 16667 microseconds, just over
// this, so that one pass makes one frame due.
constexpr float kPeriod = 1.0f / 60.0f;

class FrameLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer member is built before SetUp runs, but its timer starts with the first
        // Frame below. Installing the manual clock first keeps real time out of every measurement.
        previousClock_ = SetClock(&clock_);
        ClearMessages();
        auto mode = std::make_unique<TarnTest::JournalMode>(0, &renderer_, journal_);
        // The pointer is taken before ownership moves to the mode manager; afterwards mode_ only
        // observes.
        mode_ = mode.get();
        renderer_.GetModeManager()->Register(std::move(mode));
        renderer_.GetModeManager()->Active(0);
        renderer_.Frame(); // the first pass starts the timer
    }
    void TearDown() override
    {
        ClearMessages();
        // Must happen before the fixture is destroyed, because the global clock still points at
        // its clock_ member.
        SetClock(previousClock_);
    }

    // Time moves before each pass, and the result counts only the frames drawn during this call,
    // so calls can follow one another in a test.
    uint64_t FramesOver(int passes, int64_t microsecondsPerPass)
    {
        const uint64_t before = renderer_.GetFrameCount();
        for (int i = 0; i < passes; ++i)
        {
            clock_.AdvanceMicroseconds(microsecondsPerPass);
            renderer_.Frame();
        }
        return renderer_.GetFrameCount() - before;
    }

    ManualClock clock_;
    Clock* previousClock_ = nullptr;
    TarnView::Direct2D renderer_;
    TarnTest::Journal journal_;
    TarnTest::JournalMode* mode_ = nullptr;
};

// An application object whose flag the tests raise by hand.
class RunningManager : public Tarn::EnvironmentManager
{
public:
    // Raises the running flag without entering Run, so a test can watch the dispatchers lower it.
    RunningManager() : EnvironmentManager("Test", "") { running_.exchange(1); }
    bool Constructer() override { return true; }
    void Process() override {}
    void Destructer() override {}
};

// Init stores a valid rate before it fails for want of a window, so the period changes although
// the result is false. A rate of 0 is turned down earlier and leaves 1/30 in place.
TEST_F(FrameLoop, PeriodFollowsTheFrameRate)
{
    EXPECT_FLOAT_EQ(renderer_.GetPeriod(), kPeriod);
    EXPECT_FALSE(renderer_.Init("Test", 30.0f)) << "no main window to draw into";
    EXPECT_FLOAT_EQ(renderer_.GetPeriod(), 1.0f / 30.0f);
    EXPECT_FALSE(renderer_.Init("Test", 0.0f));
    EXPECT_FLOAT_EQ(renderer_.GetPeriod(), 1.0f / 30.0f) << "a rate that is not positive is refused";
}

TEST_F(FrameLoop, SixtyFramesPerSecondWhateverThePassRate)
{
    // 990 ms hold 59.4 periods. A frame runs as soon as the accumulator is above zero and then
    // takes a full period off it, so the started sixtieth period already has its frame.
    EXPECT_EQ(FramesOver(990, 1000), 60u) << "fast passes: one frame every 1/60 s";
    EXPECT_EQ(FramesOver(10, 100000), 10u) << "slow passes: at most one frame each";
}

TEST_F(FrameLoop, BacklogIsWorkedOffOneFramePerPassWithTheFixedPeriod)
{
    FramesOver(1, 16667);
    // Drops the entries of the warm-up frame, so the count at the end covers the stall alone.
    mode_->frameTimes.clear();

    clock_.AdvanceMilliseconds(95); // a stall
    renderer_.Frame();
    EXPECT_NEAR(renderer_.GetAccumulator(), 0.095 - kPeriod, 0.001);
    // 95 ms is 5.7 periods, which makes six frames in all. One ran in the pass above and five
    // follow without the clock moving; the last takes the accumulator below zero, so the other
    // five passes draw nothing.
    EXPECT_EQ(FramesOver(10, 0), 5u);
    EXPECT_LE(renderer_.GetAccumulator(), 0.0f);
    for (float frameTime : mode_->frameTimes)
    {
        EXPECT_FLOAT_EQ(frameTime, kPeriod);
    }
    EXPECT_EQ(mode_->frameTimes.size(), 3u * 6u); // update, draw and sprites of six frames
}

TEST_F(FrameLoop, AtMostOneMessagePerPass)
{
    constexpr unsigned kCounted = WM_APP + 201;
    int seen = 0;
    Tarn::WindowUtil::AddDispatcher(kCounted,
                                    [&](Tarn::WindowHandle, unsigned, long)
                                    {
                                        ++seen;
                                        return true;
                                    });
    for (int i = 0; i < 3; ++i)
    {
        PostMessage(nullptr, kCounted, 0, 0);
    }
    // The three messages are already queued, yet each pass takes a single one, so a full queue
    // cannot hold up the frames.
    renderer_.Frame();
    EXPECT_EQ(seen, 1);
    renderer_.Frame();
    renderer_.Frame();
    EXPECT_EQ(seen, 3);
}

// This renderer has no device, so no frame presents anything: the screen counts as still.
TEST_F(FrameLoop, OnAStillScreenTheLoopSleepsAFrameLongerUntilAMessageComes)
{
    constexpr uint32_t kStill = TarnView::DirectX::STILL_FRAMES;
    // Stops one frame short of the limit, to check both sides of the threshold.
    FramesOver(kStill - 1, 16667);
    // Restarting the timer gives each wait a known starting point; otherwise time left in the
    // accumulator would be part of the answer.
    renderer_.ResetFrameTimer();
    EXPECT_EQ(renderer_.IdleWaitMs(), 0u) << "not still yet: until the next frame, due now";
    FramesOver(1, 16667);
    renderer_.ResetFrameTimer();
    // One period is 16.67 ms, rounded up to whole milliseconds.
    EXPECT_EQ(renderer_.IdleWaitMs(), 17u) << "still: one frame period longer";

    clock_.AdvanceMicroseconds(2 * 16667);
    renderer_.Frame();
    EXPECT_EQ(renderer_.IdleWaitMs(), 0u) << "the frame slept through is owed and runs at once";

    // Nothing in these tests handles this number, which shows that a message ends the stillness
    // even when no dispatcher takes it.
    PostMessage(nullptr, WM_APP + 203, 0, 0);
    renderer_.Frame();
    renderer_.ResetFrameTimer();
    EXPECT_EQ(renderer_.IdleWaitMs(), 0u) << "a message ends the stillness";
}

TEST_F(FrameLoop, UnhandledKeyIsTranslatedIntoItsCharacter)
{
    PostMessage(nullptr, WM_KEYDOWN, 'A', 0);
    renderer_.Frame();
    EXPECT_TRUE(Tarn::KeyState::IsDown('A'));
    Message next;
    // Translation puts the character into the queue instead of delivering it in the same pass, so
    // it can be taken here before the next Frame. It is a lower-case letter because Shift is not
    // down.
    ASSERT_TRUE(TakeMessage(next));
    EXPECT_EQ(next.message, WM_CHAR);
    EXPECT_EQ(next.wParam, uintptr_t{'a'});
    PostMessage(nullptr, WM_KEYUP, 'A', 0);
    renderer_.Frame();
    EXPECT_FALSE(Tarn::KeyState::IsDown('A'));
}

TEST_F(FrameLoop, CloseCommandQuitsAndTheQuitMessageStopsTheLoop)
{
    RunningManager manager;
    // The low four bits of a system command are reserved for Windows, so both values mean close:
    // 0xF063 with those bits cleared is 0xF060.
    for (unsigned command : {0xF060u, 0xF063u})
    {
        ClearMessages();
        manager.Run(); // the flag back up (no environment to run)
        PostMessage(nullptr, WM_SYSCOMMAND, command, 0);
        renderer_.Frame();
        EXPECT_TRUE(manager.IsRunning()) << "the quit message is taken by a later pass";
        renderer_.Frame();
        EXPECT_FALSE(manager.IsRunning()) << std::hex << command;
    }
}

TEST_F(FrameLoop, OtherSystemCommandsAreNotHandled)
{
    RunningManager manager;
    // Dispatched directly, past the queue, so any message found afterwards would have been posted
    // by the dispatcher itself.
    EXPECT_FALSE(Tarn::WindowUtil::Dispatch(WM_SYSCOMMAND, nullptr, 0xF020, 0)); // minimise
    Message message;
    EXPECT_FALSE(TakeMessage(message));
    EXPECT_TRUE(manager.IsRunning());
}

// Unlike the close command, destroying lowers the flag inside the dispatcher, with no quit message
// and no later pass.
TEST_F(FrameLoop, DestroyStopsTheLoop)
{
    RunningManager manager;
    EXPECT_TRUE(Tarn::WindowUtil::Dispatch(WM_DESTROY, nullptr, 0, 0));
    EXPECT_FALSE(manager.IsRunning());
}

TEST_F(FrameLoop, FramesRunWithoutACurrentMode)
{
    TarnView::Direct2D bare;
    // Only starts the timer. The 20 ms that follow exceed one period, so the second pass draws the
    // single frame counted, even with no mode registered.
    bare.Frame();
    clock_.AdvanceMilliseconds(20);
    bare.Frame();
    EXPECT_EQ(bare.GetFrameCount(), 1u);
}

// On real time the loop sleeps until the next frame is due; a message another thread posts during
// that sleep is handled at once. One frame a minute, so that a sleep the post did not cut short
// shows plainly, whatever the machine's load.
TEST(FrameLoopOnRealTime, AMessagePostedDuringTheWaitIsHandledLongBeforeTheNextFrame)
{
    ClearMessages();
    TarnView::Direct2D renderer;
    TarnTest::Journal journal;
    renderer.GetModeManager()->Register(std::make_unique<TarnTest::JournalMode>(0, &renderer, journal));
    renderer.GetModeManager()->Active(0);
    renderer.Init("Test", 1.0f / 60.0f); // no window to draw into: only the rate is kept
    renderer.Release();
    // The timing check below means something only if the period really is a minute, so the test
    // stops here otherwise.
    ASSERT_FLOAT_EQ(renderer.GetPeriod(), 60.0f);

    using Clock = std::chrono::steady_clock;
    constexpr unsigned kPosted = WM_APP + 202;
    // The zero time point stands for "not handled yet"; the loop below and the assertion after it
    // both rely on that.
    Clock::time_point handledAt{};
    Tarn::WindowUtil::AddDispatcher(kPosted,
                                    [&](Tarn::WindowHandle, unsigned, long)
                                    {
                                        handledAt = Clock::now();
                                        return true;
                                    });
    bool posterSawTheWait = false;
    Clock::time_point postedAt{};
    std::thread poster(
        [&]
        {
            posterSawTheWait = TarnTest::WaitUntilMainThreadSleeps();
            // Stamped before the post, so the measured delay includes the whole wake-up.
            postedAt = Clock::now();
            PostMessage(nullptr, kPosted, 0, 0);
        });
    // Early passes may start the timer or draw the first frame, so several are allowed; the limit
    // keeps a lost message from looping for ever.
    for (int pass = 0; pass < 8 && handledAt == Clock::time_point{}; ++pass)
    {
        renderer.Frame();
    }
    // Joining comes before posterSawTheWait and postedAt are read, since the other thread writes
    // both without a lock.
    poster.join();
    ClearMessages();

    EXPECT_TRUE(posterSawTheWait);
    ASSERT_NE(handledAt, Clock::time_point{});
    // Half the period: a sleep that ran its full minute would be well over this limit.
    EXPECT_LT(handledAt - postedAt, std::chrono::seconds(30)) << "the post ended the sleep";
    EXPECT_EQ(renderer.GetFrameCount(), 1u) << "the first frame, and no second one yet";
}

// A clock without a high-resolution counter: the timer falls back on the tick count.
class TickOnlyClock : public Clock
{
public:
    LocalTime Now() const override { return {}; }
    int64_t CalendarSeconds() const override { return 0; }
    uint32_t TickCount() const override { return tick; }
    int64_t Counter() const override { return 0; }
    // A frequency of zero is what marks the counter as unavailable and sends the timer to
    // TickCount.
    int64_t CounterFrequency() const override { return 0; }
    uint32_t tick = 0;
};

TEST(FrameTimer, TickCountPathStartsNearZeroAndSurvivesTheWrap)
{
    TickOnlyClock clock;
    // As a float, 4000000 seconds has steps of 0.25 s, so a 20 ms difference would vanish. The
    // ticks have to be subtracted as integers before they become seconds.
    clock.tick = 4000000000u; // long after system start
    Clock* previous = SetClock(&clock);
    const float rate = 60.0f;
    TarnView::FrameTimer timer(rate);
    EXPECT_FLOAT_EQ(timer.Elapsed(), 0.0f);
    clock.tick += 20;
    EXPECT_NEAR(timer.Elapsed(), 0.020f, 1e-6f);
    clock.tick = 0xFFFFFFF0u;
    // Called only to move the timer's reference to just before the wrap, since each call measures
    // from the previous one.
    timer.Elapsed();
    // Unsigned subtraction wraps too: 0x10 - 0xFFFFFFF0 is 0x20, which is 32 ms.
    clock.tick = 0x10u; // wrapped
    EXPECT_NEAR(timer.Elapsed(), 0.032f, 1e-6f);
    // The clock is a local object, so the global pointer must be put back before the test returns.
    SetClock(previous);
}

} // namespace
