// The mode manager: registration, activation, changes (same frame, same mode), failures with
// their log lines, and the enter and leave effects.
#include "support/LogCapture.h"
#include "view/ModeEffect.h"
#include "view/ModeJournal.h"
#include "view/ModeManager.h"

#include "platform/system/System.h"
#include "platform/window/Messages.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using TarnTest::Journal;
using TarnTest::JournalMode;

// Runs the renderer on a clock moved by hand, so the time between frames is exact. The modes write
// their calls into one shared journal, which lets a test compare the order across modes and
// effects.
class Modes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The earlier clock is kept because it is shared by the whole program and has to be put
        // back for the tests that follow.
        previousClock_ = Platform::SetClock(&clock_);
        Platform::ClearMessages();
        manager_ = renderer_.GetModeManager();
    }
    void TearDown() override
    {
        // Effects are local variables of the tests and no longer exist here, so the pointers to
        // them are dropped before anything else can use them.
        TarnView::SetEnterEffect(nullptr);
        TarnView::SetLeaveEffect(nullptr);
        // Must happen before the fixture is destroyed, as clock_ is a member and would leave a
        // dangling pointer behind.
        Platform::SetClock(previousClock_);
    }

    // The manager takes ownership, and the returned pointer is only for looking at the mode. If a
    // flag is given, it becomes true when the mode is destroyed, which is how the tests follow its
    // lifetime.
    JournalMode* Add(int32_t number, bool* deleted = nullptr)
    {
        auto mode = std::make_unique<JournalMode>(number, &renderer_, journal_, deleted);
        JournalMode* raw = mode.get();
        EXPECT_TRUE(manager_->Register(std::move(mode)));
        return raw;
    }

    // One frame of the renderer, a full period after the previous one.
    void RunFrame()
    {
        // A sixtieth of a second is 16666.67 microseconds. Rounding up makes the period complete;
        // 16666 would fall just short of it.
        clock_.AdvanceMicroseconds(16667);
        renderer_.Frame();
    }

    Platform::ManualClock clock_;
    Platform::Clock* previousClock_ = nullptr;
    TarnView::Direct2D renderer_;
    TarnView::ModeManager* manager_ = nullptr;
    Journal journal_;
};

TEST_F(Modes, RendererPublishesItsManager)
{
    // Constructing the renderer is enough to publish the manager; the fixture makes no call for
    // it.
    EXPECT_EQ(TarnView::GetModeManager(), manager_);
}

// Only the renderer whose manager is published takes it back: a second renderer's end must
// not leave the live one unable to change modes.
TEST(ModePublishing, DestroyingAnotherRendererKeepsTheLiveManagerPublished)
{
    // Made first, so the live renderer publishes its manager over this one's. They are then
    // destroyed out of order, the earlier one first.
    auto earlier = std::make_unique<TarnView::Direct2D>();
    Journal journal;
    {
        TarnView::Direct2D live;
        TarnView::ModeManager* manager = live.GetModeManager();
        ASSERT_EQ(TarnView::GetModeManager(), manager);
        ASSERT_TRUE(manager->Register(std::make_unique<JournalMode>(0, &live, journal)));
        ASSERT_TRUE(manager->Register(std::make_unique<JournalMode>(1, &live, journal)));
        ASSERT_TRUE(manager->Active(0));

        earlier.reset();
        EXPECT_EQ(TarnView::GetModeManager(), manager);
        // ChangeMode is given no manager and goes through the published one, so the journal proves
        // that the pointer still leads to the live modes.
        EXPECT_TRUE(TarnView::Mode::ChangeMode(1));
        EXPECT_EQ(journal, (Journal{"0:Enter", "0:Leave", "1:Enter"}));
    }
    // The earlier renderer is gone too, so there is no manager to go back to. Publishing the one
    // that was there before would leave a pointer to a destroyed object.
    EXPECT_EQ(TarnView::GetModeManager(), nullptr) << "the published manager's renderer takes it back";
}

// A renderer made after the live one (a tool's preview, a test's) publishes its own manager; at
// its end the live one's comes back.
TEST(ModePublishing, DestroyingARendererMadeAfterTheLiveOneGivesTheLiveManagerBack)
{
    Journal journal;
    TarnView::Direct2D live;
    TarnView::ModeManager* manager = live.GetModeManager();
    ASSERT_TRUE(manager->Register(std::make_unique<JournalMode>(0, &live, journal)));
    ASSERT_TRUE(manager->Register(std::make_unique<JournalMode>(1, &live, journal)));
    ASSERT_TRUE(manager->Active(0));
    {
        TarnView::Direct2D later;
        // While both exist, the newer renderer's manager is the published one, and ChangeMode
        // would reach its modes and not those of the live one.
        EXPECT_EQ(TarnView::GetModeManager(), later.GetModeManager());
    }
    EXPECT_EQ(TarnView::GetModeManager(), manager);
    EXPECT_TRUE(TarnView::Mode::ChangeMode(1));
    EXPECT_EQ(journal, (Journal{"0:Enter", "0:Leave", "1:Enter"}));
}

TEST(ModePublishing, ChangingModeWithoutALiveRendererSaysSo)
{
    // Holds only if each renderer made by the tests before this one has taken its manager back.
    ASSERT_EQ(TarnView::GetModeManager(), nullptr);
    TarnTest::LogCapture log;
    EXPECT_FALSE(TarnView::Mode::ChangeMode(3));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "TarnView::Mode::ChangeMode [3]: no renderer is live to change modes"}));
}

TEST_F(Modes, DuplicateNumberIsRefusedLoggedAndTheNewModeDeleted)
{
    TarnTest::LogCapture log;
    JournalMode* first = Add(4);
    bool secondDeleted = false;
    // Register takes the unique_ptr even when it refuses the mode, so the new mode is destroyed
    // within the call and the caller gets nothing back. The mode registered first keeps the
    // number.
    EXPECT_FALSE(manager_->Register(std::make_unique<JournalMode>(4, &renderer_, journal_, &secondDeleted)));
    EXPECT_TRUE(secondDeleted);
    EXPECT_EQ(manager_->Get(4), first);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"TarnView::ModeManager::Register not find [4]"}));
    EXPECT_EQ(log.Lines()[0].level, Tarn::LOG_ERROR);
    EXPECT_EQ(log.Lines()[0].category, "ERROR");
}

TEST_F(Modes, ActiveOfAnUnknownNumberLogsTwiceAndKeepsTheCurrentMode)
{
    JournalMode* zero = Add(0);
    ASSERT_TRUE(manager_->Active(0));
    TarnTest::LogCapture log;
    // Active looks the number up through Get, which logs a line of its own before Active adds the
    // second.
    EXPECT_FALSE(manager_->Active(9));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"TarnView::ModeManager::Get not find [9]",
                                                        "TarnView::ModeManager::Active not find [9]"}));
    EXPECT_EQ(manager_->GetCurrent(), zero);
}

TEST_F(Modes, ChangeToAnUnknownNumberLogsOnceAndChangesNothing)
{
    JournalMode* zero = Add(0);
    manager_->Active(0);
    journal_.clear();
    TarnTest::LogCapture log;
    // Unlike Active, Change logs a single line here. The current mode is not told to leave, since
    // the target is looked up before anything is changed.
    EXPECT_FALSE(manager_->Change(5));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"TarnView::ModeManager::Change not find [5]"}));
    EXPECT_EQ(manager_->GetCurrent(), zero);
    EXPECT_TRUE(journal_.empty());
}

TEST_F(Modes, ChangeToTheCurrentModeLeavesAndEntersIt)
{
    JournalMode* zero = Add(0);
    manager_->Active(0);
    journal_.clear();
    // A change to the same mode is not skipped, so a mode can be restarted this way.
    EXPECT_TRUE(TarnView::Mode::ChangeMode(0));
    EXPECT_EQ(journal_, (Journal{"0:Leave", "0:Enter"}));
    EXPECT_EQ(manager_->GetCurrent(), zero);
}

TEST_F(Modes, NothingIsDrivenBeforeTheFirstActivation)
{
    Add(0);
    manager_->Update(0.1f);
    manager_->Draw(0.1f);
    manager_->DrawSprites(0.1f);
    EXPECT_TRUE(journal_.empty());
    EXPECT_EQ(manager_->GetCurrent(), nullptr);
}

TEST_F(Modes, ChangeInsideUpdateTakesEffectInTheSameFrame)
{
    JournalMode* zero = Add(0);
    JournalMode* one = Add(1);
    manager_->Active(0);
    renderer_.Frame(); // starts the frame timer
    // The change is made from inside the mode's own Update. Leave and Enter run at once, nested in
    // that call, and mode 0 must stay valid because its Update still has to return.
    zero->onUpdate = [] { TarnView::Mode::ChangeMode(1); };
    journal_.clear();

    RunFrame();
    // "0:Update done" comes after "1:Enter" because the old Update finishes only once the change
    // is complete. Drawing then goes to mode 1 in the same frame.
    EXPECT_EQ(journal_,
              (Journal{"0:Update", "0:Leave", "1:Enter", "0:Update done", "1:Draw", "1:DrawSprites"}));
    EXPECT_EQ(manager_->GetCurrent(), one);
    for (float frameTime : one->frameTimes)
    {
        EXPECT_FLOAT_EQ(frameTime, 1.0f / 60.0f);
    }
}

TEST_F(Modes, ActivationResetsTheFrameAccumulator)
{
    Add(0);
    Add(1);
    manager_->Active(0);
    renderer_.Frame();
    clock_.AdvanceMilliseconds(100); // a stall, as while loading
    renderer_.Frame();
    // Makes sure that time is really left over from the stall; otherwise the check for zero below
    // would prove nothing.
    ASSERT_GT(renderer_.GetAccumulator(), 0.05f);
    // Without the reset, the new mode would start by catching up on time that passed before it was
    // active.
    manager_->Active(1);
    EXPECT_EQ(renderer_.GetAccumulator(), 0.0f);
}

TEST_F(Modes, RemovingTheCurrentModeKeepsItAliveUntilAnotherIsActive)
{
    bool deleted = false;
    JournalMode* zero = Add(0, &deleted);
    Add(1);
    manager_->Active(0);
    // Remove frees the number at once, so the second Remove no longer finds it, but the mode stays
    // alive as the current one. It is destroyed when mode 1 takes its place.
    EXPECT_TRUE(manager_->Remove(0));
    EXPECT_FALSE(deleted);
    manager_->Update(0.5f);
    EXPECT_EQ(journal_.back(), "0:Update");
    EXPECT_EQ(manager_->GetCurrent(), zero);

    TarnTest::LogCapture log;
    EXPECT_FALSE(manager_->Remove(0));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"TarnView::ModeManager::Get not find [0]"}));

    manager_->Active(1);
    EXPECT_TRUE(deleted);
}

// The hook is the one place a game runs work handed to its next frame, so it must run for
// whichever mode is current, after the widgets and before the mode, and only in frames that
// update a mode.
TEST_F(Modes, BeforeUpdateRunsAheadOfWhicheverModeIsUpdated)
{
    JournalMode* zero = Add(0);
    Add(1);
    manager_->SetBeforeUpdate([this] { journal_.push_back("hook"); });
    manager_->Update(0.1f);
    EXPECT_TRUE(journal_.empty()) << "no current mode, no hook";

    manager_->Active(0);
    // The change happens during the first Update. The hook has already run for that call and does
    // not run again for mode 1; its next run comes with the second Update.
    zero->onUpdate = [] { TarnView::Mode::ChangeMode(1); };
    journal_.clear();
    manager_->Update(0.1f);
    manager_->Update(0.1f);
    EXPECT_EQ(journal_,
              (Journal{"hook", "0:Update", "0:Leave", "1:Enter", "0:Update done", "hook", "1:Update"}));

    // Null takes the hook away, and updating goes on without it.
    manager_->SetBeforeUpdate(nullptr);
    journal_.clear();
    manager_->Update(0.1f);
    EXPECT_EQ(journal_, (Journal{"1:Update"}));
}

// An effect that plays for a number of frames and writes its steps into the journal.
class JournalEffect : public TarnView::ModeEffect
{
public:
    JournalEffect(Journal& journal, int frames) : journal_(journal), frames_(frames) {}
    // Writes nothing, so the journals show the drawing and rewinding of the effect but not its
    // steps.
    void Advance() override { ++played_; }
    void Draw() override { journal_.push_back("effect:Draw"); }
    bool IsPlaying() override { return played_ < frames_; }
    // Setting the count back makes the effect playable again. The journal line lets the tests see
    // that this happens before the mode enters or leaves.
    void Rewind() override
    {
        played_ = 0;
        journal_.push_back("effect:Rewind");
    }

private:
    Journal& journal_;
    int frames_;
    int played_ = 0;
};

TEST_F(Modes, EnterEffectHoldsTheModeUntilItHasPlayed)
{
    // Two steps are needed, so the first Draw leaves the effect playing and the second ends it.
    JournalEffect effect(journal_, 2);
    TarnView::SetEnterEffect(&effect);
    JournalMode* zero = Add(0);
    // With an enter effect set, Active makes the mode current but does not enter it yet. A frame
    // callback is present for as long as the effect plays.
    manager_->Active(0);
    EXPECT_TRUE(zero->IsInTransition());
    EXPECT_TRUE(zero->HasFrameCallback());

    manager_->Update(0.1f);
    manager_->Draw(0.1f);
    manager_->DrawSprites(0.1f);
    EXPECT_EQ(journal_, (Journal{"0:Draw", "effect:Draw"})) << "no update, no sprites while it plays";

    journal_.clear();
    manager_->Draw(0.1f);
    // The Draw that ends the effect still draws the mode and the effect, then rewinds and enters.
    // From then on Update and DrawSprites reach the mode again.
    EXPECT_EQ(journal_, (Journal{"0:Draw", "effect:Draw", "effect:Rewind", "0:Enter"}));
    EXPECT_FALSE(zero->IsInTransition());
    EXPECT_FALSE(zero->HasFrameCallback());

    journal_.clear();
    manager_->Update(0.1f);
    manager_->DrawSprites(0.1f);
    EXPECT_EQ(journal_, (Journal{"0:Update", "0:DrawSprites"}));
}

TEST_F(Modes, LeaveEffectLeavesAndActivatesTheNextModeWhenItEnds)
{
    Add(0);
    JournalMode* one = Add(1);
    manager_->Active(0);
    JournalEffect effect(journal_, 1);
    TarnView::SetLeaveEffect(&effect);
    journal_.clear();

    ASSERT_TRUE(manager_->Change(1));
    EXPECT_TRUE(journal_.empty()) << "nothing happens before the effect has played";
    // The target waits in the current mode as its next mode until the effect has ended.
    EXPECT_EQ(manager_->GetCurrent()->GetNextMode(), one);

    // With a single step to play, one Draw completes the whole change: the old mode leaves and the
    // next one enters before it returns.
    manager_->Draw(0.1f);
    EXPECT_EQ(journal_, (Journal{"0:Draw", "effect:Draw", "effect:Rewind", "0:Leave", "1:Enter"}));
    EXPECT_EQ(manager_->GetCurrent(), one);
}

TEST_F(Modes, BeforeUpdateWaitsWhileAnEffectHoldsTheMode)
{
    JournalEffect effect(journal_, 1);
    TarnView::SetEnterEffect(&effect);
    Add(0);
    manager_->SetBeforeUpdate([this] { journal_.push_back("hook"); });
    manager_->Active(0);
    // The hook is held back together with the mode's own update, so work handed to it waits until
    // the mode has entered.
    manager_->Update(0.1f);
    EXPECT_TRUE(journal_.empty());

    manager_->Draw(0.1f); // the effect ends
    journal_.clear();
    manager_->Update(0.1f);
    EXPECT_EQ(journal_, (Journal{"hook", "0:Update"}));
}

} // namespace
