// The frame savings (the map drawn once into a texture, unchanged frames neither drawn nor presented)
// must not change a single pixel: every script is played with them switched off (TARN_DRAW_CACHE=off,
// the plain drawing path) and on, and each screenshot is compared byte for byte.
#include "ReplayRun.h"

#include "platform/render/ImageFile.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const std::string TO_THE_MAP =
    "key down RETURN\nwait 1\nkey down SPACE\nwait 6\nkey up SPACE\nkey up RETURN\n";

struct Script
{
    const char* name;
    std::string text;
    std::vector<std::string> shots;
};

std::string DemoScript()
{
    return E2E::ReadAll(fs::path(OLVANE_CONTENT_DIR) / "demo.replay");
}

// The tile sheet with its colours turned round, as a game maker's edit of it.
void SaveEditedTileSheet(const fs::path& game)
{
    Platform::ArgbImage sheet;
    ASSERT_TRUE(
        Platform::LoadArgbImage(Platform::FromOsPath((game / "Map" / "Tile.png").string()), 0, sheet));
    for (uint32_t& texel : sheet.pixels)
        texel = (texel & 0xFF000000u) | (texel & 0xFFu) << 16 | (texel & 0xFF00u) | (texel >> 16 & 0xFFu);
    ASSERT_TRUE(Platform::SavePng(Platform::FromOsPath((game / "Map" / "Edited.png").string()), sheet));
}

// The opening's fading prompt, the card screen held still, the map at both ends of its scroll with
// the hero standing and after the overlay was shown, and a new tile picture loaded into the running
// game. The overlay itself is not compared: its draw-call line tells the two paths apart.
std::vector<Script> Scripts()
{
    return {
        {"demo",
         DemoScript(),
         {"1-opening-5s.png", "2-opening.png", "3-cards.png", "4-map.png", "5-map-scrolled.png"}},
        {"opening fading",
         "wait 3\nscreenshot fade-a.png\nwait 1\nscreenshot fade-b.png\nwait 70\nscreenshot fade-c.png\n",
         {"fade-a.png", "fade-b.png", "fade-c.png"}},
        {"cards held still",
         "key down RETURN\nwait 1\nkey up RETURN\nwait 5\nkey down SPACE\nwait 1\nkey up SPACE\nwait 40\n"
         "screenshot still-a.png\nwait 90\nscreenshot still-b.png\n",
         {"still-a.png", "still-b.png"}},
        {"map edges",
         TO_THE_MAP + "key down LEFT\nkey down UP\nwait 90\nkey up LEFT\nkey up UP\nwait 30\n"
                      "screenshot corner.png\nkey down RIGHT\nkey down DOWN\nwait 700\nkey up RIGHT\n"
                      "key up DOWN\nwait 1\nscreenshot far.png\nwait 60\nscreenshot far-still.png\n"
                      "overlay on\nwait 1\noverlay off\nwait 1\nscreenshot after.png\n",
         {"corner.png", "far.png", "far-still.png", "after.png"}},
        {"tile reloaded",
         TO_THE_MAP + "key down RIGHT\nwait 40\nkey up RIGHT\nwait 5\nscreenshot old-tile.png\n"
                      "replace Map/Tile.png Map/Edited.png\nreload\nwait 1\nscreenshot new-tile.png\n"
                      "wait 30\nscreenshot new-tile-still.png\n",
         {"old-tile.png", "new-tile.png", "new-tile-still.png"}},
    };
}

class FrameSavings : public ::testing::TestWithParam<size_t>
{
protected:
    // The screenshots of the script played from a fresh copy of the runtime folder (a script may
    // change the game's files), with the savings switched on or off.
    std::vector<std::string> Shots(const Script& script, bool savings)
    {
        const std::string label = savings ? "on" : "off";
        const fs::path game = scratch_.Root() / ("game-" + label);
        const fs::path out = scratch_.Root() / ("out-" + label);
        E2E::CopyRunFolder(fs::path(OLVANE_REPLAY_PATH).parent_path(), game);
        SaveEditedTileSheet(game);
        if (savings)
            unsetenv("TARN_DRAW_CACHE");
        else
            setenv("TARN_DRAW_CACHE", "off", 1);
        const E2E::ReplayResult result = E2E::RunReplay(game / "olvane-replay", script.text, out);
        unsetenv("TARN_DRAW_CACHE");
        EXPECT_EQ(result.status, 0) << label << ": " << result.errors;
        std::vector<std::string> shots;
        for (const std::string& shot : script.shots)
        {
            shots.push_back(E2E::ReadAll(out / shot));
            EXPECT_FALSE(shots.back().empty()) << label << ": " << shot << " was not written";
        }
        return shots;
    }

    E2E::Scratch scratch_{"frames-" + std::to_string(GetParam())};
};

TEST_P(FrameSavings, ScreenshotsAreByteIdenticalWithAndWithoutThem)
{
    const Script script = Scripts()[GetParam()];
    SCOPED_TRACE(script.name);
    const std::vector<std::string> plain = Shots(script, false);
    const std::vector<std::string> saved = Shots(script, true);
    ASSERT_EQ(plain.size(), saved.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_TRUE(plain[i] == saved[i]) << script.shots[i] << " differs";
}

INSTANTIATE_TEST_SUITE_P(Scripts, FrameSavings, ::testing::Range<size_t>(0, Scripts().size()),
                         [](const ::testing::TestParamInfo<size_t>& info)
                         {
                             std::string name = Scripts()[info.param].name;
                             for (char& c : name)
                                 c = c == ' ' ? '_' : c;
                             return name;
                         });

// The tile reload must be seen at all, or the comparison above would prove nothing about it.
TEST(FrameSavingsFixture, TheReloadedTileChangesThePicture)
{
    const Script script = Scripts()[4];
    E2E::Scratch scratch("frames-reload-check");
    E2E::CopyRunFolder(fs::path(OLVANE_REPLAY_PATH).parent_path(), scratch.Root() / "game");
    SaveEditedTileSheet(scratch.Root() / "game");
    const E2E::ReplayResult result =
        E2E::RunReplay(scratch.Root() / "game" / "olvane-replay", script.text, scratch.Root() / "out");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(E2E::ReadAll(scratch.Root() / "out" / "old-tile.png"),
              E2E::ReadAll(scratch.Root() / "out" / "new-tile.png"));
}

} // namespace

namespace
{

int64_t Presented(const E2E::State& state)
{
    return std::stoll(state.at("frames_presented"));
}

// A screen that shows nothing new is not presented again; one that moves or fades is, every frame.
TEST(UnchangedFrames, AStandingHeroAndAStillCardScreenAreNotPresentedAgainWhatMovesOrFadesIs)
{
    E2E::Scratch scratch("frames-presented");
    const E2E::ReplayResult result = E2E::RunReplay(
        OLVANE_REPLAY_PATH,
        "wait 10\nstate\nwait 20\nstate\n"                                         // the fading prompt
        "key down RETURN\nwait 1\nkey up RETURN\nwait 30\nstate\nwait 60\nstate\n" // the cards, still
        "key down SPACE\nwait 1\nkey up SPACE\nwait 1\nstate\n"                    // a card drawn
        "key down RETURN\nwait 1\nkey down SPACE\nwait 6\nkey up SPACE\nkey up RETURN\nwait 30\nstate\n"
        "wait 60\nstate\n"                                              // the hero stands
        "key down RIGHT\nwait 1\nstate\nwait 9\nstate\nkey up RIGHT\n", // and walks
        scratch.Root());
    ASSERT_EQ(result.status, 0) << result.errors;
    ASSERT_EQ(result.states.size(), 9u);
    const auto& s = result.states;
    EXPECT_EQ(s[0].at("mode"), "0");
    EXPECT_EQ(Presented(s[1]) - Presented(s[0]), 20) << "every frame of the fading prompt";
    EXPECT_EQ(s[2].at("mode"), "1");
    EXPECT_EQ(Presented(s[3]), Presented(s[2])) << "the still card screen";
    EXPECT_GT(Presented(s[4]), Presented(s[3])) << "a drawn card shows at once";
    EXPECT_EQ(s[5].at("mode"), "2");
    EXPECT_EQ(Presented(s[6]), Presented(s[5])) << "the map while the hero stands";
    EXPECT_EQ(s[6].at("hero_x"), s[5].at("hero_x"));
    EXPECT_EQ(Presented(s[7]) - Presented(s[6]), 1) << "the first step";
    EXPECT_NE(s[7].at("hero_x"), s[6].at("hero_x"));
    EXPECT_EQ(Presented(s[8]) - Presented(s[7]), 9) << "every frame of the walk";
}

} // namespace
