// What a player brings to the game, played by olvane-replay: a controller walks the hero as the
// arrow keys do, and a resized or full-screen window shows the same frames and is clicked where
// it is seen.
#include "ReplayRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using E2E::ReplayResult;

class PlayerReplay : public ::testing::Test
{
protected:
    ReplayResult Play(const std::string& script, const std::string& folder)
    {
        return E2E::RunReplay(OLVANE_REPLAY_PATH, script, scratch_.Root() / folder);
    }

    std::string Shot(const std::string& folder, const std::string& name) const
    {
        return E2E::ReadAll(scratch_.Root() / folder / name);
    }

    E2E::Scratch scratch_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

// From the opening to the map with a full party: Enter, then Space held for six frames.
const std::string kKeysToMap =
    "key down RETURN\nwait 1\nkey down SPACE\nwait 6\nkey up SPACE\nkey up RETURN\n";
const std::string kPadToMap = "pad down a\nwait 1\npad down x\nwait 6\npad up x\npad up a\n";

TEST_F(PlayerReplay, AControllerWalksTheHeroAsTheArrowKeysDo)
{
    struct Case
    {
        const char* name;
        std::string keys;
        std::string pad;
    };
    const std::string walk = "wait 30\nstate\n";
    const Case cases[] = {
        {"d-pad right", kKeysToMap + "key down RIGHT\n" + walk + "key up RIGHT\nwait 5\nstate\n",
         kPadToMap + "pad down dpright\n" + walk + "pad up dpright\nwait 5\nstate\n"},
        {"d-pad down and left", kKeysToMap + "key down DOWN\nwait 20\nkey up DOWN\nkey down LEFT\n" + walk,
         kPadToMap + "pad down dpdown\nwait 20\npad up dpdown\npad down dpleft\n" + walk},
        {"stick right then down",
         kKeysToMap + "key down RIGHT\nwait 12\nkey up RIGHT\nkey down DOWN\n" + walk,
         kPadToMap + "pad axis leftx 32767\nwait 12\npad axis leftx 0\npad axis lefty 20000\n" + walk},
        {"stick within the dead zone", kKeysToMap + walk,
         kPadToMap + "pad axis leftx 7000\npad axis lefty -7000\n" + walk},
        {"back as escape", kKeysToMap + "key down ESCAPE\nwait 2\nkey up ESCAPE\n" + walk,
         kPadToMap + "pad down back\nwait 2\npad up back\n" + walk},
        {"start as enter", kKeysToMap + "key down RIGHT\n" + walk,
         "pad down start\nwait 1\npad down x\nwait 6\npad up x\npad up start\npad down dpright\n" + walk},
    };
    for (const Case& c : cases)
    {
        const ReplayResult keys = Play(c.keys, "keys");
        const ReplayResult pad = Play(c.pad, "pad");
        ASSERT_EQ(keys.status, 0) << c.name << ": " << keys.errors;
        ASSERT_EQ(pad.status, 0) << c.name << ": " << pad.errors;
        ASSERT_FALSE(keys.states.empty());
        EXPECT_EQ(keys.states.front().at("mode"), "2") << c.name << ": the party is on the map";
        EXPECT_EQ(pad.states, keys.states) << c.name;
    }
}

TEST_F(PlayerReplay, TheKeysOfAControllerMoveTheHeroAtAll)
{
    // Guards the comparison above against two runs that both stand still.
    const ReplayResult still = Play(kPadToMap + "wait 30\nstate\n", "still");
    const ReplayResult moved = Play(kPadToMap + "pad down dpright\nwait 30\nstate\n", "moved");
    ASSERT_EQ(still.status, 0) << still.errors;
    ASSERT_EQ(moved.status, 0) << moved.errors;
    ASSERT_EQ(still.states.size(), 1u);
    ASSERT_EQ(moved.states.size(), 1u);
    EXPECT_NE(moved.states[0].at("hero_x"), still.states[0].at("hero_x"));
}

// A card drawn in the setting mode at (0, 60), 36 by 48; the game's point (32, 64) is on it.
const std::string kDrawOneCard =
    "key down RETURN\nwait 1\nkey up RETURN\nkey down SPACE\nwait 1\nkey up SPACE\nwait 1\n";

std::string ClickAt(int x, int y)
{
    return "mouse move " + std::to_string(x) + " " + std::to_string(y) +
           "\nwait 1\nmouse down left\nwait 1\nmouse up left\nwait 2\nstate\nscreenshot card.png\n";
}

TEST_F(PlayerReplay, AScaledWindowIsClickedWhereItIsSeenAndDrawsTheSameFrames)
{
    const ReplayResult plain = Play(kDrawOneCard + ClickAt(32, 64), "plain");
    ASSERT_EQ(plain.status, 0) << plain.errors;
    ASSERT_EQ(plain.states.size(), 1u);
    EXPECT_EQ(plain.states[0].at("drawn"), "1");
    EXPECT_EQ(plain.states[0].at("focused"), "1") << "the press focuses the card";
    const std::string plainShot = Shot("plain", "card.png");
    ASSERT_FALSE(plainShot.empty());

    struct Case
    {
        const char* window;
        int x; // where the game's (32, 64) is seen in that window
        int y;
    };
    const Case cases[] = {
        {"window 1920 1080", 240 + 45, 90}, // 45/32 of the game, bars of 240 left and right
        {"window 2048 1536", 64, 128},      {"window 800 600", 25, 50},
        {"window 800 800", 25, 100 + 50}, // bars of 100 above and below
        {"window fullscreen", 32, 64},    // the dummy display is the game's size
    };
    for (const Case& c : cases)
    {
        const ReplayResult scaled = Play(kDrawOneCard + c.window + "\n" + ClickAt(c.x, c.y), "scaled");
        ASSERT_EQ(scaled.status, 0) << c.window << ": " << scaled.errors;
        EXPECT_EQ(scaled.states, plain.states) << c.window;
        EXPECT_TRUE(Shot("scaled", "card.png") == plainShot) << c.window << ": the screenshot changed";
    }

    // On a bar the game sees a point left of its picture: nothing is hit.
    const ReplayResult bar = Play(kDrawOneCard + "window 1920 1080\n" + ClickAt(100, 90), "bar");
    ASSERT_EQ(bar.status, 0) << bar.errors;
    ASSERT_EQ(bar.states.size(), 1u);
    EXPECT_EQ(bar.states[0].at("cursor_x"), "-100");
    EXPECT_EQ(bar.states[0].at("cursor_y"), "64");
    EXPECT_EQ(bar.states[0].at("focused"), "-");
}

} // namespace
