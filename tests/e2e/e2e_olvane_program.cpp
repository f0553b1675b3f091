// The olvane program as a player starts it: its own switches, read before the game starts.
#include "ReplayRun.h"
#include "core/TarnVersion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

struct ProgramRun
{
    int status = -1;
    std::string out;
    std::string errors;
};

ProgramRun RunOlvane(const std::string& arguments, const E2E::Scratch& scratch)
{
    const std::filesystem::path out = scratch.Root() / "stdout.txt";
    const std::filesystem::path errors = scratch.Root() / "stderr.txt";
    const std::string line = "TARN_HEADLESS=1 OLVANE_CLOSE_AFTER_FRAMES=3 timeout 60 '" +
                             std::string(OLVANE_PATH) + "' " + arguments + " >'" + out.string() + "' 2>'" +
                             errors.string() + "'";
    const int raw = std::system(line.c_str());
    return {raw == -1 ? -1 : (raw >> 8) & 0xFF, E2E::ReadAll(out), E2E::ReadAll(errors)};
}

struct SwitchCase
{
    const char* arguments;
    int status;
    const char* out;    // a text the standard output holds
    const char* errors; // a text the standard error holds
};

class OlvaneSwitches : public ::testing::TestWithParam<SwitchCase>
{
protected:
    E2E::Scratch scratch_{"switches"};
};

TEST_P(OlvaneSwitches, AnswerWithoutStartingTheGameOrRefuseWithStatusTwo)
{
    const SwitchCase& c = GetParam();
    const ProgramRun run = RunOlvane(c.arguments, scratch_);
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.errors.find(c.errors), std::string::npos) << run.errors;
    if (c.status != 0)
        EXPECT_EQ(run.out, "") << "a refused command line prints nothing else";
    // One line, not a screen of usage.
    EXPECT_LE(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Table, OlvaneSwitches,
                         ::testing::Values(SwitchCase{"--version", 0, "olvane " TARN_VERSION_STRING "\n", ""},
                                           SwitchCase{"--help", 0, "--record FILE", ""},
                                           SwitchCase{"-h", 0, "--fullscreen", ""},
                                           SwitchCase{"--help --bogus", 2, "", "unknown switch '--bogus'"},
                                           SwitchCase{"--bogus", 2, "", "unknown switch '--bogus'"},
                                           SwitchCase{"-x", 2, "", "unknown switch '-x'"},
                                           SwitchCase{"--record", 2, "", "--record needs a FILE"},
                                           SwitchCase{"--Help", 2, "", "unknown switch '--Help'"}));

TEST(OlvaneHelp, ListsEverySwitchTheProgramTakes)
{
    E2E::Scratch scratch("help");
    const ProgramRun run = RunOlvane("--help", scratch);
    ASSERT_EQ(run.status, 0);
    for (const char* name : {"--help", "--version", "--fullscreen", "--windowed", "--record FILE"})
        EXPECT_NE(run.out.find(name), std::string::npos) << name << " missing from:\n" << run.out;
}

TEST(OlvaneStart, GameSwitchesAndWindowSwitchesStillStartTheGame)
{
    E2E::Scratch scratch("start");
    for (const char* arguments : {"/FORMAT:x /file:\"a b\"", "--windowed", "--fullscreen --windowed"})
    {
        const ProgramRun run = RunOlvane(arguments, scratch);
        EXPECT_EQ(run.status, 0) << arguments << ": " << run.errors;
    }
}

} // namespace
