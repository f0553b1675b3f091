// Attribute positions recorded by the parse: plain start tags are recorded, every other form is
// left to the tag's tokens, and either way a tag reads the same as its tokens read it.
#include "XmlTestSupport.h"
#include "xml/AttributePositions.h"
#include "xml/AttributeTokens.h"
#include "xml/LeadBytes.h"
#include "xml/NodeScanner.h"
#include "xml/XMLDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

using Tarn::XMLDocument;
using RawAttributes = std::vector<std::pair<std::string_view, std::string_view>>;

// One start tag, the code page it is scanned under, and whether the parse is expected to record
// its attributes. A tag that is not plain need not be malformed: a Hangul attribute name is also
// left to the tokens.
struct TagCase
{
    const char* name;
    unsigned codePage;
    // A std::string rather than a C string, so that a tag can hold a NUL. The NulInsideAValue case
    // passes its length of 18, because a length found from the bytes would stop at the NUL.
    std::string tag;
    bool plain; // recorded during the parse
};

// Googletest finds this overload by argument-dependent lookup, and PrintToStringParamName builds
// the test's name from its output. The name must therefore be unique in the suite and hold only
// letters, digits and underscores.
void PrintTo(const TagCase& c, std::ostream* out)
{
    *out << c.name;
}

class AttributePositionCases : public ::testing::TestWithParam<TagCase>
{
};

// The tag as its tokens read it, the reading every recorded tag must agree with.
RawAttributes TokensOf(const XMLDocument& doc, uint32_t element)
{
    const Tarn::ElementRecord* r = doc.GetRecord(element);
    // The views in the result point into the document's own text, so they hold only until the next
    // edit. The lead bytes are those of the ANSI code page, so callers with double-byte text set
    // that page first.
    const std::string_view tag = std::string_view(doc.GetText()).substr(r->start, r->StartTagLength());
    RawAttributes attributes;
    Tarn::AttributeTokens(tag, Tarn::LeadBytes::Ansi())
        .ForEach([&](std::string_view name, std::string_view value)
                 { attributes.emplace_back(name, value); });
    return attributes;
}

TEST_P(AttributePositionCases, ScanEndsWhereTheFullScanEnds)
{
    const TagCase& c = GetParam();
    TarnTest::ScopedAnsiCodePage codePage(c.codePage);
    // The end tag puts text behind the tag under test, so a recording scan that ran past the tag
    // would show up as a different Length().
    const std::string text = c.tag + "</a>";
    Tarn::AttributePositions positions;
    Tarn::NodeScanner recording(text, nullptr);
    recording.RecordAttributes(&positions);
    Tarn::NodeScanner full(text, nullptr);
    ASSERT_EQ(recording.Next(), Tarn::NODE_ELEMENT);
    ASSERT_EQ(full.Next(), Tarn::NODE_ELEMENT);
    EXPECT_EQ(recording.AttributesRecorded(), c.plain);
    EXPECT_EQ(recording.Length(), full.Length());
    EXPECT_EQ(recording.IsEmptyElement(), full.IsEmptyElement());
    // The positions start out empty, so a mark of 0 also shows that a scan that gives up takes
    // back what it had noted. In NoSpaceBetweenAttributes, x="1" reads well before the missing
    // blank spoils the tag.
    if (!c.plain)
    {
        EXPECT_EQ(positions.Mark(), 0u) << "a tag that is not plain keeps no positions";
    }
}

TEST_P(AttributePositionCases, ReadLikeTheTagsTokens)
{
    const TagCase& c = GetParam();
    TarnTest::ScopedAnsiCodePage codePage(c.codePage);
    XMLDocument doc;
    // The result is not checked because some cases are not well-formed here. StartTagOnly, for
    // one, leaves its tag unended, so b moves up to become its next sibling and can still be found
    // as a child of r below.
    doc.SetText("<r>" + c.tag + "<b k=\"after\"/></r>");
    ASSERT_TRUE(doc.FindElement("r"));
    // A null name matches any element, which HangulTagName needs because its tag is not called
    // "a".
    ASSERT_TRUE(doc.FindChildElement(nullptr));
    const uint32_t a = doc.GetChild();
    const RawAttributes expected = TokensOf(doc, a);

    RawAttributes raw;
    doc.GetRawAttributes(a, raw);
    EXPECT_EQ(raw, expected);
    const auto copies = doc.GetAttributes(a);
    ASSERT_EQ(copies.size(), expected.size());
    std::string scratch;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(copies[i].first, expected[i].first);
        EXPECT_EQ(copies[i].second, doc.DecodeValue(expected[i].second, scratch));
    }
    // The first attribute of a name wins, as the tokens find it.
    for (auto it = expected.rbegin(); it != expected.rend(); ++it)
    {
        const auto first = std::find_if(expected.begin(), expected.end(),
                                        [&](const auto& attribute) { return attribute.first == it->first; });
        EXPECT_EQ(doc.GetAttribute(a, std::string(it->first).c_str()),
                  doc.DecodeValue(first->second, scratch))
            << it->first;
    }
    ASSERT_TRUE(doc.FindChildElement("b"));
    EXPECT_EQ(doc.GetAttribute(doc.GetChild(), "k"), "after") << "the next tag's positions";
}

// Long enough that the tag around it is expected to keep no positions, although its form is
// otherwise plain.
const std::string LONG_VALUE(70000, 'x');

// The HangulBetweenLetters literal is split because a hex escape takes in every hex digit that
// follows: a "b" written right after \xFC would become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Tags, AttributePositionCases,
    ::testing::Values(TagCase{"DoubleAndSingleQuotes", 1252, "<a x=\"1\" y='2'/>", true},
                      TagCase{"WhitespaceEverywhere", 1252, "<a\r\n x =\t\"1\"\n y= '2' >", true},
                      TagCase{"NoAttributes", 1252, "<a/>", true},
                      TagCase{"NoAttributesSpaceBeforeSlash", 1252, "<a />", true},
                      TagCase{"StartTagOnly", 1252, "<a>", true},
                      TagCase{"DuplicateNames", 1252, "<a x=\"1\" x=\"2\"/>", true},
                      TagCase{"ClosingMarksInsideValues", 1252, "<a x=\"a>b\" y='/>' z=\"'\"/>", true},
                      TagCase{"EntityInValue", 1252, "<a x=\"a &amp; b\"/>", true},
                      TagCase{"EmptyValue", 1252, "<a x=\"\" y=''/>", true},
                      TagCase{"NamesWithPunctuation", 1252, "<my.tag-x a:b=\"1\" c_d.e-f=\"2\"/>", true},
                      TagCase{"HangulValues", 949, "<a x=\"\xC0\xFC\xBB\xE7\" y=\"\xB0\xA1\"/>", true},
                      TagCase{"HangulBetweenLetters", 949,
                              "<a x=\"a\xC0\xFC"
                              "b\xB0\xA1\" y='\xB0\xA1"
                              "c'/>",
                              true},
                      TagCase{"UpperHalfByteThatLeadsNothing", 949, "<a x=\"\x80z\xFF\" y=\"2\"/>", true},
                      TagCase{"NulInsideAValue", 1252, std::string("<a x=\"a\0b\" y=\"2\"/>", 18), true},
                      TagCase{"LeadByteSwallowsTheQuote", 949, "<a x=\"\xB0\" y=\"z\"/>", false},
                      TagCase{"HangulAttributeName", 949, "<a \xC0\xFC=\"1\"/>", false},
                      TagCase{"HangulTagName", 949, "<\xC0\xFC x=\"1\"/>", false},
                      TagCase{"UnquotedValue", 1252, "<a x=1 y=\"2\"/>", false},
                      TagCase{"NoSpaceBetweenAttributes", 1252, "<a x=\"1\"y=\"2\"/>", false},
                      TagCase{"NameWithoutValue", 1252, "<a x y=\"2\"/>", false},
                      TagCase{"StrayQuote", 1252, "<a b\"/>", false},
                      TagCase{"SlashNotBeforeClose", 1252, "<a x=\"1\" / >", false},
                      TagCase{"SlashAfterValue", 1252, "<a x=\"1\"/ >", false},
                      TagCase{"EqualsAfterTagName", 1252, "<a=\"1\">", false},
                      TagCase{"TagLongerThanItsOffsets", 1252, "<a x=\"" + LONG_VALUE + "\" y=\"2\"/>",
                              false}),
    ::testing::PrintToStringParamName());

// A text that ends anywhere inside a tag: the recording scan reads no further than the text and
// ends where the full scan ends.
TEST(AttributePositionPrefixes, EveryPrefixOfATagScansAsTheFullScanDoes)
{
    TarnTest::ScopedAnsiCodePage codePage(949);
    const std::string tag = std::string("<a x=\"a\0b\xC0\xFC\" yy = '\xB0\xA1' z=\"\x80\"/>", 30);
    // Both scans must agree on the node type too, which is compared rather than fixed since most
    // prefixes are unfinished. Lengths 10 and 20 stop between the two bytes of a double-byte
    // character, and only the full 30 bytes count as recorded.
    for (size_t length = 1; length <= tag.size(); ++length)
    {
        const std::string text = tag.substr(0, length);
        Tarn::AttributePositions positions;
        Tarn::NodeScanner recording(text, nullptr);
        recording.RecordAttributes(&positions);
        Tarn::NodeScanner full(text, nullptr);
        ASSERT_EQ(recording.Next(), full.Next()) << length;
        EXPECT_EQ(recording.Length(), full.Length()) << length;
        EXPECT_EQ(recording.AttributesRecorded(), length == tag.size()) << length;
    }
}

// Edits move text under the recorded offsets: reading after one must see the new text.
TEST(AttributePositionEdits, ReadingAfterAnEditSeesTheNewText)
{
    XMLDocument doc("<r><a x=\"1\" y=\"2\"/><b z=\"3\"/></r>");
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.FindChildElement("a"));
    const uint32_t a = doc.GetChild();
    // The new value is 11 characters longer than the old one, so y moves within its own tag and b
    // moves behind it. Offsets recorded before the edit would read the wrong characters.
    ASSERT_TRUE(doc.SetAttribute(a, "x", "longer value"));
    EXPECT_EQ(doc.GetAttribute(a, "x"), "longer value");
    EXPECT_EQ(doc.GetAttribute(a, "y"), "2");
    ASSERT_TRUE(doc.AddElement("n", nullptr, Tarn::INSERT_AS_CHILD | Tarn::INSERT_BEFORE));
    ASSERT_TRUE(doc.FindChildElement("b"));
    EXPECT_EQ(doc.GetAttribute(doc.GetChild(), "z"), "3");
    RawAttributes raw;
    doc.GetRawAttributes(a, raw);
    EXPECT_EQ(raw, TokensOf(doc, a));
}

TEST(AttributePositionEdits, IgnoreCaseFindsRecordedNames)
{
    XMLDocument doc;
    doc.SetFlags(Tarn::DOC_IGNORE_CASE);
    doc.SetText("<a Name=\"n\" NAME=\"m\"/>");
    ASSERT_TRUE(doc.FindElement(nullptr));
    // Both names fold to the one asked for, and the first in the tag wins.
    EXPECT_EQ(doc.GetAttribute(doc.GetCurrent(), "name"), "n");
}

// A table of rows, some of them not plain: every row reads as its tokens read it, so positions
// taken for one tag never spill into the next.
TEST(AttributePositionTable, EveryRowReadsLikeItsTokens)
{
    TarnTest::ScopedAnsiCodePage codePage(949);
    std::string text = "<T>";
    for (int i = 0; i < 300; ++i)
    {
        // Every fifth row gets an unquoted value and so is not plain, and every seventh has text
        // and an end tag. The two mix, with rows 0 and 35 having both. The blank after "bare"
        // keeps the "/" out of the unquoted value, which would otherwise take it.
        text += "<D i=\"" + std::to_string(i) + "\" n=\"\xC0\xFC" + std::to_string(i % 7) + "\"";
        text += i % 5 == 0 ? " u=bare " : "";
        text += i % 7 == 0 ? ">t</D>" : "/>";
    }
    XMLDocument doc((text + "</T>").c_str());
    ASSERT_TRUE(doc.IsWellFormed());
    ASSERT_EQ(doc.GetElementCount(), 301u);
    // Shared by all rows, so GetRawAttributes must drop the attributes of the row before.
    RawAttributes raw;
    for (uint32_t e = 1; e <= doc.GetElementCount(); ++e)
    {
        doc.GetRawAttributes(e, raw);
        ASSERT_EQ(raw, TokensOf(doc, e)) << "element " << e;
    }
}

} // namespace
