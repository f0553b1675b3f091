// Live reload end to end: the replay tool saves game files over the running game's as an editor
// does, and its reload applies them: a new tile picture shows on the map, and a broken table keeps
// the game running on its old data with the reason and its place in the state line.
#include "ReplayRun.h"

#include "platform/render/ImageFile.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Enter stays down while Space is held, and both are released before the prefix ends, so no key is
// still pressed when the test's own commands begin. It ends in a newline, so commands can be
// appended to it directly.
const std::string TO_THE_MAP =
    "key down RETURN\nwait 1\nkey down SPACE\nwait 6\nkey up SPACE\nkey up RETURN\n";
// Whole 32-bit ARGB values with the alpha in the top byte, so 0xFF0000FF is opaque blue. Share
// compares all 32 bits, alpha included.
constexpr uint32_t BLUE = 0xFF0000FF;
constexpr uint32_t RED = 0xFFFF0000; // the overlay's error lines

// Each test plays in its own copy of the game's folder, because the scripts overwrite game files.
class LiveReload : public ::testing::Test
{
protected:
    LiveReload()
    {
        // game_ is declared below but is already built when this body runs. The whole folder of
        // the replay tool is copied, so Play can start the copy.
        E2E::CopyRunFolder(fs::path(OLVANE_REPLAY_PATH).parent_path(), game_.Root());
        // The edited files lie inside the game's folder because replace refuses sources outside
        // it.
        fs::create_directories(game_.Root() / "edits");
    }

    E2E::ReplayResult Play(const std::string& script)
    {
        // Screenshots land under out_, which is where Share looks for them.
        return E2E::RunReplay(game_.Root() / "olvane-replay", script, out_.Root());
    }

    // The share of the screenshot's pixels that are exactly that colour.
    double Share(const std::string& shot, uint32_t color)
    {
        Platform::ArgbImage image;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this method must
        // return one. A failed load still fails the test, whatever share is returned.
        EXPECT_TRUE(Platform::LoadArgbImage(Platform::FromOsPath((out_.Root() / shot).string()), 0, image))
            << shot;
        size_t same = 0;
        for (const uint32_t pixel : image.pixels)
            same += pixel == color;
        // Without pixels the share is 0 instead of a division by zero; one match in four pixels
        // gives 0.25.
        return image.pixels.empty() ? 0 : double(same) / double(image.pixels.size());
    }

    E2E::Scratch game_{"reload-game-" +
                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
    E2E::Scratch out_{"reload-out-" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
};

TEST_F(LiveReload, ANewTilePictureShowsAfterTheReloadAndABrokenTableKeepsTheGameOnItsOldData)
{
    // The tile sheet's size, every tile blue.
    Platform::ArgbImage sheet;
    sheet.width = 128;
    sheet.height = 256;
    // The cast makes the product a size_t: 128 * 256 gives 32768 pixels, one value for each.
    sheet.pixels.assign(size_t(sheet.width) * sheet.height, BLUE);
    ASSERT_TRUE(
        Platform::SavePng(Platform::FromOsPath((game_.Root() / "edits" / "Tile.png").string()), sheet));
    // Neither Data nor ClassList is closed, which is what breaks the table. The temporary stream
    // closes at the end of this statement, so the file is complete before Play starts.
    std::ofstream(game_.Root() / "edits" / "Class.XML", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ClassList>\n<Data Index=\"1\" Name=\"A\">\n";

    // One run covers the good reload and then the broken one, so the second starts from data that
    // has already been reloaded. In replace, the game's file comes first and its source second.
    const E2E::ReplayResult result =
        Play(TO_THE_MAP + "wait 2\nstate\nscreenshot before.png\n"
                          "replace Map/Tile.png edits/Tile.png\nreload\nwait 1\n"
                          "state\nscreenshot after.png\n"
                          "replace XML/Class.XML edits/Class.XML\nreload\nwait 1\n"
                          "key down RIGHT\nwait 4\nkey up RIGHT\nstate\n"
                          "overlay on\nwait 1\nstate\nscreenshot overlay.png\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    // One state for each state command: before, after the tiles, after the broken table, and with
    // the overlay on.
    ASSERT_EQ(result.states.size(), 4u);
    const E2E::State& before = result.states[0];
    const E2E::State& tiles = result.states[1];
    const E2E::State& broken = result.states[2];

    EXPECT_EQ(before.at("mode"), "2");
    EXPECT_EQ(before.at("reloads"), "0");
    // The baseline for the check on after.png: with almost no blue here, the later majority of
    // blue must come from the new sheet.
    EXPECT_LT(Share("before.png", BLUE), 0.01);
    EXPECT_EQ(tiles.at("reloads"), "1");
    EXPECT_EQ(tiles.at("reload_error"), "-");
    EXPECT_GT(Share("after.png", BLUE), 0.5) << "the map is drawn with the new tiles";
    EXPECT_EQ(tiles.at("hero_x"), before.at("hero_x")) << "the game's state is kept";
    EXPECT_EQ(tiles.at("party"), before.at("party"));

    // The count rises for a failed reload too, so reload_error is what tells the two apart.
    EXPECT_EQ(broken.at("reloads"), "2");
    EXPECT_EQ(broken.at("reload_error"),
              "XML/Class.XML:3:1:%20start%20tag%20'Data'%20at%20offset%2051%20expecting%20end%20"
              "tag%20at%20offset%2077");
    EXPECT_EQ(broken.at("mode"), "2") << "the game keeps running";
    EXPECT_EQ(broken.at("party"), before.at("party"));
    EXPECT_NE(broken.at("hero_x"), before.at("hero_x")) << "and keeps playing";

    EXPECT_EQ(broken.at("overlay"), "0");
    EXPECT_EQ(result.states[3].at("overlay"), "1");
    // This shot has no pixel of exactly this red, so any found in overlay.png comes from what was
    // added after it.
    EXPECT_EQ(Share("after.png", RED), 0.0) << "no overlay unless asked";
    EXPECT_GT(Share("overlay.png", RED), 0.0)
        << "the overlay shows the failed reload and its log lines in red";
}

TEST_F(LiveReload, ReplacingOutsideTheGameFolderIsRefusedBeforeTheGameStarts)
{
    struct Case
    {
        const char* line;
        const char* reason;
    };
    // The target climbs out of the folder, the source is absolute, and the source is left out. The
    // first two reasons quote the offending path, so they also show which argument was refused.
    const Case cases[] = {
        {"replace ../Tile.png edits/Tile.png",
         "replace needs relative paths inside the game's folder, not '../Tile.png'"},
        {"replace Map/Tile.png /etc/passwd",
         "replace needs relative paths inside the game's folder, not '/etc/passwd'"},
        {"replace Map/Tile.png", "replace FILE SOURCE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        const E2E::ReplayResult result = Play(std::string(c.line) + "\n");
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.errors.find(":1: "), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find(c.reason), std::string::npos) << result.errors;
    }
}

} // namespace
