// The replay script reader of olvane-replay: what a script file may be, where its screenshots may
// go, and how a bad line is echoed back to the terminal.
#include "ReplayScript.h"
#include "support/Host.h"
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
    // Parse hands back something false when it refuses the text and leaves the details in error.
    // An accepted text therefore gives an empty string here, and *line is written either way.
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
    // The count stops the test before Commands() is indexed.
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
    // A space belongs to the name, and dots inside a longer part, as in "x..y.png", do not climb.
    for (const char* name : {"a.png", "shots/opening.png", "./b.png", "deep/er/c d.png", "x..y.png"})
    {
        ParseError error;
        const auto script = ReplayScript::Parse(std::string("screenshot ") + name + "\n", error);
        ASSERT_TRUE(script) << name << ": " << error.reason;
        EXPECT_EQ(script->Commands()[0].text, name);
    }
    // Backslashes separate parts on every host, a leading separator counts as absolute, and a name
    // that ends at a folder, such as "a/.." or "shots/", is refused even where it climbs no higher
    // than the output folder.
    for (const char* name : {"../x.png", "/tmp/x.png", "shots/../../x.png", "..", "a/..", "..\\x.png",
                             "\\tmp\\x.png", "shots\\..\\..\\x.png", "shots/"})
    {
        // The good first line makes the expected number 2, so a reader that always reported the
        // first line would fail.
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
    // The explicit length 7 keeps the zero byte, which would otherwise end the literal. "31m"
    // stands apart because \x9b would swallow its digits. The last two cases echo a bad argument
    // rather than a bad command.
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
        // Bytes from 0x80 up fail whichever way char is signed: they are negative and below 0x20,
        // or else above 0x7e.
        for (const char byte : reason)
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << reason;
    }

    // The echo must stay short however long the word is: 80 characters of it, then "...".
    const std::string huge(10 * 1024 * 1024, 'z');
    const std::string reason = Refusal(huge + "\n");
    EXPECT_LT(reason.size(), 160u);
    EXPECT_NE(reason.find("unknown command '" + std::string(80, 'z') + "...'"), std::string::npos) << reason;
    // Escapes count towards the cut by the characters they print.
    const std::string escaped = Refusal(std::string(100, '\x01') + "\n");
    // Each \x01 prints as four characters, so cutting after 80 source bytes would still echo 320
    // and break the bound.
    EXPECT_LT(escaped.size(), 160u) << escaped;
}

// A scratch file or folder of the test's own.
class ScriptFile : public ::testing::Test
{
protected:
    // remove_all takes a file, a whole folder or a path that was never created, so each test may
    // leave any of these behind.
    void TearDown() override { std::filesystem::remove_all(path_); }
    std::filesystem::path path_ = TarnTest::TempPath("replay-script");
};

TEST_F(ScriptFile, AFileIsReadWhole)
{
    // 7 bytes, the zero byte and 6 more make 14. The zero byte shows that reading does not stop at
    // it.
    const std::string text("wait 1\n\0state\n", 14);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // ReadFile opens the path. Binary mode keeps "\n" as one byte on Windows.
    std::ofstream(path_, std::ios::binary) << text;
    std::string reason;
    const auto read = ReplayScript::ReadFile(path_, reason);
    ASSERT_TRUE(read) << reason;
    EXPECT_EQ(*read, text);
}

TEST_F(ScriptFile, AFolderAMissingFileAndADeviceAreRefusedWithTheirReason)
{
    std::string reason;
    // Nothing has been created at path_ yet, so this check has to come before the folder is made.
    EXPECT_FALSE(ReplayScript::ReadFile(path_, reason));
    EXPECT_NE(reason.find("does not exist"), std::string::npos) << reason;

    std::filesystem::create_directories(path_);
    reason.clear();
    EXPECT_FALSE(ReplayScript::ReadFile(path_, reason));
    EXPECT_NE(reason.find("a folder"), std::string::npos) << reason;

    // Clearing the reason keeps the previous refusal's text from satisfying the next check.
    reason.clear();
    EXPECT_FALSE(ReplayScript::ReadFile(TestHost::EndlessDevice(), reason));
    // Windows' C++ library finds no status for its devices: the script is refused as missing.
    const char* expected = TestHost::IsWindows() ? "does not exist" : "not a regular file";
    EXPECT_NE(reason.find(expected), std::string::npos) << reason;
}

TEST_F(ScriptFile, AFileOverTheSizeLimitIsRefused)
{
    std::ofstream(path_, std::ios::binary).close();
    // resize_file needs an existing file, hence the empty one above. It grows the file to one byte
    // past the limit without the test building that content in memory.
    std::filesystem::resize_file(path_, ReplayScript::MAX_SCRIPT_BYTES + 1);
    std::string reason;
    EXPECT_FALSE(ReplayScript::ReadFile(path_, reason));
    EXPECT_NE(reason.find("larger than"), std::string::npos) << reason;
}

} // namespace

namespace
{

// Window and controller commands: what each line reads as, and the lines refused with their reason.
TEST(ReplayScript, WindowAndPadLinesReadAsTheirCommands)
{
    struct Case
    {
        const char* line;
        CommandKind kind;
        int64_t number;
        int64_t second;
        const char* text;
    };
    // Both ends of each range are accepted: 160 and 16384 for a window side, -32768 and 32767 for
    // an axis. Full screen and windowed share one kind and differ in number, 1 or 0; an axis line
    // puts its value in number and its name in text.
    const Case cases[] = {
        {"window 1920 1080", CommandKind::WindowSize, 1920, 1080, ""},
        {"window 160 16384", CommandKind::WindowSize, 160, 16384, ""},
        {"window fullscreen", CommandKind::WindowFullScreen, 1, 0, ""},
        {"window windowed", CommandKind::WindowFullScreen, 0, 0, ""},
        {"pad down a", CommandKind::PadDown, 0, 0, "a"},
        {"pad up dpleft", CommandKind::PadUp, 0, 0, "dpleft"},
        {"pad down start", CommandKind::PadDown, 0, 0, "start"},
        {"pad axis leftx -32768", CommandKind::PadAxis, -32768, 0, "leftx"},
        {"pad axis lefty 32767", CommandKind::PadAxis, 32767, 0, "lefty"},
    };
    for (const Case& c : cases)
    {
        ParseError error;
        const auto script = ReplayScript::Parse(std::string(c.line) + "\n", error);
        ASSERT_TRUE(script) << c.line << ": " << error.reason;
        ASSERT_EQ(script->Commands().size(), 1u) << c.line;
        const Replay::Command& command = script->Commands()[0];
        EXPECT_EQ(command.kind, c.kind) << c.line;
        EXPECT_EQ(command.number, c.number) << c.line;
        EXPECT_EQ(command.second, c.second) << c.line;
        EXPECT_EQ(command.text, c.text) << c.line;
    }
}

TEST(ReplayScript, BadWindowAndPadLinesAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* line;
        const char* reason; // a part of it
    };
    // Sizes and axis values here lie one step outside their range, such as 159 and 32768. A word
    // that is no number gets the range reason too, "window fullscreen now" is judged as a size
    // because of its third word, and button names are case-sensitive.
    const Case cases[] = {
        {"window", "expected 'window WIDTH HEIGHT'"},
        {"window 1920", "expected 'window WIDTH HEIGHT'"},
        {"window 159 600", "from 160 to 16384"},
        {"window 800 16385", "from 160 to 16384"},
        {"window -800 600", "from 160 to 16384"},
        {"window big 600", "from 160 to 16384"},
        {"window fullscreen now", "window needs a width and a height"},
        {"pad", "expected 'pad down|up BUTTON'"},
        {"pad down", "expected 'pad down|up BUTTON'"},
        {"pad down z", "unknown pad button 'z'"},
        {"pad down A", "unknown pad button 'A'"},
        {"pad press a", "unknown pad action 'press'"},
        {"pad axis rightx 0", "needs 'leftx' or 'lefty'"},
        {"pad axis leftx 32768", "from -32768 to 32767"},
        {"pad axis lefty -32769", "from -32768 to 32767"},
        {"pad axis leftx", "expected 'pad axis leftx|lefty VALUE'"},
    };
    // An accepted line gives an empty refusal, in which no expected part can be found, so it fails
    // here as well.
    for (const Case& c : cases)
        EXPECT_NE(Refusal(std::string(c.line) + "\n").find(c.reason), std::string::npos)
            << c.line << " gave: " << Refusal(std::string(c.line) + "\n");
}

} // namespace
