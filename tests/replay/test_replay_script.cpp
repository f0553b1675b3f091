// The replay script reader of olvane-replay: what a script file may be, where its screenshots may
// go, and how a bad line is echoed back to the terminal.
#include "ReplayScript.h"
#include "support/TempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using Replay::CommandKind;
using Replay::ParseError;
using Replay::ReplayScript;

// The reason the text is refused, empty when it is read.
std::string Refusal(const std::string& text, int* line = nullptr)
{
    ParseError error;
    const auto script = ReplayScript::Parse(text, error);
    if (line)
        *line = error.line;
    return script ? std::string() : error.reason;
}

TEST(ReplayScript, AByteOrderMarkBeforeTheFirstLineIsSkipped)
{
    ParseError error;
    const auto script = ReplayScript::Parse("\xEF\xBB\xBFwait 3\nstate\n", error);
    ASSERT_TRUE(script) << error.reason;
    ASSERT_EQ(script->Commands().size(), 2u);
    EXPECT_EQ(script->Commands()[0].kind, CommandKind::Wait);
    EXPECT_EQ(script->Commands()[0].number, 3);
    // Only at the very start: elsewhere the mark is part of a word.
    int line = 0;
    EXPECT_NE(Refusal("wait 1\n\xEF\xBB\xBFstate\n", &line), "");
    EXPECT_EQ(line, 2);
}

TEST(ReplayScript, ScreenshotNamesStayInsideTheOutputFolder)
{
    for (const char* name : {"a.png", "shots/opening.png", "./b.png", "deep/er/c d.png", "x..y.png"})
    {
        ParseError error;
        const auto script = ReplayScript::Parse(std::string("screenshot ") + name + "\n", error);
        ASSERT_TRUE(script) << name << ": " << error.reason;
        EXPECT_EQ(script->Commands()[0].text, name);
    }
    for (const char* name : {"../x.png", "/tmp/x.png", "shots/../../x.png", "..", "a/..", "..\\x.png",
                             "\\tmp\\x.png", "shots\\..\\..\\x.png", "shots/"})
    {
        int line = 0;
        const std::string reason = Refusal(std::string("wait 1\nscreenshot ") + name + "\n", &line);
        EXPECT_NE(reason.find("relative path inside the output folder"), std::string::npos)
            << name << ": " << reason;
        EXPECT_EQ(line, 2) << name;
    }
}

TEST(ReplayScript, AnEchoedWordShowsNoControlBytesAndIsCut)
{
    struct Case
    {
        std::string script;
        std::string expected; // the echo, as it must appear in the reason
    };
    const Case cases[] = {
        {"\x1b[2J\x1b]0;owned\x07\n", "'\\x1b[2J\\x1b]0;owned\\x07'"},
        {std::string("ju\0mp\x7f\n", 7), "'ju\\x00mp\\x7f'"},
        {"\xc2\x9b"
         "31m\n",
         "'\\xc2\\x9b31m'"},
        {"key down \x1b\n", "'\\x1b'"},
        {"wait \x1b[1m\n", "'\\x1b[1m'"},
    };
    for (const Case& c : cases)
    {
        const std::string reason = Refusal(c.script);
        EXPECT_NE(reason.find(c.expected), std::string::npos) << reason;
        for (const char byte : reason)
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << reason;
    }

    const std::string huge(10 * 1024 * 1024, 'z');
    const std::string reason = Refusal(huge + "\n");
    EXPECT_LT(reason.size(), 160u);
    EXPECT_NE(reason.find("unknown command '" + std::string(80, 'z') + "...'"), std::string::npos) << reason;
    // Escapes count towards the cut by the characters they print.
    const std::string escaped = Refusal(std::string(100, '\x01') + "\n");
    EXPECT_LT(escaped.size(), 160u) << escaped;
}

// A scratch file or folder of the test's own.
class ScriptFile : public ::testing::Test
{
protected:
    void TearDown() override { std::filesystem::remove_all(path_); }
    std::filesystem::path path_ = TarnTest::TempPath("replay-script");
};

TEST_F(ScriptFile, AFileIsReadWhole)
{
    const std::string text("wait 1\n\0state\n", 14);
    std::ofstream(path_, std::ios::binary) << text;
    std::string reason;
    const auto read = ReplayScript::ReadFile(path_, reason);
    ASSERT_TRUE(read) << reason;
    EXPECT_EQ(*read, text);
}

TEST_F(ScriptFile, AFolderAMissingFileAndADeviceAreRefusedWithTheirReason)
{
    std::string reason;
    EXPECT_FALSE(ReplayScript::ReadFile(path_, reason));
    EXPECT_NE(reason.find("does not exist"), std::string::npos) << reason;

    std::filesystem::create_directories(path_);
    reason.clear();
    EXPECT_FALSE(ReplayScript::ReadFile(path_, reason));
    EXPECT_NE(reason.find("a folder"), std::string::npos) << reason;

    reason.clear();
    EXPECT_FALSE(ReplayScript::ReadFile("/dev/zero", reason));
    EXPECT_NE(reason.find("not a regular file"), std::string::npos) << reason;
}

TEST_F(ScriptFile, AFileOverTheSizeLimitIsRefused)
{
    std::ofstream(path_, std::ios::binary).close();
    std::filesystem::resize_file(path_, ReplayScript::MAX_SCRIPT_BYTES + 1);
    std::string reason;
    EXPECT_FALSE(ReplayScript::ReadFile(path_, reason));
    EXPECT_NE(reason.find("larger than"), std::string::npos) << reason;
}

} // namespace
