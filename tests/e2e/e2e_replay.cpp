// The whole game played by olvane-replay: the opening's reveal and prompt, the card drawing, the
// walk and the scroll, and the replay tool's own contract (bad lines, start failures, shots).
#include "ReplayRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>

namespace
{

using E2E::ReplayResult;
using E2E::State;

// Plays short text scripts through the real replay program and compares what it reports with exact
// expected values. Each test writes a script of key presses, waits and commands, Play runs it in
// the test's own scratch folder, and the result brings back the exit status, the error text and
// one State per "state" command. At picks a state by its position in the script, so adding a
// "state" line shifts the indices after it. Status 0 is a finished run, 1 a failed start or
// command, and 2 a script refused before the game starts. FixtureGame adds a private copy of the
// game folder for tests that alter its data.
class Replay : public ::testing::Test
{
protected:
    ReplayResult Play(const std::string& script, const std::string& arguments = "")
    {
        return E2E::RunReplay(OLVANE_REPLAY_PATH, script, scratch_.Root(), arguments);
    }

    // The script's state lines, each required to exist.
    static const State& At(const ReplayResult& result, size_t index)
    {
        // EXPECT_LT records a missing line without ending the function, so something must still be
        // returned. The static empty state outlives the call, which a reference to a local would
        // not.
        static const State none;
        EXPECT_LT(index, result.states.size()) << "state line " << index << " missing";
        return index < result.states.size() ? result.states[index] : none;
    }

    // Named after the running test, so tests do not share output. Two Play calls inside one test
    // do share it, and a file of the same name from the second run replaces the first.
    E2E::Scratch scratch_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

// Six frames with Space and Enter held from the opening on: the party is full at frame 7.
const std::string kToGameMode =
    "key down RETURN\nwait 1\nkey down SPACE\nwait 6\nkey up SPACE\nkey up RETURN\n";

// ---------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------

TEST_F(Replay, EnterHeldFromTheStartLeavesTheOpeningOnTheFirstFrameWithNoLineShown)
{
    // The first "state" comes before any wait, so it reads frame 0. Enter is already down when
    // frame 1 runs, and that single frame changes the mode.
    const ReplayResult result = Play("state\nkey down RETURN\nwait 1\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(At(result, 0).at("frame"), "0");
    EXPECT_EQ(At(result, 0).at("mode"), "0");
    EXPECT_EQ(At(result, 1).at("frame"), "1");
    EXPECT_EQ(At(result, 1).at("mode"), "1");
    EXPECT_EQ(At(result, 1).at("shown"), "0");
}

TEST_F(Replay, TheOpeningRevealsALineEverySixtyFrames)
{
    // First update at frame 1; steps at frames 61, 121, 181, ..., the 13th at 781.
    const ReplayResult result =
        Play("wait 60\nstate\nwait 1\nstate\nwait 120\nstate\nwait 600\nstate\nwait 300\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    // The states fall on frames 60, 61, 181, 781 and 1081. Three steps have run by frame 181 yet
    // four lines show, so a step can add more than one line. The thirteenth step reaches 22, and
    // 300 further frames add nothing.
    const char* expected[] = {"0", "1", "4", "22", "22"};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(At(result, i).at("shown"), expected[i]) << "at frame " << At(result, i).at("frame");
}

TEST_F(Replay, ThePromptFadesByFivePerFrameAndWrapsPastZero)
{
    // 51 frames of 5 take 255 down to exactly 0. The 52nd gives 251, which is 0 - 5 modulo 256, so
    // the value wraps instead of stopping at 0 or jumping back to 255.
    const ReplayResult result = Play("state\nwait 1\nstate\nwait 1\nstate\nwait 49\nstate\nwait 1\nstate\n"
                                     "wait 1\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    const char* expected[] = {"255", "250", "245", "0", "251", "246"};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(At(result, i).at("alpha"), expected[i]) << "at frame " << At(result, i).at("frame");
}

// ---------------------------------------------------------------------------------------------
// Setting
// ---------------------------------------------------------------------------------------------

TEST_F(Replay, EnterWithoutADrawnCardSelectsNothing)
{
    // Frame 1 leaves the opening; the other nine frames pass on the card screen with Enter still
    // held and no card waiting.
    const ReplayResult result = Play("key down RETURN\nwait 10\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(At(result, 0).at("mode"), "1");
    EXPECT_EQ(At(result, 0).at("party"), "0");
    EXPECT_EQ(At(result, 0).at("drawn"), "0");
}

TEST_F(Replay, SpaceThenEnterSelectsOneCard)
{
    // Enter is released after the opening so that the later press is a new one. The first state
    // shows the waiting card, the second the frame in which Enter takes it, and the third five
    // more frames with Enter still held.
    const ReplayResult result = Play("key down RETURN\nwait 1\nkey up RETURN\n"
                                     "key down SPACE\nwait 1\nkey up SPACE\nwait 2\nstate\n"
                                     "key down RETURN\nwait 1\nstate\nwait 5\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(At(result, 0).at("drawn"), "1");
    EXPECT_NE(At(result, 0).at("card"), "-");
    EXPECT_EQ(At(result, 0).at("party"), "0");
    EXPECT_EQ(At(result, 0).at("widgets"), "1") << "the drawn card";
    EXPECT_EQ(At(result, 1).at("drawn"), "0");
    EXPECT_EQ(At(result, 1).at("party"), "1");
    EXPECT_EQ(At(result, 1).at("widgets"), "1") << "the drawn card went, the first party card came";
    EXPECT_EQ(At(result, 1).at("hero_x"), "0");
    EXPECT_EQ(At(result, 1).at("dir"), "0");
    EXPECT_EQ(At(result, 2).at("party"), "1") << "Enter held selects nothing more";
}

TEST_F(Replay, ASecondDrawReplacesTheWaitingCard)
{
    // Both presses leave one card waiting, so "drawn" alone could not tell a replaced card from an
    // ignored press. Comparing the card texts does.
    const ReplayResult result = Play("key down RETURN\nwait 1\nkey up RETURN\n"
                                     "key down SPACE\nwait 1\nkey up SPACE\nwait 1\nstate\n"
                                     "key down SPACE\nwait 1\nkey up SPACE\nwait 1\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(At(result, 1).at("drawn"), "1");
    EXPECT_NE(At(result, 0).at("card"), At(result, 1).at("card"));
}

TEST_F(Replay, SpaceAndEnterHeldFillThePartyInSixFramesAndTheGameStartsInTheSixth)
{
    // The first frame leaves the opening. Five frames then give a party of five, so a card is
    // drawn and selected within the same frame while both keys are held. The sixth selection
    // changes the mode at once, without a frame in between.
    const ReplayResult result =
        Play("key down RETURN\nwait 1\nkey down SPACE\nwait 5\nstate\nwait 1\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(At(result, 0).at("party"), "5");
    EXPECT_EQ(At(result, 0).at("mode"), "1");
    EXPECT_EQ(At(result, 0).at("widgets"), "5") << "one card per selected character";
    EXPECT_EQ(At(result, 1).at("party"), "6");
    EXPECT_EQ(At(result, 1).at("mode"), "2");
    EXPECT_EQ(At(result, 1).at("widgets"), "0") << "the change of mode empties the widget list";
}

// A game folder whose only class is "A" with every stat 1 and whose only tribe is "B".
class FixtureGame : public Replay
{
protected:
    // GoogleTest calls SetUp once the fixture's members are constructed, so game_ already has its
    // folder here.
    void SetUp() override
    {
        // Each test gets its own copy of the program's folder, so replacing or removing a data
        // file does not affect the other tests.
        E2E::CopyRunFolder(std::filesystem::path(OLVANE_REPLAY_PATH).parent_path(), game_.Root());
    }

    void Replace(const std::string& file, const std::string& text)
    {
        // With the old entry removed, the stream creates a new file. Should the entry be a link,
        // opening it directly would write through to the file it points at.
        std::filesystem::remove(game_.Root() / file);
        std::ofstream(game_.Root() / file, std::ios::binary) << text;
    }

    ReplayResult PlayFixture(const std::string& script)
    {
        // Starts the copied program, so it is the altered folder that is tested, while the output
        // still goes to scratch_.
        return E2E::RunReplay(game_.Root() / "olvane-replay", script, scratch_.Root());
    }

    // The prefix keeps this folder apart from scratch_, which carries the bare test name.
    E2E::Scratch game_{std::string("game-") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(FixtureGame, TheStatsLineOfADrawnCardNamesClassTribeAndStats)
{
    // Equal minimum and maximum leave the random draw one possible value per stat, and a single
    // class and tribe leave one choice each, so the card's text is known in advance. Sum is the
    // total of the nine stats at 1.
    Replace("XML/Class.XML", "<ClassList><Data Index=\"1\" Name=\"A\" Hp_Min=\"1\" Hp_Max=\"1\" "
                             "Speed_Min=\"1\" Speed_Max=\"1\" Str_Min=\"1\" Str_Max=\"1\" Dex_Min=\"1\" "
                             "Dex_Max=\"1\" Agi_Min=\"1\" Agi_Max=\"1\" Phy_Min=\"1\" Phy_Max=\"1\" "
                             "Int_Min=\"1\" Int_Max=\"1\" Wis_Min=\"1\" Wis_Max=\"1\" Luck_Min=\"1\" "
                             "Luck_Max=\"1\" Sum=\"9\"/></ClassList>");
    Replace("XML/Tribe.XML", "<TribeList><Data Index=\"1\" Name=\"B\"/></TribeList>");
    const ReplayResult result =
        PlayFixture("key down RETURN\nwait 1\nkey up RETURN\nkey down SPACE\nwait 1\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    // Spaces inside the card's text appear as %20 in the state value. The order of the stats here
    // is the order of the text on the card, not that of the XML attributes.
    EXPECT_EQ(At(result, 0).at("card"),
              "Class:%20A%20Tribe:%20B%20Hp:1%20Agi:1%20Luck:1%20Str:1%20Phy:1%20Int:1%20Wis:1%20Speed:1");
}

TEST_F(FixtureGame, WithoutTheFontTheGameDoesNotStartAndSaysWhy)
{
    // Only the copy loses its font. The script itself is valid, so status 1 comes from the failed
    // start and not from a refused script, which would give 2.
    std::filesystem::remove(game_.Root() / "NanumGothic.ttf");
    const ReplayResult result = PlayFixture("wait 1\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("the game did not start: TarnView::FreeType2::LoadFont"), std::string::npos)
        << result.errors;
    EXPECT_NE(result.errors.find("... DirectX::LoadFont() Failed\n"), std::string::npos) << result.errors;
}

TEST_F(FixtureGame, AnEmptyClassTableStopsTheStartUp)
{
    // The file exists and is well-formed XML, so the start fails because the table has no entries
    // and not because of a read or parse error.
    Replace("XML/Class.XML", "<ClassList></ClassList>");
    const ReplayResult result = PlayFixture("wait 1\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("TarnExcel::ClassLoader::Load"), std::string::npos) << result.errors;
    // The match includes the number and the line end, so changing this message in the program
    // means changing it here too.
    EXPECT_NE(result.errors.find("... Main::Constructer, 39\n"), std::string::npos) << result.errors;
}

// ---------------------------------------------------------------------------------------------
// Game
// ---------------------------------------------------------------------------------------------

TEST_F(Replay, WalkingRightEndsAtTheMapEdgeWithTheScrollAtItsEnd)
{
    // At 4 pixels a frame the edge at 1248 takes 312 frames, so 401 are more than enough and the
    // rest push against it. The expected end values therefore do not depend on the exact frame of
    // arrival.
    const ReplayResult result = Play(kToGameMode + "key down RIGHT\nwait 1\nstate\nwait 400\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(At(result, 0).at("hero_x"), "4");
    EXPECT_EQ(At(result, 0).at("dir"), "2");
    EXPECT_EQ(At(result, 1).at("hero_x"), "1248");
    EXPECT_EQ(At(result, 1).at("scroll_x"), "256");
    EXPECT_EQ(At(result, 1).at("hero_y"), "0");
    EXPECT_EQ(At(result, 1).at("scroll_y"), "0");
}

TEST_F(Replay, TheScrollFollowsOnlyBeyondTheMargin)
{
    // 224 frames take the hero to x 896 (not beyond the margin), the 225th to 900.
    const ReplayResult result = Play(kToGameMode + "key down RIGHT\nwait 224\nstate\nwait 1\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(At(result, 0).at("hero_x"), "896");
    EXPECT_EQ(At(result, 0).at("scroll_x"), "0");
    EXPECT_EQ(At(result, 1).at("hero_x"), "900");
    EXPECT_EQ(At(result, 1).at("scroll_x"), "4");
}

TEST_F(Replay, UpAndRightTogetherMoveUp)
{
    // The 30 frames after DOWN is released let the walk finish its cycle, so the first state reads
    // a resting position. Ten frames of UP then move the hero 40 pixels, while x stays 0 although
    // RIGHT is held too.
    const ReplayResult result = Play(kToGameMode + "key down DOWN\nwait 200\nkey up DOWN\nwait 30\nstate\n"
                                                   "key down UP\nkey down RIGHT\nwait 10\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    const int y = std::stoi(At(result, 0).at("hero_y"));
    // A start this far down leaves room for the full 40 pixels upwards, so the top edge cannot cut
    // the move short.
    EXPECT_GT(y, 700);
    EXPECT_EQ(At(result, 1).at("dir"), "3");
    EXPECT_EQ(At(result, 1).at("hero_x"), "0");
    EXPECT_EQ(std::stoi(At(result, 1).at("hero_y")), y - 40);
}

TEST_F(Replay, TheHeroIsDrawnAtItsPositionLessTheScroll)
{
    // The hero has to get far enough down and right for the view to scroll. After DOWN is
    // released, 330 frames of RIGHT at 4 pixels are enough to pass x 896, where the horizontal
    // scroll begins.
    const ReplayResult result = Play(kToGameMode + "key down RIGHT\nkey down DOWN\nwait 300\nkey up DOWN\n"
                                                   "wait 330\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    const State& state = At(result, 0);
    // With a scroll of 0 the screen and map positions are equal, and the vertical comparison below
    // would pass even if drawing ignored the scroll.
    ASSERT_NE(state.at("scroll_y"), "0") << "the test needs a scrolled view";
    EXPECT_EQ(std::stoi(state.at("hero_screen_x")),
              std::stoi(state.at("hero_x")) - std::stoi(state.at("scroll_x")));
    EXPECT_EQ(std::stoi(state.at("hero_screen_y")),
              std::stoi(state.at("hero_y")) - std::stoi(state.at("scroll_y")));
}

TEST_F(Replay, NothingScrollsPastTheTopLeftCorner)
{
    // The hero starts at 0, 0, so both keys push straight against the edges. A missing limit would
    // show as a negative value in one of the four fields.
    const ReplayResult result =
        Play(kToGameMode + "key down LEFT\nwait 20\nkey up LEFT\nkey down UP\nwait 20\n"
                           "state\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    for (const char* key : {"hero_x", "hero_y", "scroll_x", "scroll_y"})
        EXPECT_EQ(At(result, 0).at(key), "0") << key;
}

// ---------------------------------------------------------------------------------------------
// The demo of make run
// ---------------------------------------------------------------------------------------------

TEST_F(Replay, TheDemoPlaysThroughAllThreeScreensWithTheirScreenshots)
{
    const ReplayResult result = Play(E2E::ReadAll(std::filesystem::path(OLVANE_CONTENT_DIR) / "demo.replay"));
    ASSERT_EQ(result.status, 0) << result.errors;
    // The checks below address the states by position, so a "state" line added to or removed from
    // demo.replay has to be matched here.
    ASSERT_EQ(result.states.size(), 3u);
    EXPECT_EQ(At(result, 0).at("mode"), "0");
    EXPECT_EQ(At(result, 0).at("shown"), "22");
    EXPECT_EQ(At(result, 1).at("mode"), "1");
    EXPECT_EQ(At(result, 1).at("party"), "5");
    EXPECT_EQ(At(result, 1).at("drawn"), "1");
    EXPECT_EQ(At(result, 2).at("mode"), "2");
    EXPECT_NE(At(result, 2).at("scroll_x"), "0");
    EXPECT_NE(At(result, 2).at("scroll_y"), "0");
    // The names are those the demo script gives its screenshots, and they land in the scratch
    // folder. The first four bytes are enough to tell a PNG file from an empty or missing one.
    for (const char* shot : {"2-opening.png", "3-cards.png", "4-map.png", "5-map-scrolled.png"})
        EXPECT_EQ(E2E::ReadAll(scratch_.Root() / shot).substr(0, 4), "\x89PNG") << shot;
}

// ---------------------------------------------------------------------------------------------
// The replay tool
// ---------------------------------------------------------------------------------------------

TEST_F(Replay, TextInputReachesTheImeState)
{
    // Composing text is held apart from committed text, and "-" stands for empty. A commit adds 한글
    // and clears the composition; ending the composition of 가 without a commit drops it; character
    // 65 then appends "A", giving 한글A.
    const ReplayResult result = Play("wait 1\nime compose 한\nstate\nime commit 한글\nstate\n"
                                     "ime compose 가\nime end\nchar 65\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(At(result, 0).at("ime_composition"), "한");
    EXPECT_EQ(At(result, 0).at("ime_committed"), "-");
    EXPECT_EQ(At(result, 1).at("ime_committed"), "한글");
    EXPECT_EQ(At(result, 1).at("ime_composition"), "-");
    EXPECT_EQ(At(result, 2).at("ime_committed"), "한글A");
}

TEST_F(Replay, LosingTheFocusReleasesTheHeldKeys)
{
    // RIGHT is never released by the script, so only the loss of focus can stop the walk. The
    // first 30 frames let the current step finish; were the key still held, the next 30 would add
    // up to 120 pixels. After the focus returns, one frame is enough to show a 4 pixel move.
    const ReplayResult result = Play(kToGameMode + "key down RIGHT\nwait 20\nfocus lost\nwait 30\nstate\n"
                                                   "wait 30\nstate\nfocus gained\nwait 1\nstate\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(At(result, 0).at("hero_x"), "0");
    EXPECT_EQ(At(result, 1).at("hero_x"), At(result, 0).at("hero_x")) << "the walk ended with its cycle";
    EXPECT_EQ(At(result, 2).at("hero_x"), At(result, 0).at("hero_x"))
        << "regaining the focus presses nothing";
}

// The crash reports the faults leave beside the program, removed again by the test.
std::set<std::filesystem::path> CrashReports()
{
    std::set<std::filesystem::path> reports;
    const std::filesystem::path run = std::filesystem::path(OLVANE_REPLAY_PATH).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(run))
    {
        if (entry.path().extension() == ".dmp")
            reports.insert(entry.path());
    }
    return reports;
}

TEST_F(Replay, AFaultInsideAFrameIsReportedAndTheGameGoesOn)
{
    // Reports already in the folder are noted first, so that only the new ones are counted and
    // deleted.
    const std::set<std::filesystem::path> before = CrashReports();
    // Two frames bring the prompt to 245. Of the two frames after each fault only one fades it,
    // giving 240, 235 and 230; a fault that cost no frame would give 235 first.
    const ReplayResult result = Play("wait 2\nfault raise Boom 5\nwait 2\nstate\nfault null\nwait 2\nstate\n"
                                     "fault stack\nwait 2\nstate\nkey down RETURN\nwait 1\nstate\n");
    std::set<std::filesystem::path> made;
    for (const std::filesystem::path& report : CrashReports())
    {
        if (!before.count(report))
            made.insert(report);
    }
    // Deleted before the assertions, since a failing ASSERT leaves the test at once and would
    // leave the reports behind.
    for (const std::filesystem::path& report : made)
        std::filesystem::remove(report);

    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(made.size(), 3u) << "one crash report per fault";
    // The faulting frame draws nothing: the prompt fades once less per fault.
    EXPECT_EQ(At(result, 0).at("alpha"), "240");
    EXPECT_EQ(At(result, 1).at("alpha"), "235");
    EXPECT_EQ(At(result, 2).at("alpha"), "230");
    EXPECT_EQ(At(result, 3).at("mode"), "1") << "input still works after the faults";
}

// The allocator finds the double free while it holds its lock: a report that allocated would wait
// for ever. The game runs from a copy of its folder, where its report lands.
TEST_F(Replay, ADoubleFreeInsideAFrameIsReportedAndEndsTheGameWithinTenSeconds)
{
    namespace fs = std::filesystem;
    const fs::path run = scratch_.Root() / "run";
    E2E::CopyRunFolder(fs::path(OLVANE_REPLAY_PATH).parent_path(), run);
    const fs::path script = scratch_.Root() / "heap.replay";
    // The commands after the fault are there for a game that wrongly survives: it would run to its
    // end and exit normally, which decodes to signal 0 below.
    std::ofstream(script, std::ios::binary) << "wait 2\nfault heap\nwait 2\nstate\n";
    // The test builds its own command because it needs the time limit. SIGKILL cannot be caught,
    // so it also ends a process stuck waiting for a lock.
    const std::string command = "timeout -s KILL 10 '" + (run / "olvane-replay").string() + "' --out '" +
                                scratch_.Root().string() + "' '" + script.string() + "' >/dev/null 2>&1";

    const int status = std::system(command.c_str());
    // A death by signal can reach std::system directly, or as an exit code of 128 plus the signal
    // when the shell or timeout passes it on. So 134 gives 6, SIGABRT, and 137 gives 9, SIGKILL.
    // An ordinary exit gives 0 and fails the comparison.
    const int signal = WIFSIGNALED(status)                              ? WTERMSIG(status)
                       : WIFEXITED(status) && WEXITSTATUS(status) > 128 ? WEXITSTATUS(status) - 128
                                                                        : 0;
    EXPECT_EQ(signal, SIGABRT) << "wait status " << status << " (SIGKILL: still running after 10 s)";
    std::vector<fs::path> reports;
    for (const auto& entry : fs::directory_iterator(run))
    {
        if (entry.path().extension() == ".dmp")
            reports.push_back(entry.path());
    }
    // Must stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = E2E::ReadAll(reports.front());
    EXPECT_NE(report.find("Exception: 0x40000015 STATUS_FATAL_APP_EXIT"), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace of thread"), std::string::npos) << report;
    // The names come last, from the debug information; on a machine too busy to read it within the
    // watchdog's 5 s the report ends with a line saying it was cut short instead.
    if (report.find("\nReport cut short: ") == std::string::npos)
    {
        EXPECT_NE(report.find("Tarn::CauseDoubleFree() at "), std::string::npos) << report;
        // Scheduled work runs in the mode manager's update, ahead of whichever mode is current.
        EXPECT_NE(report.find("OV::RunScheduledUpdateAction() at "), std::string::npos) << report;
        EXPECT_NE(report.find("TarnView::ModeManager::Update"), std::string::npos) << report;
    }
}

TEST_F(Replay, TheSameScriptAndSeedGiveTheSameStatesAndFrames)
{
    const std::string script = kToGameMode + "key down RIGHT\nwait 30\nstate\nscreenshot same.png\n";
    const ReplayResult first = Play(script, "--seed 7");
    // Read before the second run, which writes its screenshot to the same path.
    const std::string firstShot = E2E::ReadAll(scratch_.Root() / "same.png");
    const ReplayResult second = Play(script, "--seed 7");
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_EQ(second.status, 0) << second.errors;
    EXPECT_EQ(first.states, second.states);
    // Two empty strings would compare equal, so the first picture has to be shown to hold data
    // before the comparison means anything.
    EXPECT_FALSE(firstShot.empty());
    EXPECT_EQ(firstShot, E2E::ReadAll(scratch_.Root() / "same.png"));
}

TEST_F(Replay, ScreenshotsArePngFiles)
{
    // The test does not create the "shots" folder, so this also covers a screenshot into a
    // subfolder. The check compares the full eight-byte PNG signature.
    const ReplayResult result = Play("wait 2\nscreenshot shots/opening.png\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(E2E::ReadAll(scratch_.Root() / "shots" / "opening.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(Replay, ABadLineIsRefusedWithItsNumberBeforeTheGameStarts)
{
    struct Case
    {
        const char* script;
        // Starts at the colon after the script's name, so the expected text does not depend on
        // where the script was stored.
        const char* reason;
    };
    const Case cases[] = {
        {"wait 1\n# fine\n\njump 3\n", ":4: unknown command 'jump'"},
        {"wait -1\n", ":1: wait needs a number of frames"},
        {"key down F13X\n", ":1: unknown key 'F13X'"},
        {"mouse down middle\n", ":1: mouse down needs 'left' or 'right'"},
        {"mouse wheel 2\n", ":1: mouse wheel needs 1 or -1"},
        {"focus maybe\n", ":1: focus needs 'lost' or 'gained'"},
        {"close\nwait 1\n", ":2: nothing can follow 'close'"},
        {"fault raise 5\n", ":1: expected 'fault raise TEXT N'"},
    };
    for (const Case& c : cases)
    {
        const ReplayResult result = Play(c.script);
        EXPECT_EQ(result.status, 2) << c.script;
        EXPECT_NE(result.errors.find(c.reason), std::string::npos) << result.errors;
        // The first line break must also be the last character, so the error text is exactly one
        // line with no further messages after it.
        EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << "one line: " << result.errors;
    }
}

TEST_F(Replay, ScreenshotBeforeAnyFrameIsAFailureOfItsLine)
{
    const ReplayResult result = Play("state\nscreenshot early.png\nwait 1\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("line 2: cannot write the screenshot"), std::string::npos) << result.errors;
}

TEST_F(Replay, AScreenshotThatCannotBeWrittenFailsItsLine)
{
    // A full disk, deterministically: the screenshot's name is a link to /dev/full.
    std::filesystem::create_symlink("/dev/full", scratch_.Root() / "full.png");
    // The frame before the screenshot makes sure there is a picture, leaving the write as the only
    // thing that can fail. The trailing "state" would appear in the result if the script went on.
    const ReplayResult result = Play("wait 1\nscreenshot full.png\nstate\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("line 2: cannot write the screenshot"), std::string::npos) << result.errors;
    EXPECT_TRUE(result.states.empty()) << "the script stops at the failed line";
}

TEST_F(Replay, AScreenshotOutsideTheOutputFolderIsRefusedBeforeTheGameStarts)
{
    // The names climb out directly, start from the root, and climb out after first entering a
    // subfolder. The last one shows that looking only at the start of the path is not enough.
    for (const char* name : {"../escaped.png", "/tmp/escaped.png", "shots/../../escaped.png"})
    {
        const ReplayResult result = Play(std::string("wait 1\nscreenshot ") + name + "\n");
        EXPECT_EQ(result.status, 2) << name;
        EXPECT_NE(result.errors.find(":2: screenshot needs a relative path inside the output folder"),
                  std::string::npos)
            << result.errors;
    }
    // The first and third names would both resolve to this place, one level above the output
    // folder.
    EXPECT_FALSE(std::filesystem::exists(scratch_.Root().parent_path() / "escaped.png"));
}

TEST_F(Replay, AFolderGivenAsTheScriptIsRefused)
{
    const std::filesystem::path folder = scratch_.Root() / "folder.replay";
    std::filesystem::create_directories(folder);
    // Calls the program directly, because Play takes the script as text and could not hand over a
    // folder.
    const std::string command = "'" + std::string(OLVANE_REPLAY_PATH) + "' '" + folder.string() + "' 2>'" +
                                (scratch_.Root() / "stderr.txt").string() + "'";
    const int raw = std::system(command.c_str());
    // The exit code sits in the second byte of the wait status. A -1 means no child process could
    // be started and is kept apart, since shifting it would read as 255.
    EXPECT_EQ(raw == -1 ? -1 : (raw >> 8) & 0xFF, 2);
    const std::string errors = E2E::ReadAll(scratch_.Root() / "stderr.txt");
    EXPECT_NE(errors.find("cannot read the script"), std::string::npos) << errors;
    EXPECT_NE(errors.find("a folder"), std::string::npos) << errors;
}

TEST_F(Replay, HelpDescribesTheCommands)
{
    // The help goes to standard output, which the run leaves in stdout.txt in the scratch folder.
    // A few commands are looked for rather than the whole text, so rewording the help does not
    // break the test.
    const ReplayResult result = Play("", "--help");
    EXPECT_EQ(result.status, 0);
    const std::string out = E2E::ReadAll(scratch_.Root() / "stdout.txt");
    for (const char* command : {"wait N", "key down NAME", "screenshot FILE", "fault null"})
        EXPECT_NE(out.find(command), std::string::npos) << command;
}

} // namespace
