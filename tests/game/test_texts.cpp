// The game's texts in cp949, the stats line, and the opening's reveal clock.
#include "game/Character.h"
#include "game/GameTexts.h"
#include "game/OpeningMode.h"
#include "game/SettingMode.h"

#include "core/KeyState.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// Checks that text sizes and the stats line stay byte-exact, then steps a reveal driven by a
// hand-moved clock. The fixture swaps that clock in before each test, and the process-wide opening
// state is reset on both sides so tests don't see each other's progress. Time moves only through
// AdvanceMilliseconds, and the shown count is read after an Update has seen the new time.
TEST(GameTexts, KeepTheirByteCountsInCp949)
{
    EXPECT_EQ(OV::OpeningPrompt().size(), 45u);
    EXPECT_EQ(OV::SettingTitle().size(), 42u);
    EXPECT_EQ(OV::SettingInstruction().size(), 78u);
    EXPECT_EQ(OV::SettingListHeading().size(), 18u);
    EXPECT_EQ(Platform::ConvertCodePage(949, Platform::CP_UTF8_CODEPAGE, OV::SettingListHeading()).text,
              "선택된 캐릭터 목록");
}

TEST(GameTexts, TheStoryHasItsBlankLinesWhereTheyBelong)
{
    const auto& lines = OV::StoryLines();
    const std::set<size_t> blank = {3, 5, 8, 10, 12, 14, 16, 18, 20};
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i].empty(), blank.count(i) == 1) << "line " << i;
    }
    EXPECT_EQ(lines[13].size(), 43u);
}

TEST(SettingMode, TheStatsLineShowsClassTribeAndEightStatsWithoutDex)
{
    OV::Character character(nullptr);
    character.SetClassName("A");
    character.SetTribe({1, "B"});
    character.SetStats({1, 1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(OV::SettingMode::StatsLine(character),
              "Class: A Tribe: B Hp:1 Agi:1 Luck:1 Str:1 Phy:1 Int:1 Wis:1 Speed:1");

    // Nine different values expose a swapped pair, which the all-ones case can't: the setter's
    // order is not the printed order, and a stray 99 would betray Dex.
    character.SetStats({/*Hp*/ 100, /*Speed*/ 2, /*Str*/ 3, /*Dex*/ 99, /*Agi*/ 5, /*Phy*/ 6, /*Int*/ 7,
                        /*Wis*/ 8, /*Luck*/ 9});
    EXPECT_EQ(OV::SettingMode::StatsLine(character),
              "Class: A Tribe: B Hp:100 Agi:5 Luck:9 Str:3 Phy:6 Int:7 Wis:8 Speed:2");
}

class OpeningClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is a member of the fixture, so the previous one must be put back before the
        // fixture is destroyed.
        previous_ = Platform::SetClock(&clock_);
        Tarn::KeyState::Reset();
        OV::OpeningMode::ResetProcessState();
    }
    void TearDown() override
    {
        Platform::SetClock(previous_);
        OV::OpeningMode::ResetProcessState();
    }

    Platform::ManualClock clock_;
    Platform::Clock* previous_ = nullptr;
    OV::OpeningMode mode_{nullptr};
};

TEST_F(OpeningClock, RevealsOneLineASecondWithItsBlankLine)
{
    // The first Update starts the count; the second is measured from here, not from construction.
    mode_.Update(0);
    clock_.AdvanceMilliseconds(999);
    mode_.Update(0);
    EXPECT_EQ(mode_.GetShownCount(), 0);
    clock_.AdvanceMilliseconds(1);
    mode_.Update(0);
    EXPECT_EQ(mode_.GetShownCount(), 1);
    for (int step = 2; step <= 3; ++step)
    {
        clock_.AdvanceMilliseconds(1000);
        mode_.Update(0);
    }
    EXPECT_EQ(mode_.GetShownCount(), 4) << "line 3 is blank and comes with line 2";
    for (int step = 4; step <= 20; ++step)
    {
        clock_.AdvanceMilliseconds(1000);
        mode_.Update(0);
    }
    // Thirteen lines have text and nine are blank, so step 13 already reaches 22; the steps after
    // it must add nothing.
    EXPECT_EQ(mode_.GetShownCount(), 22);
}

TEST_F(OpeningClock, ATickCountWrapBetweenTwoStepsStillCountsOneSecond)
{
    clock_.AdvanceMilliseconds(0xFFFFFFFFll - 499); // 500 ms before the 32-bit tick count wraps
    mode_.Update(0);
    clock_.AdvanceMilliseconds(999);
    mode_.Update(0);
    EXPECT_EQ(mode_.GetShownCount(), 0);
    // The start tick is 4294966796 and the tick now is 500; their unsigned 32-bit difference is
    // still 1000.
    clock_.AdvanceMilliseconds(1);
    ASSERT_LT(Platform::GetTickCount(), 1000u) << "wrapped";
    mode_.Update(0);
    EXPECT_EQ(mode_.GetShownCount(), 1);
}

} // namespace
