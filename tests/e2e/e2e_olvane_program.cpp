// The olvane program as a player starts it: its own switches, read before the game starts.
#include "ReplayRun.h"
#include "core/TarnVersion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Starts the built game through the shell, as a player would, and judges it from outside: by exit
// status, the two output streams, the settings file it leaves and the lines in its logs. RunOlvane
// carries out every start and hands back a ProgramRun. The switch tests check that result
// directly, while the settings tests also prepare the file before a start and read it afterwards.
// Runs that share a scratch folder overwrite each other's captured output but keep the same
// settings file, which the restart test depends on.
struct ProgramRun
{
    int status = -1;
    std::string out;
    std::string errors;
};

// Runs the game headless for a few frames, its settings kept under the scratch folder; `program`
// defaults to the build's olvane.
ProgramRun RunOlvane(const std::string& arguments, const E2E::Scratch& scratch,
                     const std::filesystem::path& program = OLVANE_PATH)
{
    const std::filesystem::path out = scratch.Root() / "stdout.txt";
    const std::filesystem::path errors = scratch.Root() / "stderr.txt";
    // The variables are set for this one command. Paths are quoted but `arguments` is not, so the
    // shell splits it: "--help --bogus" arrives as two switches. A game that hangs is ended after
    // 60 seconds and shows up as a nonzero status.
    const std::string line = "XDG_CONFIG_HOME='" + (scratch.Root() / "config").string() +
                             "' TARN_HEADLESS=1 OLVANE_CLOSE_AFTER_FRAMES=3 timeout 60 '" + program.string() +
                             "' " + arguments + " >'" + out.string() + "' 2>'" + errors.string() + "'";
    const int raw = std::system(line.c_str());
    // The exit code sits in bits 8 to 15 of the raw status: exit 2 arrives as 0x0200 and becomes
    // 2. A shell that could not be started stays -1, which no exit code can equal.
    return {raw == -1 ? -1 : (raw >> 8) & 0xFF, E2E::ReadAll(out), E2E::ReadAll(errors)};
}

struct SwitchCase
{
    // One string for the whole command line, so a row can hold several switches.
    const char* arguments;
    int status;
    const char* out;    // a text the standard output holds
    const char* errors; // a text the standard error holds
};

class OlvaneSwitches : public ::testing::TestWithParam<SwitchCase>
{
protected:
    // GoogleTest builds a new fixture for each row, so no row starts with settings left by
    // another.
    E2E::Scratch scratch_{"switches"};
};

TEST_P(OlvaneSwitches, AnswerWithoutStartingTheGameOrRefuseWithStatusTwo)
{
    const SwitchCase& c = GetParam();
    const ProgramRun run = RunOlvane(c.arguments, scratch_);
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.errors.find(c.errors), std::string::npos) << run.errors;
    // This also covers "--help --bogus": the help must not be printed before the bad switch behind
    // it is found.
    if (c.status != 0)
        EXPECT_EQ(run.out, "") << "a refused command line prints nothing else";
    // One line, not a screen of usage.
    EXPECT_LE(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
}

// The expected version is joined from TARN_VERSION_STRING at compile time, so this row follows a
// version change by itself. "--Help" is refused because switches are matched with their case.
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

// The shell strips the inner double quotes, so the game receives `/file:a b` as a single argument.
// The three starts share one scratch folder, so the later ones run with whatever settings the
// earlier ones saved.
TEST(OlvaneStart, GameSwitchesAndWindowSwitchesStillStartTheGame)
{
    E2E::Scratch scratch("start");
    for (const char* arguments : {"/FORMAT:x /file:\"a b\"", "--windowed", "--fullscreen --windowed"})
    {
        const ProgramRun run = RunOlvane(arguments, scratch);
        EXPECT_EQ(run.status, 0) << arguments << ": " << run.errors;
    }
}

// ---------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------

using Settings = std::map<std::string, std::string>;

// The Name/Value pairs of a settings file as the game wrote it.
Settings ReadSettings(const std::filesystem::path& file)
{
    Settings settings;
    const std::string text = E2E::ReadAll(file);
    // Matches one exact spelling: Name before Value, single blanks, and no blank before the
    // closing slash. The iterator keeps references to both the pattern and `text`, so both must
    // outlive the loop.
    static const std::regex entry("<Setting Name=\"([^\"]*)\" Value=\"([^\"]*)\"/>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
        settings[(*it)[1]] = (*it)[2];
    return settings;
}

// Uses the spelling ReadSettings matches. Values go out unescaped, so they must not hold quotes or
// markup characters.
void WriteSettings(const std::filesystem::path& file, const Settings& settings)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n<Settings>\n";
    for (const auto& [name, value] : settings)
        out << "<Setting Name=\"" << name << "\" Value=\"" << value << "\"/>\n";
    out << "</Settings>\n";
}

// A copy of the runtime folder of the test's own, so that its Log folder is the test's too.
class OlvaneSettings : public ::testing::Test
{
protected:
    void SetUp() override { E2E::CopyRunFolder(std::filesystem::path(OLVANE_PATH).parent_path(), Game()); }

    std::filesystem::path Game() const { return scratch_.Root() / "game"; }
    // Has to agree with the XDG_CONFIG_HOME that RunOlvane sets, or the tests would look at a file
    // the game never touches.
    std::filesystem::path File() const { return scratch_.Root() / "config" / "olvane" / "settings.xml"; }
    ProgramRun Run(const std::string& arguments = "") const
    {
        return RunOlvane(arguments, scratch_, Game() / "olvane");
    }

    // The lines of the game's logs that speak of its settings file.
    std::vector<std::string> SettingsLogLines() const
    {
        std::vector<std::string> lines;
        // Iterating a folder that does not exist would throw; without a Log folder there are
        // simply no lines.
        if (!std::filesystem::is_directory(Game() / "Log"))
            return lines;
        for (const auto& log : std::filesystem::directory_iterator(Game() / "Log"))
        {
            std::istringstream text(E2E::ReadAll(log.path()));
            for (std::string line; std::getline(text, line);)
                if (line.find("settings file") != std::string::npos)
                    lines.push_back(line);
        }
        return lines;
    }

    E2E::Scratch scratch_{"settings"};
};

TEST_F(OlvaneSettings, SurviveARestartAndTheCommandLineWinsOverThem)
{
    ProgramRun run = Run("--fullscreen");
    ASSERT_EQ(run.status, 0) << run.errors;
    Settings kept = ReadSettings(File());
    EXPECT_EQ(kept["fullscreen"], "1");
    EXPECT_EQ(kept["window_width"], "1024") << "the windowed size to come back to";
    EXPECT_EQ(kept["window_height"], "768");
    EXPECT_EQ(kept["scaling"], "fit");
    EXPECT_EQ(kept["volume"], "100");

    // A player's own choices, then a start without switches: all come back and are kept again.
    kept["window_width"] = "800";
    kept["window_height"] = "600";
    kept["scaling"] = "integer";
    kept["volume"] = "40";
    WriteSettings(File(), kept);
    run = Run();
    ASSERT_EQ(run.status, 0) << run.errors;
    // Comparing whole maps also catches a setting that was dropped or added, not just a changed
    // value.
    EXPECT_EQ(ReadSettings(File()), kept) << "restored, then written as they were";

    run = Run("--windowed");
    ASSERT_EQ(run.status, 0) << run.errors;
    const Settings windowed = ReadSettings(File());
    // The file still said fullscreen 1 from the run before, so 0 can only come from the switch,
    // while the stored width of 800 survives.
    EXPECT_EQ(windowed.at("fullscreen"), "0");
    EXPECT_EQ(windowed.at("window_width"), "800");
    EXPECT_TRUE(SettingsLogLines().empty()) << SettingsLogLines().front();
}

TEST_F(OlvaneSettings, ADamagedOrForeignFileGivesOneLogLineAndTheDefaults)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* why; // in the log line
    };
    // Well-formed and only blanks inside, so size is the sole ground for refusal: 70 * 1024 =
    // 71680 blanks plus 21 characters of tags.
    const std::string huge = "<Settings>" + std::string(70 * 1024, ' ') + "</Settings>";
    const Case cases[] = {
        {"garbage", "garbage<<\x01\xff", "is damaged"},
        {"cut short", "<?xml version=\"1.0\"?>\n<Settings>\n<Setting Name=\"volume\" Val", "is damaged"},
        {"foreign", "<Sprite><SpriteInfo Layer=\"0\"/></Sprite>", "is not a settings file"},
        {"nameless", "<Settings><Setting Value=\"3\"/></Settings>", "without a name"},
        {"too large", huge, "is larger than"},
    };
    for (const Case& c : cases)
    {
        // Clears the previous case's logs, so that the single line expected below belongs to this
        // start.
        std::filesystem::remove_all(Game() / "Log");
        std::filesystem::create_directories(File().parent_path());
        std::ofstream(File(), std::ios::binary) << c.text;
        const ProgramRun run = Run();
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.errors;
        const std::vector<std::string> lines = SettingsLogLines();
        // Stops the test here on a wrong count, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.why), std::string::npos) << c.name << ": " << lines[0];
        EXPECT_NE(lines[0].find("the defaults are used"), std::string::npos) << lines[0];
        const Settings after = ReadSettings(File());
        // Checking count first turns a missing setting into a failure that names the case, where
        // at() alone would throw.
        EXPECT_EQ(after.count("window_width") ? after.at("window_width") : "", "1024") << c.name;
        EXPECT_EQ(after.count("fullscreen") ? after.at("fullscreen") : "", "0") << c.name;
    }
}

TEST_F(OlvaneSettings, ASaveThatCannotBeDoneIsSaidOnceOnStandardErrorAndInTheLog)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*arrange)(const std::filesystem::path& config, const std::filesystem::path& file);
    };
    const Case cases[] = {
        {"the configuration folder is a file",
         [](const std::filesystem::path& config, const std::filesystem::path&)
         { std::ofstream(config) << "not a folder"; }},
        {"a folder stands for the file", [](const std::filesystem::path&, const std::filesystem::path& file)
         { std::filesystem::create_directories(file); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Game() / "Log");
        // Removes the obstacle of the previous case, file or folder, before the next one is
        // arranged.
        std::filesystem::remove_all(scratch_.Root() / "config");
        c.arrange(scratch_.Root() / "config", File());
        const ProgramRun run = Run();
        EXPECT_EQ(run.status, 0) << run.errors;
        const std::string line = "olvane: settings file [" + File().string() + "] cannot be saved: ";
        // Position 0 means the message opens the error output. The reason after the colon is left
        // unchecked.
        EXPECT_EQ(run.errors.find(line), 0u) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        const std::vector<std::string> lines = SettingsLogLines();
        // The log is searched for the message without its "olvane: " prefix, anywhere in a line.
        // Other lines about the settings file may be present; only the failed save must appear
        // exactly once.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& logged) {
                                    return logged.find(line.substr(std::string("olvane: ").size())) !=
                                           std::string::npos;
                                }),
                  1);
    }
}

} // namespace
