// The typed formatter: conversions, kind checks, argument counts, refusals and double-byte safety.
#include "log/Format.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using Tarn::Format;
using Tarn::FormatArg;
using Tarn::FormatOne;

// Reads the error lines the formatter logs while a test runs.
class FormatTest : public ::testing::Test
{
protected:
    // Builds a new list from the capture at each call, keeping only lines that have both the error
    // level and the "ERROR" category. A test can therefore ask for the count first and for the
    // text afterwards.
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
    // Googletest constructs a new fixture for each test and for each row of a parameterised one,
    // so the capture lives exactly as long as the test whose errors it counts.
    TarnTest::LogCapture log_;
};

TEST_F(FormatTest, FormatsEachKindWithItsConversion)
{
    const std::string text = "narrow";
    const std::u16string wide = u"wide";
    EXPECT_EQ(Format("%d|%5u|%x|%c", -3, 7u, 255, 'z'), "-3|    7|ff|z");
    // The shifts give 2 to the power 40, beyond 32 bits, and ~0ULL is 2 to the power 64 minus 1,
    // so a value cut to 32 bits or printed with the wrong sign would show. %I64d and %lld take the
    // same 64-bit arguments.
    EXPECT_EQ(Format("%lld %I64d %llu", 1LL << 40, -(1LL << 40), ~0ULL),
              "1099511627776 -1099511627776 18446744073709551615");
    EXPECT_EQ(Format("%f %.2e %g", 1.5, 12345.0, 0.25), "1.500000 1.23e+04 0.25");
    EXPECT_EQ(Format("%s/%-7s/%.3s", text, "left", "abcdef"), "narrow/left   /abc");
    // S, ws, C and wc take wide arguments. L'V' is a wchar_t and u'W' a char16_t, yet both pass,
    // because the two character types share one kind.
    EXPECT_EQ(Format("%S %ws %C %wc", wide, u"x", u'W', L'V'), "wide x W V");
    // h keeps text and characters narrow, and %ld takes the plain int 42.
    EXPECT_EQ(Format("%hs %hc %ld", "h", 'h', 42), "h h 42");
    EXPECT_EQ(Format("no conversions"), "no conversions");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FormatTest, LongTypesAreSixtyFourBitHere)
{
    // A C++ long is classed as 64-bit even though the l in a format means 32 bits here, so a long
    // belongs with %lld or %I64d.
    EXPECT_EQ(FormatArg(5L).Kind(), FormatArg::KIND_INT64);
    EXPECT_EQ(FormatArg(5UL).Kind(), FormatArg::KIND_UINT64);
    EXPECT_EQ(FormatArg(u'a').Kind(), FormatArg::KIND_WCHAR);
    EXPECT_EQ(FormatArg(L'a').Kind(), FormatArg::KIND_WCHAR);
    // This kind marks an argument slot that was not given; the argument count stops short of it.
    EXPECT_EQ(FormatArg().Kind(), FormatArg::KIND_EMPTY);
    EXPECT_EQ(Format("%lld", 1234567890123L), "1234567890123");
}

TEST_F(FormatTest, PercentPairIsOnePercentSign)
{
    // %% uses up no argument: the 5 goes to %d, nothing is missing or left over, and so nothing is
    // logged.
    EXPECT_EQ(Format("%d%%", 5), "5%");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FormatTest, LonePercentAtTheEndIsIllegalAndKeptLiterally)
{
    EXPECT_EQ(Format("100%"), "100%");
    // An ASSERT, because the next line reads element 0, which an empty list does not have.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Illegal format std::string \"100%\"");
}

TEST_F(FormatTest, PercentBeforeTheLetterIsIllegal)
{
    // "%5%" is not the pair "%%": a width stands between the signs, and the second sign comes
    // where a letter is needed. The whole format is then returned as it stands, so the valid %d
    // behind it is not converted either, and the unused 1 brings no second error.
    EXPECT_EQ(Format("a %5% %d", 1), "a %5% %d");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Illegal format std::string \"a %5% %d\"");
}

TEST_F(FormatTest, MissingArgumentKeepsTheRestLiterally)
{
    // Conversions before the gap are still carried out: the first %d takes the 1, and the text is
    // literal from the second one on.
    EXPECT_EQ(Format("%d %d", 1), "1 %d");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Number of given arguments is less than required number by format \"%d %d\"");
}

TEST_F(FormatTest, ExtraArgumentIsReported)
{
    // The surplus 2 is left out of the text and only reported; the output is the same as without
    // it.
    EXPECT_EQ(Format("%d", 1, 2), "1");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Number of given arguments is greater than required number by format \"%d\"");
}

TEST_F(FormatTest, EmptyArgumentCountsAsNotGiven)
{
    // A trailing empty argument raises no "greater than required" error. Given to a conversion, it
    // is refused instead, as the SRefusesEmpty row shows.
    EXPECT_EQ(Format("%d", 1, FormatArg()), "1");
    EXPECT_EQ(Format("%d-%d-%d", 1, 2, 3), "1-2-3"); // the four-argument overload, last one empty
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FormatTest, SixteenArguments)
{
    // The digits run in order, so an argument dropped or swapped on its way through the overload
    // changes the text.
    EXPECT_EQ(Format("%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5),
              "0123456789012345");
    EXPECT_EQ(Format("%s%s%s%s%s", "a", "b", "c", "d", "e"), "abcde");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FormatTest, MismatchedArgumentIsRefused)
{
    // A refused conversion is copied out as its own characters while the text around it is still
    // printed. The message quotes the conversion alone, not the whole format as the count errors
    // do.
    EXPECT_EQ(Format("[%s]", 5), "[%s]");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Cannot format given argument using \"%s\"");
}

struct OneCase
{
    // Becomes part of the test's name through PrintTo, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    const char* conversion;
    FormatArg arg;
    const char* expected; // the conversion itself when refused
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OneCase. PrintToStringParamName names each row with what it writes; the default printing of the
// struct would not make a valid test name.
void PrintTo(const OneCase& c, std::ostream* out)
{
    *out << c.name;
}

class FormatOneTest : public FormatTest, public ::testing::WithParamInterface<OneCase>
{
};

TEST_P(FormatOneTest, AcceptsOrRefuses)
{
    const OneCase& c = GetParam();
    EXPECT_EQ(FormatOne(c.conversion, c.arg), c.expected);
    // A row counts as a refusal when it expects its own conversion back, so a row for an accepted
    // argument must not expect a text equal to the conversion.
    const bool refused = std::string(c.expected) == c.conversion;
    EXPECT_EQ(Errors().size(), refused ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatOneTest,
    ::testing::Values(OneCase{"I64dRefusesInt32", "%I64d", FormatArg(7), "%I64d"},
                      OneCase{"LldRefusesInt32", "%lld", FormatArg(7), "%lld"},
                      OneCase{"DRefusesInt64", "%d", FormatArg(7LL), "%d"},
                      OneCase{"HdRefusesInt32", "%hd", FormatArg(7), "%hd"}, // refused for every argument
                      OneCase{"HdRefusesChar", "%hd", FormatArg('a'), "%hd"},
                      OneCase{"LfRefusesDouble", "%lf", FormatArg(1.0), "%lf"}, // refused for every argument
                      OneCase{"LfWithPrecisionRefusesDouble", "%.1lf", FormatArg(1.0), "%.1lf"},
                      OneCase{"FRefusesInt32", "%f", FormatArg(7), "%f"},
                      OneCase{"FRoundsToItsPrecision", "%.2f", FormatArg(2.345), "2.35"},
                      OneCase{"CRefusesWideChar", "%c", FormatArg(u'a'), "%c"},
                      OneCase{"UpperCRefusesChar", "%C", FormatArg('a'), "%C"},
                      OneCase{"LcKeepsCharNarrow", "%lc", FormatArg('a'), "a"},
                      OneCase{"UpperSRefusesNarrowText", "%S", FormatArg("narrow"), "%S"},
                      OneCase{"LsKeepsTextNarrow", "%ls", FormatArg("narrow"), "narrow"},
                      OneCase{"SRefusesWideText", "%s", FormatArg(u"wide"), "%s"},
                      OneCase{"SRefusesEmpty", "%s", FormatArg(), "%s"},
                      OneCase{"DFormatsCharAsInteger", "%d", FormatArg('A'), "65"},
                      OneCase{"DSignExtendsChar", "%d", FormatArg(static_cast<char>(-1)), "-1"},
                      OneCase{"UTakesLargeUnsigned", "%u", FormatArg(4000000000u), "4000000000"},
                      // l is 32-bit for the formats' platform
                      OneCase{"LdIsThirtyTwoBit", "%ld", FormatArg(-5), "-5"},
                      // a width argument would be read from nowhere
                      OneCase{"StarWidthRefused", "%*d", FormatArg(5), "%*d"},
                      OneCase{"UnknownSizeZRefused", "%zd", FormatArg(5), "%zd"},
                      OneCase{"UnknownSizeJRefused", "%jd", FormatArg(5LL), "%jd"},
                      OneCase{"UpperLfTakesDouble", "%Lf", FormatArg(0.5), "0.500000"},
                      OneCase{"QIsNoConversion", "%q", FormatArg(5), "%q"},
                      OneCase{"PPrintsNull", "%p", FormatArg(nullptr), "(nil)"},
                      OneCase{"PWithFlagRefusesEmpty", "%-p", FormatArg(), "%-p"}),
    ::testing::PrintToStringParamName());

TEST_F(FormatTest, PointerAcceptsStringsAndPointers)
{
    const char* narrow = "n";
    const char16_t* wide = u"w";
    // Holds the expected text and is also the third thing pointed to. Rewriting its contents each
    // round does not move its address.
    char buffer[64];
    for (const void* pointer : {static_cast<const void*>(narrow), static_cast<const void*>(wide),
                                static_cast<const void*>(&buffer)})
    {
        // The expected text is built from the address as an integer, since the C library's own %p
        // differs between hosts.
        std::snprintf(buffer, sizeof buffer, "0x%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)));
        // The static type picks the FormatArg constructor, so the typed variables are passed
        // rather than the void pointer: narrow text, wide text and a plain pointer each reach %p
        // as their own kind.
        const FormatArg arg = pointer == narrow ? FormatArg(narrow)
                              : pointer == wide ? FormatArg(wide)
                                                : FormatArg(pointer);
        EXPECT_EQ(FormatOne("%p", arg), buffer);
    }
    EXPECT_TRUE(Errors().empty());
}

// Every host prints a pointer as glibc does, so that logs read alike.
TEST_F(FormatTest, PointerFlagsWidthAndPrecisionAsOnLinux)
{
    const void* pointer = reinterpret_cast<const void*>(uintptr_t{0x1234abcd});
    // Zeros go between "0x" and the digits: %020p gives 2 + 10 zeros + 8 digits = 20 columns. A
    // precision sets the least number of digits and cancels the zero flag, so %014.10p makes 12
    // characters and pads with two spaces. "(nil)" ignores sign, zeros and precision and obeys
    // only the width and the minus flag.
    const std::vector<std::tuple<const char*, const void*, const char*>> cases = {
        {"%20p", nullptr, "               (nil)"},
        {"%-8p", nullptr, "(nil)   "},
        {"%020p", nullptr, "               (nil)"},
        {"%+.3p", nullptr, "(nil)"},
        {"%20p", pointer, "          0x1234abcd"},
        {"%-14p", pointer, "0x1234abcd    "},
        {"%+p", pointer, "+0x1234abcd"},
        {"% p", pointer, " 0x1234abcd"},
        {"%#p", pointer, "0x1234abcd"},
        {"%020p", pointer, "0x00000000001234abcd"},
        {"%.10p", pointer, "0x001234abcd"},
        {"%014.10p", pointer, "  0x001234abcd"},
        {"%-+#012.8p", pointer, "+0x1234abcd "},
        {"%5p", pointer, "0x1234abcd"},
    };
    for (const auto& [conversion, value, expected] : cases)
        EXPECT_EQ(FormatOne(conversion, FormatArg(value)), expected) << conversion;
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FormatTest, AcceptedKindsTable)
{
    // Each mask is a sum of bits, one for each accepted kind, and -1 means that the conversion is
    // refused for every argument. %d has 7 = 1 + 2 + 4, and 4 is the bit of %c, which is why a
    // char may be printed as a number. %p has 896 = 128 + 256 + 512: the kinds of %s and %S and
    // one more.
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"%e", 64},   {"%A", 64},  {"%f", 64},   {"%lf", -1}, {"%d", 7},  {"%hx", -1}, {"%I64u", 48},
        {"%llX", 48}, {"%c", 4},   {"%hC", 4},   {"%lC", 4},  {"%C", 8},  {"%wc", 8},  {"%s", 128},
        {"%hS", 128}, {"%S", 256}, {"%ws", 256}, {"%p", 896}, {"%n", -1}, {"", -1},
    };
    for (const auto& [conversion, mask] : cases)
        EXPECT_EQ(Tarn::AcceptedKinds(conversion), mask) << conversion;
}

TEST_F(FormatTest, OutputOfOneConversionIsCutAt4095)
{
    const std::string big(5000, 'x');
    EXPECT_EQ(FormatOne("%s", big), std::string(4095, 'x'));
    // The digit would stand in the last of 100000 columns, so only padding is left after the cut.
    EXPECT_EQ(FormatOne("%100000d", 1), std::string(4095, ' '));
    // The limit holds for one conversion and not for the whole line: with its brackets this result
    // has 4097 characters.
    EXPECT_EQ(Format("<%s>", big), "<" + std::string(4095, 'x') + ">");
}

// cp949 characters whose trail bytes are the letters d and s: 0x81 0x64 and 0x81 0x73.
TEST_F(FormatTest, DoubleByteTrailBytesAreNeverConversionLetters)
{
    const std::string d = "\x81\x64";
    const std::string s = "\x81\x73";
    // The trail bytes stand directly before a percent sign and directly after a conversion, and
    // all three characters must come through whole.
    EXPECT_EQ(Format((d + "%d" + s + " %s" + d).c_str(), 7, "x"), d + "7" + s + " x" + d);
    EXPECT_TRUE(Errors().empty());

    // The only "letter" after this percent sign is a trail byte: there is no conversion.
    const std::string format = "50%" + d;
    // The bytes after the percent sign are 0x81 0x64. A search byte by byte would stop at 0x64,
    // take it for the d of %d and use up the 1. Read as one character it leaves the percent sign
    // without a letter, which makes the format illegal as a whole.
    EXPECT_EQ(Format(format.c_str(), 1), format);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Illegal format std::string \"" + format + "\"");
}

TEST_F(FormatTest, WideTextIsPrintedInTheAnsiCodePage)
{
    const std::u16string hangul = u"\uD55C\uAE00"; // two Hangul syllables
    // Each syllable turns into two bytes: U+D55C into C7 D1 and U+AE00 into B1 DB.
    EXPECT_EQ(Format("[%S]", hangul), "[\xC7\xD1\xB1\xDB]");
    // One wide character may need two bytes of output, so %C cannot be printed as a single char.
    EXPECT_EQ(Format("[%C]", u'\uD55C'), "[\xC7\xD1]");
}

} // namespace
