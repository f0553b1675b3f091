// Entity decoding, escaping and CDATA wrapping.
#include "XmlTestSupport.h"
#include "xml/DocumentFlags.h"
#include "xml/Entities.h"

#include <gtest/gtest.h>

namespace
{

using Tarn::DecodeEntities;
using Tarn::EncodeEntities;

// Checks entity decoding from a table run under code page 949, then the rules for names, and in
// the other direction escaping and CDATA wrapping. A reference that cannot be decoded stays in the
// text as it was written, so many rows expect their own input back. Decoded characters come out in
// the ANSI code page, which is why tests with non-ASCII results pin it first.
struct DecodeCase
{
    const char* name;
    const char* input;
    uint32_t flags;
    const char* expected;
};

void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.name;
}

class DecodeEntitiesTable : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(DecodeEntitiesTable, DecodesUnderKoreanCodePage)
{
    TarnTest::ScopedAnsiCodePage korean(949);
    const DecodeCase& c = GetParam();
    EXPECT_EQ(DecodeEntities(c.flags, c.input), c.expected);
}

// The row names become test names. Flag 0x100 trims whitespace at both ends, 0x200 also folds
// inner runs to one blank. Both look at the source text only: a blank written as &#32; survives
// trimming.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeEntitiesTable,
    ::testing::Values(
        DecodeCase{"NamedReferences", "a &lt; b &amp;&amp; c", 0, "a < b && c"},
        DecodeCase{"NumericReferences", "&#65;&#x42;&#X43;", 0, "ABC"},
        DecodeCase{"NamesInAnyCase", "&LT;&Gt;&QUOT;&apos;", 0, "<>\"'"},
        DecodeCase{"DigitsAsFarAsTheyGo", "&#66xyz;", 0, "B"},
        DecodeCase{"UnknownNameKept", "&unknown;", 0, "&unknown;"}, DecodeCase{"ZeroKept", "&#0;", 0, "&#0;"},
        DecodeCase{"LoneAmpersandKept", "AT&T rules", 0, "AT&T rules"},
        DecodeCase{"NineCharactersStillDecode", "&#00000065;", 0, "A"}, // nine characters between & and ;
        DecodeCase{"TenCharactersAreNoReference", "&#000000065;", 0, "&#000000065;"},
        DecodeCase{"BeyondUnicodeKept", "&#x110000;", 0, "&#x110000;"},
        DecodeCase{"NotInTheCodePageKept", "&#x1F600;", 0, "&#x1F600;"}, // no cp949 character for it
        DecodeCase{"EmptyNameKept", "&;", 0, "&;"}, DecodeCase{"UnendedReferenceKept", "&amp", 0, "&amp"},
        DecodeCase{"CollapseWhitespace", "  a \t b  ", 0x200, "a b"},
        DecodeCase{"TrimWhitespace", "  a \t b  ", 0x100, "a \t b"},
        DecodeCase{"CollapseBlanksToNothing", " \r\n ", 0x200, ""},
        DecodeCase{"ReferenceIsNoWhitespace", "&#32;a&#32;", 0x100, " a "},
        DecodeCase{"DoubleByteTextKept", "\xB0\xA1&lt;\xB3\xAA", 0, "\xB0\xA1<\xB3\xAA"}),
    ::testing::PrintToStringParamName());

TEST(DecodeEntities, CaseRuleForNamesThatDifferOnlyInCase)
{
    TarnTest::ScopedAnsiCodePage western(1252);
    // An exact spelling wins. Only when none matches is case ignored, and then the capitalised
    // entity is taken: DAGGER gives 0x87, as Dagger does.
    EXPECT_EQ(DecodeEntities(0, "&uacute;"), "\xFA");
    EXPECT_EQ(DecodeEntities(0, "&Uacute;"), "\xDA");
    EXPECT_EQ(DecodeEntities(0, "&UACUTE;"), "\xDA"); // neither spelling: the capitalised one
    EXPECT_EQ(DecodeEntities(0, "&dagger;&Dagger;&DAGGER;"), "\x86\x87\x87");
    EXPECT_EQ(Tarn::LookupEntity("prime"), 8242u);
    EXPECT_EQ(Tarn::LookupEntity("Prime"), 8243u);
    EXPECT_EQ(Tarn::LookupEntity("dArr"), 8659u);
    EXPECT_EQ(Tarn::LookupEntity("darr"), 8595u);
    EXPECT_EQ(Tarn::LookupEntity("yuml"), 255u);
    EXPECT_EQ(Tarn::LookupEntity("Yuml"), 376u);
    // A name with a single spelling is found in other cases too; 0 means that there is no such
    // entity.
    EXPECT_EQ(Tarn::LookupEntity("NBSP"), 160u);
    EXPECT_EQ(Tarn::LookupEntity("nosuch"), 0u);
}

TEST(DecodeEntities, ReferenceDecodesToTheCodePagesCharacter)
{
    TarnTest::ScopedAnsiCodePage korean(949);
    // The expected bytes come from the platform's own conversion. The next line makes sure that it
    // was exact, as a substitute character would prove nothing.
    const Platform::Converted expected = Platform::WideToMultiByte(949, u"\u00B7"); // middot is in cp949
    ASSERT_TRUE(expected.ok && !expected.lossy);
    EXPECT_EQ(DecodeEntities(0, "&middot;"), expected.text);
    EXPECT_EQ(DecodeEntities(0, "&#xAC00;"), "\xB0\xA1"); // the first Hangul syllable
}

TEST(DecodeEntities, LengthLimitsTheInput)
{
    // Three bytes end inside the reference, so the part that was read is kept as plain text.
    EXPECT_EQ(DecodeEntities(0, "a&lt;b", 3), "a&l");
    EXPECT_EQ(DecodeEntities(0, nullptr), "");
}

TEST(EncodeEntities, TextAndAttributeModes)
{
    EXPECT_EQ(EncodeEntities("a<b & 'c'"), "a&lt;b &amp; 'c'");
    EXPECT_EQ(EncodeEntities("a<b & 'c'", Tarn::ENCODE_ATTRIBUTE), "a&lt;b &amp; &apos;c&apos;");
    EXPECT_EQ(EncodeEntities("\"x\" > y", Tarn::ENCODE_ATTRIBUTE), "&quot;x&quot; &gt; y");
}

TEST(EncodeEntities, KeepsReferencesWithFlag8)
{
    EXPECT_EQ(EncodeEntities("x &amp; y & z", Tarn::ENCODE_KEEP_REFERENCES), "x &amp; y &amp; z");
    // References are recognised by form: a name may hold "-" and "." but not start with a digit,
    // and the semicolon is required. So &1; and &x have their ampersand escaped.
    EXPECT_EQ(EncodeEntities("&#65; &a-b.c; &1; &x", Tarn::ENCODE_KEEP_REFERENCES),
              "&#65; &a-b.c; &amp;1; &amp;x");
    EXPECT_EQ(EncodeEntities("x &amp; y"), "x &amp;amp; y");
}

TEST(EncodeEntities, KeepsDoubleByteCharactersWhole)
{
    TarnTest::ScopedAnsiCodePage korean(949);
    EXPECT_EQ(EncodeEntities("\xB0\xA1<"), "\xB0\xA1&lt;");
}

TEST(WrapCData, SplitsTheEndMarker)
{
    // The marker is split between two sections: the first ends after "]]", the second starts with
    // ">", so neither contains "]]>" as content.
    EXPECT_EQ(Tarn::WrapCData("a]]>b"), "<![CDATA[a]]]]><![CDATA[>b]]>");
    EXPECT_EQ(Tarn::WrapCData(""), "<![CDATA[]]>");
}

} // namespace
