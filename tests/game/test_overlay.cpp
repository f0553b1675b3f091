// The diagnostics overlay without a window: F3 toggles it once per press, and its lines count the
// log records of the last second, show the last five error and alarm lines in red, and end with
// the last check of the game's files.
#include "game/DiagnosticsOverlay.h"

#include "core/KeyState.h"
#include "core/Log.h"
#include "game/LiveReload.h"
#include "platform/system/System.h"
#include "support/TempPath.h"
#include "view/Direct2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using OV::DiagnosticsOverlay;

// Runs the overlay on a manual clock, so time passes only when a test advances it.
class OverlayTest : public ::testing::Test
{
protected:
    // The key state and the clock outlive the test. The body runs before the members are
    // destroyed, so the old clock is back in place before clock_ goes away.
    ~OverlayTest() override
    {
        Tarn::KeyState::Reset();
        Platform::SetClock(previousClock_);
    }

    // Builds the lines anew on each call and keeps those of one colour in their order, which lets
    // a test look at alerts and plain lines separately.
    std::vector<std::string> Texts(uint32_t color)
    {
        std::vector<std::string> texts;
        for (const DiagnosticsOverlay::Line& line : overlay_.Lines(renderer_, reload_))
        {
            if (line.color == color)
                texts.push_back(line.text);
        }
        return texts;
    }

    Platform::ManualClock clock_;
    // SetClock returns the clock it replaces. This member must stay below clock_, whose address it
    // installs, and above the others, so that they are built with the manual clock already
    // running.
    Platform::Clock* previousClock_ = Platform::SetClock(&clock_);
    TarnView::Direct2D renderer_;
    OV::LiveReload reload_;
    DiagnosticsOverlay overlay_;
};

TEST_F(OverlayTest, F3TogglesItOncePerPress)
{
    struct Pass
    {
        bool down;
        bool shown;
    };
    // The passes trace two presses: up, pressed (shown), held (still shown), released (still
    // shown), pressed again (hidden), released (still hidden). Only the change from up to down
    // toggles.
    const Pass passes[] = {{false, false}, {true, true},  {true, true},
                           {false, true},  {true, false}, {false, false}};
    for (const Pass& pass : passes)
    {
        if (pass.down)
            Tarn::KeyState::SetDown(DiagnosticsOverlay::TOGGLE_KEY);
        else
            Tarn::KeyState::SetUp(DiagnosticsOverlay::TOGGLE_KEY);
        overlay_.Observe(renderer_);
        EXPECT_EQ(overlay_.IsShown(), pass.shown);
    }
}

TEST_F(OverlayTest, TheLastFiveErrorAndAlarmLinesAreRedAndEveryRecordCountsForASecond)
{
    Tarn::LogInfo("%s", "quiet");
    for (int i = 1; i <= 6; ++i)
        Tarn::LogError("%s %d", "broken", i);
    Tarn::LogAlarm("%s", "odd");

    // Seven records are alerts, six errors and one alarm. The oldest two, broken 1 and broken 2,
    // drop out, and the rest stay oldest first.
    EXPECT_EQ(Texts(DiagnosticsOverlay::ALERT_COLOR),
              (std::vector<std::string>{"broken 3", "broken 4", "broken 5", "broken 6", "odd"}));
    const std::vector<std::string> plain = Texts(DiagnosticsOverlay::TEXT_COLOR);
    // An ASSERT, because the indexes up to 6 below would read past the end of a shorter list.
    ASSERT_EQ(plain.size(), 7u);
    EXPECT_EQ(plain[0], "FPS 0") << "no frame has run";
    EXPECT_EQ(plain[3], "Draw calls 0");
    // One info, six errors and one alarm make 8; the count includes records that are not shown as
    // lines.
    EXPECT_EQ(plain[5], "Log records/s 8");
    EXPECT_EQ(plain[6], "Sounds playing 0");

    // All eight records were logged at the same manual time, so after exactly one second they
    // leave the count together.
    clock_.AdvanceMicroseconds(1000 * 1000);
    EXPECT_EQ(Texts(DiagnosticsOverlay::TEXT_COLOR)[5], "Log records/s 0") << "a second later";
    EXPECT_EQ(Texts(DiagnosticsOverlay::ALERT_COLOR).size(), 5u) << "the lines stay until newer ones come";
}

// The check runs in the game's folder: the shipped files pass, an empty folder lacks every table.
TEST_F(OverlayTest, TheLastCheckEndsTheLinesInRedWithItsFirstProblemWhenItFoundOne)
{
    EXPECT_EQ(overlay_.Lines(renderer_, reload_).back().text, "Sounds playing 0") << "no check has run";
    // The working directory belongs to the whole process and Check looks for the files there, so
    // it is saved here and restored before the first check that could end the test.
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path empty = TarnTest::TempPath("check-empty");
    std::filesystem::create_directories(empty);

    std::filesystem::current_path(TARN_RUN_DIR);
    reload_.Check();
    // The lines are copied now, because the next Check replaces the result they are built from.
    const std::vector<DiagnosticsOverlay::Line> clean = overlay_.Lines(renderer_, reload_);
    std::filesystem::current_path(empty);
    reload_.Check();
    const std::vector<DiagnosticsOverlay::Line> broken = overlay_.Lines(renderer_, reload_);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(empty);

    EXPECT_TRUE(clean.back().text.starts_with("Check: ")) << clean.back().text;
    EXPECT_TRUE(clean.back().text.ends_with(" files checked, no problems")) << clean.back().text;
    EXPECT_EQ(clean.back().color, DiagnosticsOverlay::TEXT_COLOR);
    ASSERT_GE(broken.size(), 2u);
    // A failed check adds two lines, the summary and then its first problem, so the summary is
    // second from the end. The size check above keeps this index in range.
    const DiagnosticsOverlay::Line& summary = broken[broken.size() - 2];
    EXPECT_TRUE(summary.text.starts_with("Check: ")) << summary.text;
    EXPECT_NE(summary.text.find(" error"), std::string::npos) << summary.text;
    EXPECT_EQ(summary.color, DiagnosticsOverlay::ALERT_COLOR);
    // The problem is stored as UTF-8 while the overlay's lines hold ANSI text, so it is converted
    // before comparing.
    EXPECT_EQ(broken.back().text, Platform::Utf8ToAnsi(reload_.LastCheck().firstProblem));
    EXPECT_TRUE(broken.back().text.starts_with("XML/")) << broken.back().text;
    EXPECT_EQ(broken.back().color, DiagnosticsOverlay::ALERT_COLOR);
}

} // namespace
