// The SDK's tools run as programs: each prints the project's one version number and says so in
// its help.
#include "core/TarnVersion.h"
#include "support/Host.h"
#include "support/TempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

// Starts each tool through the shell inside a temporary folder and checks its exit code and
// standard output. RunTool builds the command line, lets the shell leave the tool's output and
// exit code in two files, and reads them back into an Outcome. The parameterised tests then judge
// that Outcome, once for --version and once for --help, so the tools must already stand in
// TARN_RUN_DIR.
struct Outcome
{
    // Stays -1 when the shell command itself fails, so that this cannot pass for an exit code of
    // 0.
    int exitCode = -1;
    std::string out;
};

// Runs a tool of the runtime folder with its logs kept in a folder of the test's own.
Outcome RunTool(const std::string& tool, const std::string& arguments)
{
    const std::filesystem::path folder = TarnTest::TempPath("tool-version");
    std::filesystem::create_directories(folder);
    TestHost::ProgramRun run{TestHost::ProgramPath(TARN_RUN_DIR, tool), arguments, folder};
    EXPECT_TRUE(std::filesystem::exists(run.program)) << "build the " << tool << " target first";
    run.environment = {{TestHost::StateHomeVariable(), (folder / "state").string()}};
    const TestHost::ProgramResult result = TestHost::RunProgram(run);
    const Outcome outcome{result.exitCode, result.out};
    std::filesystem::remove_all(folder);
    return outcome;
}

class ToolVersion : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ToolVersion, PrintsTheProjectVersionAndExitsWith0)
{
    const std::string tool = GetParam();
    const Outcome version = RunTool(tool, "--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, tool + " " + TARN_VERSION_STRING + "\n");
}

TEST_P(ToolVersion, HelpNamesTheVersionSwitch)
{
    const Outcome help = RunTool(GetParam(), "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolVersion, ::testing::Values("olvane-replay", "tarn-crop", "tarn-xml"),
                         [](const auto& info)
                         {
                             // GoogleTest allows no hyphen in a parameter's name: "tarn-crop"
                             // becomes "tarncrop".
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
