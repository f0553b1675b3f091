// Starting the game from wherever it was put: folders whose names the ANSI code page cannot hold,
// a folder the OS cannot name, and starts that fail, which must say why and exit non-zero.
#include "ReplayRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace
{

namespace fs = std::filesystem;

const fs::path kRunFolder = fs::path(OLVANE_REPLAY_PATH).parent_path();

struct Outcome
{
    int status = -1;
    std::string out;
    std::string errors;
};

// Runs a command line from `folder` (the caller's folder of the program; none: this process's),
// keeping what it printed under `scratch`.
Outcome RunFrom(const fs::path& folder, const std::string& command, const fs::path& scratch)
{
    const fs::path out = scratch / "stdout.txt";
    const fs::path errors = scratch / "stderr.txt";
    const std::string line = (folder.empty() ? "" : "cd '" + folder.string() + "' && ") + command + " >'" +
                             out.string() + "' 2>'" + errors.string() + "'";
    const int raw = std::system(line.c_str());
    return {raw == -1 ? -1 : (raw >> 8) & 0xFF, E2E::ReadAll(out), E2E::ReadAll(errors)};
}

std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// Everything the game wrote to its alaram logs.
std::string AlarmLog(const fs::path& game)
{
    std::string text;
    if (fs::is_directory(game / "Log"))
        for (const auto& entry : fs::directory_iterator(game / "Log"))
            if (entry.path().extension() == ".alaram")
                text += E2E::ReadAll(entry.path());
    return text;
}

// A copy of the runtime folder at `game`, a script, and a caller's folder apart from both.
class StartTest : public ::testing::Test
{
protected:
    void Prepare(const fs::path& game)
    {
        game_ = game;
        E2E::CopyRunFolder(kRunFolder, game_);
        fs::create_directories(caller_);
        std::ofstream(script_, std::ios::binary) << "wait 3\nstate\n";
    }

    Outcome Replay() const
    {
        return RunFrom(caller_,
                       Quoted(game_ / "olvane-replay") + " --out " + Quoted(scratch_.Root()) + " " +
                           Quoted(script_),
                       scratch_.Root());
    }

    // The game itself, headless, closed through its close box after a few frames.
    Outcome Olvane(const std::string& environment = "TARN_HEADLESS=1") const
    {
        return RunFrom(caller_,
                       environment + " OLVANE_CLOSE_AFTER_FRAMES=5 timeout 60 " + Quoted(game_ / "olvane"),
                       scratch_.Root());
    }

    E2E::Scratch scratch_{"start-" +
                          std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
    const fs::path caller_ = scratch_.Root() / "caller";
    const fs::path script_ = scratch_.Root() / "script.replay";
    fs::path game_;
};

struct FolderCase
{
    const char* label;
    const char* name; // UTF-8
};

void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.label;
}

class GameFolder : public StartTest, public ::testing::WithParamInterface<FolderCase>
{
};

TEST_P(GameFolder, TheGamePlaysFromThereAndLogsThereAndNotInTheCallersFolder)
{
    Prepare(scratch_.Root() / GetParam().name / "run");

    const Outcome replay = Replay();
    EXPECT_EQ(replay.status, 0) << replay.errors;
    EXPECT_NE(replay.out.find("frame=3 mode=0"), std::string::npos) << replay.out;
    EXPECT_TRUE(fs::is_directory(game_ / "Log"));

    fs::remove_all(game_ / "Log");
    const Outcome olvane = Olvane();
    EXPECT_EQ(olvane.status, 0) << olvane.errors;
    EXPECT_EQ(olvane.errors, "");
    EXPECT_NE(AlarmLog(game_).find("Main::Destructer Olvane"), std::string::npos) << AlarmLog(game_);

    EXPECT_FALSE(fs::exists(caller_ / "Log")) << "the game wrote into its caller's folder";
}

INSTANTIATE_TEST_SUITE_P(Names, GameFolder,
                         ::testing::Values(FolderCase{"AccentedLatin", "jos\xC3\xA9"},
                                           FolderCase{"Umlaut", "\xC3\xBC"}, FolderCase{"Tilde", "\xC3\xB1"},
                                           FolderCase{"Backslash", "back\\slash"},
                                           FolderCase{"Hangul", "\xEA\xB2\x8C\xEC\x9E\x84"},
                                           FolderCase{"Blank", "with space"}),
                         ::testing::PrintToStringParamName());

// Wherever the start fails, the game says why on one line and exits non-zero.
TEST_F(StartTest, AGameThatCannotStartSaysWhyOnOneLineAndExitsNonZero)
{
    Prepare(scratch_.Root() / "game");
    fs::remove(game_ / "NanumGothic.ttf");
    const Outcome olvane = Olvane();
    EXPECT_EQ(olvane.status, 1);
    EXPECT_EQ(olvane.errors.rfind("olvane: the game did not start: TarnView::FreeType2::LoadFont", 0), 0u)
        << olvane.errors;
    EXPECT_TRUE(olvane.errors.ends_with(" ... DirectX::LoadFont() Failed\n")) << olvane.errors;
    EXPECT_EQ(std::count(olvane.errors.begin(), olvane.errors.end(), '\n'), 1) << "one line";
}

// A display that does not exist is no reason to run unseen: the game names it and stops.
TEST_F(StartTest, ADisplayThatCannotBeOpenedIsNamedAndStopsTheStart)
{
    Prepare(scratch_.Root() / "game");
    const Outcome olvane = Olvane("env -u TARN_HEADLESS -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:7391");
    EXPECT_EQ(olvane.status, 1);
    EXPECT_EQ(olvane.errors,
              "olvane: the game did not start: TarnView::EnvironmentDirectX::Create cannot open "
              "the display :7391\n");
    std::string errorLog;
    for (const auto& entry : fs::directory_iterator(game_ / "Log"))
        if (entry.path().extension() == ".error")
            errorLog += E2E::ReadAll(entry.path());
    EXPECT_NE(errorLog.find("cannot open the display :7391"), std::string::npos) << errorLog;
}

// A folder deeper than the OS can name (the executable's path is longer than a page): the game
// cannot know its folder, says so, and leaves the caller's folder alone.
TEST_F(StartTest, AFolderTheOsCannotNameStopsTheStartWithoutTouchingTheCallersFolder)
{
    const fs::path previous = fs::current_path();
    fs::create_directories(scratch_.Root() / "deep");
    fs::current_path(scratch_.Root() / "deep");
    const std::string level(200, 'd');
    for (int depth = 0; depth < 22; ++depth) // 22 * 201 bytes: beyond the 4096 the OS names
    {
        fs::create_directory(level);
        fs::current_path(level);
    }
    E2E::CopyRunFolder(kRunFolder, "run");
    std::ofstream("script.replay", std::ios::binary) << "wait 1\n";

    const Outcome replay = RunFrom({}, "./run/olvane-replay script.replay", scratch_.Root());
    const Outcome olvane = RunFrom({}, "TARN_HEADLESS=1 timeout 60 ./run/olvane", scratch_.Root());
    const bool callerTouched = fs::exists("Log");
    fs::current_path(previous);
    std::system(("rm -rf " + Quoted(scratch_.Root() / "deep")).c_str()); // paths too long for remove_all

    EXPECT_EQ(replay.status, 1);
    EXPECT_EQ(replay.errors, "olvane-replay: cannot find the game's folder: File name too long\n");
    EXPECT_EQ(olvane.status, 1);
    EXPECT_EQ(olvane.errors, "olvane: cannot find the game's folder: File name too long\n");
    EXPECT_FALSE(callerTouched) << "a Log folder was written outside the game's folder";
}

} // namespace
