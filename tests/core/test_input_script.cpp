// The input script's reader: the steps it gives, the lines it refuses with their line number, and
// files it cannot take.
#include "core/InputScript.h"
#include "support/TempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using Tarn::InputStep;

// Checks that script text becomes an ordered list of steps, each with a frame number, an action
// and its text, and that bad scripts are refused. The parser returns success and hands back the
// steps and an error text through its arguments. The refusals run as one parameterised test over a
// table of scripts. The file reader then takes a missing, an oversized and a good file in turn,
// with Done telling whether steps are left.
TEST(InputScript, ReadsStepsSkippingBlankAndCommentLines)
{
    // The text mixes both line endings and its last line has none. A commit's text runs to the end
    // of the line, so the space between the two characters stays.
    const std::string text = "# F12, then a Korean name\r\n"
                             "30 down 123\n"
                             "\n"
                             "32 up 123\r\n"
                             "60 compose \xED\x95\x9C\n" // 한, composing
                             "60 compose\n"              // the composition ends
                             "61 commit \xED\x95\x9C \xEA\xB8\x80";
    std::vector<InputStep> steps;
    std::string error;
    ASSERT_TRUE(Tarn::ParseInputScript(text, steps, error)) << error;
    EXPECT_EQ(steps, (std::vector<InputStep>{{30, "down", "123"},
                                             {32, "up", "123"},
                                             {60, "compose", "\xED\x95\x9C"},
                                             {60, "compose", ""},
                                             {61, "commit", "\xED\x95\x9C \xEA\xB8\x80"}}));
}

struct BadScript
{
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    const char* text;
    const char* error;
};

class InputScriptRefuses : public ::testing::TestWithParam<BadScript>
{
};

TEST_P(InputScriptRefuses, TheFirstLineItCannotTakeWithItsNumber)
{
    std::vector<InputStep> steps;
    std::string error;
    EXPECT_FALSE(Tarn::ParseInputScript(GetParam().text, steps, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptRefuses,
    ::testing::Values(
        BadScript{"NoFrame", "down 13\n", "line 1: a line starts with its frame number and a space"},
        BadScript{"FrameAlone", "1 down 13\n12\n", "line 2: a line starts with its frame number and a space"},
        BadScript{"NegativeFrame", "-1 down 13\n", "line 1: a line starts with its frame number and a space"},
        BadScript{"UnknownAction", "# x\n5 press 13\n",
                  "line 2: no action 'press' (down, up, compose, commit)"},
        BadScript{"KeyOutOfRange", "5 down 256\n", "line 1: a key is a virtual-key code from 0 to 255"},
        BadScript{"KeyNotANumber", "5 up F12\n", "line 1: a key is a virtual-key code from 0 to 255"},
        BadScript{"FramesGoBack", "9 down 13\n8 up 13\n", "line 2: frame 8 comes before the line above"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputScript, AFileItCannotTakeLeavesNoSteps)
{
    Tarn::InputScript script;
    EXPECT_FALSE(script.Read(TarnTest::TempPath("no-such-script").string()));
    EXPECT_TRUE(script.Done());

    const std::filesystem::path large = TarnTest::TempPath("large-script");
    // The valid step after 1,048,576 comment characters shows that Done is true because the file
    // was refused, not because it held no step. The temporary stream closes at the end of the
    // statement, so the file is complete before it is read.
    std::ofstream(large) << std::string(1 << 20, '#') << "\n1 down 13\n";
    EXPECT_FALSE(script.Read(large.string()));
    EXPECT_TRUE(script.Done());
    std::filesystem::remove(large);

    const std::filesystem::path good = TarnTest::TempPath("good-script");
    std::ofstream(good) << "1 down 13\n";
    // The same object is used again, so an earlier failure must not block a later good read.
    EXPECT_TRUE(script.Read(good.string()));
    EXPECT_FALSE(script.Done());
    std::filesystem::remove(good);
}

} // namespace
