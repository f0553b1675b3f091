// The game's entry driven in-process on the dummy video driver: it opens its window, runs its
// loop at a fixed period, takes the close box, runs Destructer once and returns 0.
#include "core/EnvironmentManager.h"
#include "core/WindowUtil.h"
#include "game/Entry.h"
#include "game/Main.h"
#include "platform/system/System.h"
#include "platform/window/Messages.h"
#include "platform/window/SimulatedInput.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Runs the game's whole life in a single OlvaneEntry call, so whatever must happen during the run
// is done from a message source callback. The callback moves a manual clock, watches the frame
// count, samples the window and then presses the close box. The checks follow once the entry has
// returned, using those samples, the captured log and the global environment pointer. The fixture
// swaps process-wide platform state and puts it back for the next test.
const std::string kStart = "Main::Constructer Start Olvane Success";
const std::string kDestructer = "Main::Destructer Olvane";
const std::string kComplete = "Tarn::EnvironmentManager::~EnvironmentManager Complete";

class Entry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::SetHeadless(true);
        previousClock_ = Platform::SetClock(&clock_);
        Platform::ClearMessages();
    }
    void TearDown() override
    {
        // The callback refers to locals of the test body, which are gone by now, so it must be
        // dropped before anything can call it again.
        Platform::SetMessageSource({});
        Platform::UnregisterClass("Olvane");
        Platform::SetClock(previousClock_);
        Platform::SetHeadless(false);
        Platform::ClearMessages();
    }

    static Main* Game() { return static_cast<Main*>(Tarn::EnvironmentManager::GetInstance()); }

    size_t Position(const std::string& text) const
    {
        // A missing text yields the list's size, so an order check alone would pass with the later
        // line absent; the exact counts make the test fail in that case.
        const std::vector<std::string> texts = log_.Messages();
        return static_cast<size_t>(std::find(texts.begin(), texts.end(), text) - texts.begin());
    }

    Platform::ManualClock clock_;
    Platform::Clock* previousClock_ = nullptr;
    TarnTest::LogCapture log_;
};

TEST_F(Entry, RunsAtTheFixedRateUntilTheCloseBoxAndEndsCleanly)
{
    Platform::NativeWindowInfo window;
    int currentMode = -1;
    uint64_t framesAtClose = 0;
    bool closed = false;
    // Every pass that finds no message moves time on by one frame period.
    Platform::SetMessageSource(
        [&]
        {
            clock_.AdvanceMicroseconds(16667);
            Main* game = Game();
            // Early passes may find no game yet, and passes after the click must not overwrite the
            // samples, so both are ruled out before the frame count is read.
            if (closed || !game || game->GetRenderer().GetFrameCount() < 30)
            {
                return;
            }
            Platform::GetNativeWindowInfo(Tarn::WindowUtil::GetMainWindow(), window);
            currentMode = game->GetRenderer().GetModeManager()->GetCurrent()->GetNumber();
            // A loop that drew several frames in one pass could jump past 30, which the exact
            // comparison below would show.
            framesAtClose = game->GetRenderer().GetFrameCount();
            closed = Platform::SimulateCloseBox(Tarn::WindowUtil::GetMainWindow());
        });

    EXPECT_EQ(OlvaneEntry(""), 0);

    ASSERT_TRUE(closed);
    EXPECT_EQ(framesAtClose, 30u) << "one frame per period";
    EXPECT_EQ(window.clientWidth, 1024);
    EXPECT_EQ(window.clientHeight, 768);
    EXPECT_EQ(window.titleUtf8, "Olvane");
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(currentMode, 0);

    EXPECT_EQ(log_.CountExact(kStart), 1u);
    EXPECT_EQ(log_.CountExact(kDestructer), 1u);
    EXPECT_EQ(log_.CountExact(kComplete), 1u);
    EXPECT_LT(Position(kStart), Position(kDestructer));
    EXPECT_LT(Position(kDestructer), Position(kComplete));
    EXPECT_EQ(Tarn::EnvironmentManager::GetInstance(), nullptr);
    EXPECT_FALSE(Platform::IsWindow(Tarn::WindowUtil::GetMainWindow())) << "the renderer released the window";
}

TEST_F(Entry, FailsQuietlyWhenTheWindowClassCannotBeRegistered)
{
    // Holding the name beforehand makes the entry's own registration fail; TearDown gives it up
    // again.
    ASSERT_TRUE(Tarn::WindowUtil::RegisterWindowClass(0, "Olvane")); // taken already
    EXPECT_EQ(OlvaneEntry("/anything"), kStartFailed) << "a failed start is no success";
    EXPECT_TRUE(log_.Lines().empty());
    EXPECT_EQ(Tarn::EnvironmentManager::GetInstance(), nullptr);
}

} // namespace
