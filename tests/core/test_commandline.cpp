// Command-line switches: tokenizing with quotes, keys without case, and the lookups.
#include "core/CommandLineInfo.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

using Tarn::CommandLineInfo;
using Switches = std::map<std::string, std::string>;

// Checks the switch parser with a table of whole command lines and the lookups with small objects
// of their own, where a log capture shows which errors a lookup reports. Parse splits a text into
// tokens before reading the switches, while FromTokens takes tokens already split. The table tests
// compare complete maps, so a surplus switch fails as surely as a missing one. AsMap copies the
// unordered values into a sorted map, the type the table is written in.
Switches AsMap(const CommandLineInfo& info)
{
    return Switches(info.Values().begin(), info.Values().end());
}

struct ParseCase
{
    const char* name;
    const char* text;
    Switches expected;
};

// Google Test finds this overload by argument type, and PrintToStringParamName builds the test's
// name from its output. Each case name must therefore be unique and made of letters, digits or
// underscores.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseTest, GivesTheSwitches)
{
    EXPECT_EQ(AsMap(CommandLineInfo::Parse(GetParam().text)), GetParam().expected);
}

// In UnbalancedQuoteKeepsTheRest the quote never closes, so the blank before /r:1 no longer
// separates and the text stays in q's value. In EmptyKeys both tokens give the empty key, first
// with no value and then with v, and the later one wins.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseTest,
    ::testing::Values(
        ParseCase{"Empty", "", {}}, ParseCase{"BlanksOnly", "   \t ", {}},
        ParseCase{
            "KeysLowerCasedValuesKept", "/Window:1024 /MODE:Fast", {{"window", "1024"}, {"mode", "Fast"}}},
        ParseCase{"QuotedValueWithABlank", "/path:\"My Games\" /x", {{"path", "My Games"}, {"x", ""}}},
        ParseCase{"LastRepeatWins", "/a:1 /a:2", {{"a", "2"}}},
        ParseCase{"SwitchWithoutValue", "/debug", {{"debug", ""}}},
        ParseCase{"FirstColonSplits", "/x:y:z", {{"x", "y:z"}}},
        ParseCase{"WordsWithoutSlashIgnored", "file.txt /k:v other", {{"k", "v"}}},
        ParseCase{"UnbalancedQuoteKeepsTheRest", "/q:\"a b\\tail /r:1", {{"q", "a b\\tail /r:1"}}},
        ParseCase{"QuotesDroppedWhereverTheyStand", "/\"k\"ey:\"v\"al", {{"key", "val"}}},
        ParseCase{"AnyBlankSeparates", "\t/a:1\r\n/b:2\v/c:3\f", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        ParseCase{"DoubleByteBytesAreNeverBlanks", "/\xB0\xA1:\xC7\xD1", {{"\xB0\xA1", "\xC7\xD1"}}},
        ParseCase{"EmptyKeys", "/ /:v", {{"", "v"}}}, ParseCase{"EmptyQuotedKey", "\"\" / ", {{"", ""}}}),
    ::testing::PrintToStringParamName());

class CommandLineLookup : public ::testing::Test
{
protected:
    // Reads the whole capture again at each call, so counts add up over a test and an unchanged
    // count proves that nothing new was logged.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const TarnTest::LogLine& line : log_.Lines())
        {
            if (line.level == Tarn::LOG_ERROR && line.category == "ERROR")
                errors.push_back(line.message);
        }
        return errors;
    }

private:
    TarnTest::LogCapture log_;
};

TEST_F(CommandLineLookup, KeysIgnoreCaseValuesKeepIt)
{
    CommandLineInfo info = CommandLineInfo::Parse("/Window:1024 /MODE:Fast");
    EXPECT_TRUE(info.HasKey("WINDOW"));
    EXPECT_EQ(info.GetInt("Window"), 1024);
    EXPECT_EQ(info.GetString("mode"), "Fast");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CommandLineLookup, MissingKeyIsLoggedOnceThenCreatedByGetString)
{
    CommandLineInfo info = CommandLineInfo::Parse("/a:1");
    EXPECT_FALSE(info.HasKey("Missing"));
    ASSERT_EQ(Errors().size(), 1u);
    // The message shows the key as the caller wrote it, not in lower case.
    EXPECT_EQ(Errors()[0], "Tarn::CommandLineInfo::HasKey Find Failed. Key[Missing]");

    // GetString inserts the missing key with an empty value and logs nothing, so the next HasKey
    // succeeds and the error count stays at one.
    EXPECT_EQ(info.GetString("MISSING"), "");
    EXPECT_TRUE(info.HasKey("missing"));
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(CommandLineLookup, GetIntReadsLikeAtoi)
{
    // The quotes keep the leading blank in a's value; reading skips it, takes -12 and stops at x.
    CommandLineInfo info = CommandLineInfo::Parse("/a:\" -12x\" /b:abc /c:+3");
    EXPECT_EQ(info.GetInt("a"), -12);
    EXPECT_EQ(info.GetInt("b"), 0);
    EXPECT_EQ(info.GetInt("c"), 3);
    EXPECT_EQ(info.GetInt("none"), 0);
    EXPECT_EQ(info.Values().count("none"), 1u); // asking created it
}

TEST_F(CommandLineLookup, GetStringGivesAWritableValue)
{
    CommandLineInfo info;
    // The assignment goes through the returned reference into the stored entry, here one that the
    // call has just created.
    info.GetString("K") = "v";
    EXPECT_EQ(info.GetString("k"), "v");
}

TEST_F(CommandLineLookup, RemoveKeyCountsRemovedEntries)
{
    CommandLineInfo info = CommandLineInfo::Parse("/Key:1");
    const CommandLineInfo copy = info;
    EXPECT_EQ(info.RemoveKey("KEY"), 1u);
    EXPECT_EQ(info.RemoveKey("key"), 0u);
    EXPECT_TRUE(info.Values().empty());
    EXPECT_EQ(copy.Values().size(), 1u); // copies are independent
}

// Tokens given whole keep their quotes and blanks; empty and non-switch tokens are skipped.
TEST(CommandLineTokens, EachTokenIsOneSwitch)
{
    // No quote is removed and no blank splits a token, so the first one stays a single switch with
    // /DIRECTION inside its value. The keys of /a:1 and /A:2 fold to the same a, and the later
    // value 2 stays.
    const CommandLineInfo info = CommandLineInfo::FromTokens(
        {"/FILE:y.spr\" /DIRECTION:V \"", "", "plain", "/Path:My Games", "/x:y:z", "/debug", "/a:1", "/A:2"});
    const std::unordered_map<std::string, std::string> expected = {
        {"file", "y.spr\" /DIRECTION:V \""}, {"path", "My Games"}, {"x", "y:z"}, {"debug", ""}, {"a", "2"}};
    EXPECT_EQ(info.Values(), expected);
}

} // namespace
