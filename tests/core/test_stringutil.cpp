// String utilities: conversions, numbers, trimming, splitting, joining, case, replacing, matching.
#include "core/StringUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;
using Pair = std::pair<std::string, std::string>;

// Pins down the text helpers with small inputs and exact results, several of them in tables run by
// a loop. Some helpers return a new value, others change the caller's string or list in place. In
// the cases here, finding nothing is told by a fallback value, an empty second part or -1.
TEST(StringUtil, Utf8RoundTrip)
{
    // The last character is a surrogate pair in UTF-16 and must become one four-byte sequence;
    // converting its halves separately would give two invalid ones.
    const std::u16string wide = u"A\uD55C\U0001F600";
    const std::string utf8 = Tarn::ToUtf8(wide);
    EXPECT_EQ(utf8, "A\xED\x95\x9C\xF0\x9F\x98\x80");
    EXPECT_EQ(Tarn::FromUtf8(utf8), wide);
    EXPECT_EQ(Tarn::ToUtf8(u""), "");
}

TEST(StringUtil, NumbersFromText)
{
    // Leading blanks are skipped and reading stops at the first character that doesn't fit, so
    // 2.5e1 gives 25. The fallback is used only when no number starts the text.
    EXPECT_DOUBLE_EQ(Tarn::ToDouble(" 2.5e1xyz", -1.0), 25.0);
    EXPECT_DOUBLE_EQ(Tarn::ToDouble("abc", -1.0), -1.0);
    EXPECT_DOUBLE_EQ(Tarn::ToDouble("", 3.0), 3.0);
    EXPECT_EQ(Tarn::ToInt("  -42px", 9), -42);
    EXPECT_EQ(Tarn::ToInt("+7", 9), 7);
    EXPECT_EQ(Tarn::ToInt("x1", 9), 9);
    EXPECT_EQ(Tarn::ToInt("99999999999999999999", 0), 2147483647); // saturates
    EXPECT_EQ(Tarn::ToInt("-99999999999", 0), -2147483647 - 1);
}

TEST(StringUtil, IsNumericCountsDigitsDotsAndMinus)
{
    // Only the characters are checked, not their order, so "-" and "1.2.3" pass although neither
    // is a number.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"123", true}, {"-1.5", true}, {"-", true},   {"1.2.3", true},
        {"", false},   {"1e3", false}, {" 1", false},
    };
    for (const auto& [text, numeric] : cases)
        EXPECT_EQ(Tarn::IsNumeric(text), numeric) << text;
}

TEST(StringUtil, Trimming)
{
    EXPECT_EQ(Tarn::TrimLeft("  \ta b ", " \t"), "a b ");
    EXPECT_EQ(Tarn::TrimRight("  a b \t", " \t"), "  a b");
    // The second argument is a set of characters. Trimming stops at the first one outside it, so
    // the inner x stays.
    EXPECT_EQ(Tarn::Trim("xxaxbxx", "x"), "axb");
    EXPECT_EQ(Tarn::Trim("xxxx", "x"), "");
    EXPECT_EQ(Tarn::TrimLeft("abc", ""), "abc");
}

TEST(StringUtil, TokenizeTable)
{
    // Each separator character cuts, and runs of them give no empty tokens. Input without a token
    // still adds one empty string, so the list grows by at least one.
    const std::vector<std::pair<std::pair<const char*, const char*>, Strings>> cases = {
        {{"  a  b ", " "}, {"a", "b"}},
        {{"a,b;;c", ",;"}, {"a", "b", "c"}},
        {{"", " "}, {""}},
        {{"   ", " "}, {""}},
        {{"a b", ""}, {"a b"}},
        {{"single", " "}, {"single"}},
    };
    for (const auto& [input, expected] : cases)
    {
        Strings tokens = {"kept"};
        Tarn::Tokenize(input.first, input.second, tokens);
        Strings want = {"kept"}; // appended after what the list held
        want.insert(want.end(), expected.begin(), expected.end());
        EXPECT_EQ(tokens, want) << input.first;
    }
}

TEST(StringUtil, Splitting)
{
    EXPECT_EQ(Tarn::SplitFirst("k:v:w", ":"), Pair("k", "v:w"));
    EXPECT_EQ(Tarn::SplitLast("k:v:w", ":"), Pair("k:v", "w"));
    // The position in the text decides, not the order in the set: '=' comes before ';' here.
    EXPECT_EQ(Tarn::SplitFirst("a=b;c", ";="), Pair("a", "b;c"));
    EXPECT_EQ(Tarn::SplitFirst("plain", ":"), Pair("plain", ""));
    EXPECT_EQ(Tarn::SplitLast("plain", ":"), Pair("plain", ""));
    EXPECT_EQ(Tarn::SplitAtChar("a.b.c", '.'), Pair("a", "b.c"));
    EXPECT_EQ(Tarn::SplitAtChar("abc", '.'), Pair("abc", ""));
}

TEST(StringUtil, EraseLastRemovesOneCharacter)
{
    std::string text = "a.b.c";
    // The result is the index of the removed character, 3 for the second dot.
    EXPECT_EQ(Tarn::EraseLast(text, '.'), 3);
    EXPECT_EQ(text, "a.bc");
    EXPECT_EQ(Tarn::EraseLast(text, '/'), -1);
    EXPECT_EQ(text, "a.bc");
}

TEST(StringUtil, SplitPathAtLastSlashOrBackslash)
{
    std::string folder = "old";
    std::string name = "old";
    // The separator ends up in neither part, unlike FolderOf, which keeps it.
    Tarn::SplitPath("a/b\\c.txt", folder, name);
    EXPECT_EQ(folder, "a/b");
    EXPECT_EQ(name, "c.txt");
    Tarn::SplitPath("c.txt", folder, name);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "c.txt");
}

TEST(StringUtil, SplitEvery)
{
    Strings pieces;
    Tarn::SplitEvery("abcdefg", 3, pieces);
    EXPECT_EQ(pieces, (Strings{"abc", "def", "g"}));
    pieces.clear();
    Tarn::SplitEvery("", 3, pieces);
    EXPECT_TRUE(pieces.empty());
    Tarn::SplitEvery("abc", 0, pieces); // no endless run of empty pieces
    EXPECT_EQ(pieces, (Strings{"abc"}));
}

// Lead and trail byte must be stepped over together. Going byte by byte would turn the trail byte
// 0x61 into 0x41 and so make another character.
TEST(StringUtil, CaseLeavesDoubleByteCharactersAlone)
{
    EXPECT_EQ(Tarn::ToUpper("abcXYZ09-"), "ABCXYZ09-");
    EXPECT_EQ(Tarn::ToLower("ABCxyz09-"), "abcxyz09-");
    // cp949 characters with trail bytes 'a' and 'A' keep them; the ASCII letters around change.
    EXPECT_EQ(Tarn::ToUpper("a\x81\x61z"), "A\x81\x61Z");
    EXPECT_EQ(Tarn::ToLower("A\x81\x41Z"), "a\x81\x41z");
}

TEST(StringUtil, ReplaceAllDoesNotRescanInsertedText)
{
    std::string text = "aXbXc";
    // The search goes on after the inserted text; starting again inside it would find the new X
    // without end.
    Tarn::ReplaceAll(text, "X", "XX");
    EXPECT_EQ(text, "aXXbXXc");
    // Matches don't overlap: they are taken at 0 and 2, giving two replacements.
    EXPECT_EQ(Tarn::Replaced("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(Tarn::Replaced("abc", "", "z"), "abc");
    EXPECT_EQ(Tarn::Replaced("abc", "b", ""), "ac");
}

TEST(StringUtil, Join)
{
    EXPECT_EQ(Tarn::Join({}, ","), "");
    EXPECT_EQ(Tarn::Join({"a"}, ","), "a");
    EXPECT_EQ(Tarn::Join({"a", "", "c"}, ", "), "a, , c");
}

// Both arguments are strings, so a swapped call still compiles and merely gives the wrong answer.
TEST(StringUtil, PrefixAndSuffixTakeTheAffixFirst)
{
    EXPECT_TRUE(Tarn::EndsWith(".xml", "a.xml"));
    EXPECT_FALSE(Tarn::EndsWith("a.xml", ".xml"));
    EXPECT_TRUE(Tarn::StartsWith("ab", "abc"));
    EXPECT_FALSE(Tarn::StartsWith("abc", "ab"));
    EXPECT_TRUE(Tarn::StartsWith("", "abc"));
}

TEST(StringUtil, WildcardMatchTable)
{
    // The text comes first, then the pattern, which must cover the whole text; case is ignored.
    // For "abcbc" and "a*bc" the star first takes nothing and "bc" matches at 1, but text is left
    // over, so the star must grow until "bc" matches at 3.
    const std::vector<std::pair<std::pair<const char*, const char*>, bool>> cases = {
        {{"Readme.TXT", "*.txt"}, true},
        {{"abc", "a?c*"}, true},
        {{"abc", "a?d"}, false},
        {{"abc", "*"}, true},
        {{"", "*"}, true},
        {{"", ""}, true},
        {{"", "?"}, false},
        {{"abc", "abc*"}, true},
        {{"abcbc", "a*bc"}, true}, // needs backtracking
        {{"abcbd", "a*bc"}, false},
        {{"abc", "ab"}, false},
        {{"ab", "abc"}, false},
        {{"mississippi", "m*iss*ppi"}, true},
        {{"x.spr", "*.ani"}, false},
    };
    for (const auto& [input, matches] : cases)
        EXPECT_EQ(Tarn::WildcardMatch(input.first, input.second), matches)
            << input.first << " ~ " << input.second;
}

} // namespace
