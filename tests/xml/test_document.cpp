// The document parser: records of the element index, the result report, navigation, attribute
// and text access, and editing.
#include "XmlTestSupport.h"
#include "xml/ResultReport.h"
#include "xml/XMLDocument.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

using Tarn::XMLDocument;

// One row of the table of parse reports. The text is read under whatever ANSI code page is
// current, so the rows keep to ASCII.
struct ReportCase
{
    // The name becomes the last part of the test's name, so it must be unique in the table and
    // hold only letters, digits and underscores.
    const char* name;
    const char* text;
    // This is not the same as an empty report: the empty text is not well-formed and yet leaves no
    // record.
    bool wellFormed;
    const char* report;
};

// GoogleTest finds this by argument lookup in the namespace of the type, and
// PrintToStringParamName builds the test name from it. Without it the struct would be printed as
// raw bytes, which is no valid name.
void PrintTo(const ReportCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParseReportTable : public ::testing::TestWithParam<ReportCase>
{
};

TEST_P(ParseReportTable, WritesTheRecords)
{
    const ReportCase& c = GetParam();
    XMLDocument doc;
    EXPECT_EQ(doc.SetText(c.text), c.wellFormed);
    // The whole report is compared, so the order and the number of the records count as well as
    // their content.
    EXPECT_EQ(doc.GetResult(), c.report);
}

// A syntax record points at the character that broke the rule: in "<a><!x>" the "<" is at 3 and
// the "x" at 5. Unterminated and lone tags give the offset of their "<". For an unended start tag,
// offset2 is the "/" of the end tag that exposed it ("<a><b></a>" has that tag at 6 and reports
// 7), or the text's length when the text ran out. Several unended tags are reported from the
// innermost outwards.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseReportTable,
    ::testing::Values(
        ReportCase{"EmptyText", "", false, ""},
        ReportCase{"UnendedStartTag", "<a><b></a>", false,
                   R"(<unended_start_tag tagname="b" offset="3" offset2="7"/>)"},
        ReportCase{"LoneEndTag", "<a></b></a>", false, R"(<lone_end_tag tagname="b" offset="3"/>)"},
        ReportCase{"RootHasSibling", "<a/><b/>", false, "<root_has_sibling/>"},
        ReportCase{"NoRootElement", "  text only ", false, "<no_root_element/>"},
        ReportCase{"GreaterThanInAttributeValue", "<a x='1>2'/>", true, ""},
        ReportCase{"DeclarationDoctypeAndCdata",
                   "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\"><!-- c -->]><a><![CDATA[<b>]]></a>",
                   true, ""},
        ReportCase{"BlankAfterLessThan", "<a>< b</a>", false, R"(<first_tag_syntax offset="4"/>)"},
        ReportCase{"BadExclamationTag", "<a><!x></a>", false, R"(<exclamation_tag_syntax offset="5"/>)"},
        ReportCase{"BadCommentStart", "<a><!-x></a>", false, R"(<comment_tag_syntax offset="6"/>)"},
        ReportCase{"BadCdataStart", "<a><![x></a>", false, R"(<cdata_section_syntax offset="6"/>)"},
        ReportCase{"BadTagInDoctype", "<!DOCTYPE a [<!x>]><a/>", false,
                   R"(<doctype_tag_syntax offset="15"/>)"},
        ReportCase{"UnterminatedStartTag", "<a x=\"oops>", false,
                   R"(<unterminated_tag_syntax type="start_tag" offset="0"/><no_root_element/>)"},
        ReportCase{
            "UnterminatedEndTag", "<a></a", false,
            R"(<unterminated_tag_syntax type="end_tag" offset="3"/><unended_start_tag tagname="a" offset="0" offset2="6"/>)"},
        ReportCase{
            "UnterminatedComment", "<a><!-- x", false,
            R"(<unterminated_tag_syntax type="comment" offset="3"/><unended_start_tag tagname="a" offset="0" offset2="9"/>)"},
        ReportCase{"UnterminatedProcessingInstruction", "<a/><?pi", false,
                   R"(<unterminated_tag_syntax type="processing_instruction" offset="4"/>)"},
        ReportCase{"UnterminatedCdataSection", "<a/><![CDATA[x", false,
                   R"(<unterminated_tag_syntax type="cdata_section" offset="4"/>)"},
        ReportCase{"UnterminatedDoctype", "<a/><!DOCTYPE", false,
                   R"(<unterminated_tag_syntax type="document_type" offset="4"/>)"},
        ReportCase{"UnterminatedTag", "<a/><", false, R"(<unterminated_tag_syntax type="tag" offset="4"/>)"},
        ReportCase{
            "TwoUnendedStartTags", "<a><b><c></a>", false,
            R"(<unended_start_tag tagname="c" offset="6" offset2="10"/><unended_start_tag tagname="b" offset="3" offset2="10"/>)"},
        ReportCase{"LoneAmpersand", "<a>&</a>", true, ""},
        ReportCase{"ReferenceInAttribute", "<a b=\"&quot;\"/>", true, ""}),
    ::testing::PrintToStringParamName());

// Records are numbered in text order from 1, so a, b, c and d are 1 to 4. Record 0 is no element
// of the text: it stands above the top level and carries the flag for the whole parse.
TEST(Parse, UnendedStartTagBecomesChildlessAndItsChildrenMoveUp)
{
    XMLDocument doc;
    EXPECT_FALSE(doc.SetText("<a><b><c/><d/></a>"));
    ASSERT_EQ(doc.GetElementCount(), 4u);
    const Tarn::ElementRecord& b = *doc.GetRecord(2);
    EXPECT_TRUE(b.Has(Tarn::ELEMENT_UNENDED));
    // An unended element shrinks to its start tag, here the 3 characters of "<b>", so it can't
    // keep children.
    EXPECT_EQ(b.length, b.StartTagLength());
    EXPECT_EQ(b.EndTagLength(), 0u);
    EXPECT_EQ(b.firstChild, 0u);
    // c and d follow b as siblings under a.
    EXPECT_EQ(b.next, 3u);
    EXPECT_EQ(doc.GetRecord(3)->parent, 1u);
    EXPECT_EQ(doc.GetRecord(4)->parent, 1u);
    EXPECT_EQ(doc.GetRecord(3)->prev, 2u);
    EXPECT_EQ(doc.GetRecord(2)->prev, 4u) << "the first child's prev names the last sibling";
    // c was the first child of b until b turned out to be unended. The flag has to go when c moves
    // up, because b is now the first child of a.
    EXPECT_FALSE(doc.GetRecord(3)->Has(Tarn::ELEMENT_FIRST_CHILD));
    // The four tags inside and around come to 3 + 3 + 4 + 4 + 4 characters, so a still reaches to
    // the end of its own end tag.
    EXPECT_EQ(doc.GetRecord(1)->length, 18u);
    EXPECT_TRUE(doc.GetRecord(0)->Has(Tarn::ELEMENT_PASS_ERROR));
}

// The stray </b> counts as content of a: 3 + 4 + 4 gives the length 11, and the end tag of a is
// found behind it. The element is marked as holding an error, but it is not unended.
TEST(Parse, LoneEndTagLeavesItsElementComplete)
{
    XMLDocument doc;
    EXPECT_FALSE(doc.SetText("<a></b></a>"));
    const Tarn::ElementRecord& a = *doc.GetRecord(1);
    EXPECT_EQ(a.length, 11u);
    EXPECT_EQ(a.EndTagLength(), 4u);
    EXPECT_TRUE(a.Has(Tarn::ELEMENT_HAS_ERROR));
    EXPECT_FALSE(a.Has(Tarn::ELEMENT_UNENDED));
}

// A second root makes the text ill-formed but is still linked, so a reader can reach both elements
// from record 0.
TEST(Parse, RootSiblingsAreAllIndexed)
{
    XMLDocument doc;
    EXPECT_FALSE(doc.SetText("<a/><b/>"));
    EXPECT_EQ(doc.GetElementCount(), 2u);
    EXPECT_EQ(doc.GetRecord(0)->firstChild, 1u);
    EXPECT_EQ(doc.GetRecord(1)->next, 2u);
}

// The elements as a tree: name[start,length], "!" unended, "*" holding an error, children in
// parentheses.
std::string Tree(const XMLDocument& doc, uint32_t parent = 0)
{
    std::string out;
    // Index 0 ends the chain of siblings as well as naming the record above the top level. The two
    // uses don't clash, since record 0 is never anyone's child.
    for (uint32_t e = doc.GetRecord(parent)->firstChild; e != 0; e = doc.GetRecord(e)->next)
    {
        const Tarn::ElementRecord& r = *doc.GetRecord(e);
        // Checking the parent while following firstChild and next makes sure that the links down
        // and the links up agree after elements were moved.
        EXPECT_EQ(r.parent, parent) << "element at " << r.start;
        out += (out.empty() ? "" : " ") + std::string(doc.GetTagName(e)) + "[" + std::to_string(r.start) +
               "," + std::to_string(r.length) + "]" + (r.Has(Tarn::ELEMENT_UNENDED) ? "!" : "") +
               (r.Has(Tarn::ELEMENT_HAS_ERROR) ? "*" : "");
        // The recursion goes as deep as the elements nest, which is fine for the small cases here
        // but not for the deep texts further down.
        if (r.firstChild != 0)
            out += "(" + Tree(doc, e) + ")";
    }
    return out;
}

// There is no field for well-formedness, since each text in this table is expected to fail.
struct MismatchCase
{
    const char* name;
    const char* text;
    bool ignoreCase;
    const char* report;
    // Written as Tree prints it: "a[0,17](b[6,3]!)" would be an element at offset 0 of length 17
    // that holds the unended b.
    const char* tree;
};

// Gives the test its readable name, as for the report table.
void PrintTo(const MismatchCase& c, std::ostream* out)
{
    *out << c.name;
}

class MismatchedEndTags : public ::testing::TestWithParam<MismatchCase>
{
};

// End tags that do not close the innermost element: the innermost open element of that name is
// closed (the ones inside it end at their start tags), or the end tag is lone when none is open.
TEST_P(MismatchedEndTags, CloseTheInnermostOpenElementOfTheirName)
{
    const MismatchCase& c = GetParam();
    // The code page has to be set before the parse, which asks it which bytes lead a double-byte
    // character.
    TarnTest::ScopedAnsiCodePage korean(949);
    XMLDocument doc;
    // End tags are matched to start tags during the parse, so the flag must be in place before
    // SetText.
    doc.SetFlags(c.ignoreCase ? uint32_t{Tarn::DOC_IGNORE_CASE} : 0u);
    EXPECT_FALSE(doc.SetText(c.text));
    EXPECT_EQ(doc.GetResult(), c.report);
    // The report tells what was found, the tree what was made of it. An element could be reported
    // rightly and still be linked under the wrong parent.
    EXPECT_EQ(Tree(doc), c.tree);
}

// In "<A><b></a></A>" with case ignored, </a> closes A, which makes A 10 long and leaves </A> at
// 10 lone. In "<a><b></x>" nothing closes a or b, so they become top-level siblings, and that adds
// root_has_sibling. Case folding stops at the first double-byte character: a capital Y after one
// no longer matches y. An error mark set on an element that later proves unended passes to the
// element that does get closed, as from x to a in the last case.
INSTANTIATE_TEST_SUITE_P(
    Cases, MismatchedEndTags,
    ::testing::Values(
        MismatchCase{"SameNameNested", "<a><a><b></a></a>", false,
                     "<unended_start_tag tagname=\"b\" offset=\"6\" offset2=\"10\"/>",
                     "a[0,17](a[3,10](b[6,3]!))"},
        MismatchCase{"LoneThenMatching", "<a><b></c></b></a>", false,
                     "<lone_end_tag tagname=\"c\" offset=\"6\"/>", "a[0,18](b[3,11]*)"},
        MismatchCase{
            "OpenedAfterALoneEndTag", "<a><b></c><c></a>", false,
            "<lone_end_tag tagname=\"c\" offset=\"6\"/><unended_start_tag tagname=\"c\" offset=\"10\" "
            "offset2=\"14\"/><unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"14\"/>",
            "a[0,17]*(b[3,3]! c[10,3]!)"},
        MismatchCase{"ReopenedAfterClosing", "<a><b></x></b><b></a>", false,
                     "<lone_end_tag tagname=\"x\" offset=\"6\"/><unended_start_tag tagname=\"b\" "
                     "offset=\"14\" offset2=\"18\"/>",
                     "a[0,21](b[3,11]* b[14,3]!)"},
        MismatchCase{"LoneOnAnEmptyStack", "</x><a/></a>", false,
                     "<lone_end_tag tagname=\"x\" offset=\"0\"/><lone_end_tag tagname=\"a\" offset=\"8\"/>",
                     "a[4,4]"},
        MismatchCase{"UnendedAtTheEndAfterALoneEndTag", "<a><b></x>", false,
                     "<lone_end_tag tagname=\"x\" offset=\"6\"/><unended_start_tag tagname=\"b\" "
                     "offset=\"3\" offset2=\"10\"/><unended_start_tag tagname=\"a\" offset=\"0\" "
                     "offset2=\"10\"/><root_has_sibling/>",
                     "a[0,3]! b[3,3]!"},
        MismatchCase{"CaseDiffers", "<A><b></a></A>", false,
                     "<lone_end_tag tagname=\"a\" offset=\"6\"/><unended_start_tag tagname=\"b\" "
                     "offset=\"3\" offset2=\"11\"/>",
                     "A[0,14]*(b[3,3]!)"},
        MismatchCase{"CaseIgnored", "<A><b></a></A>", true,
                     "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"7\"/><lone_end_tag "
                     "tagname=\"A\" offset=\"10\"/>",
                     "A[0,10](b[3,3]!)"},
        MismatchCase{"CaseIgnoredUntilADoubleByteCharacter", "<X\xB0\xA1y><q></x\xB0\xA1Y></x\xB0\xA1y>",
                     true,
                     "<lone_end_tag tagname=\"x\xB0\xA1Y\" offset=\"9\"/><unended_start_tag tagname=\"q\" "
                     "offset=\"6\" offset2=\"17\"/>",
                     "X\xB0\xA1y[0,23]*(q[6,3]!)"},
        MismatchCase{"DoubleByteNames", "<\xB0\xA1><\xB0\xA2></\xB0\xA3></\xB0\xA1>", false,
                     "<lone_end_tag tagname=\"\xB0\xA3\" offset=\"8\"/><unended_start_tag "
                     "tagname=\"\xB0\xA2\" offset=\"4\" offset2=\"14\"/>",
                     "\xB0\xA1[0,18]*(\xB0\xA2[4,4]!)"},
        MismatchCase{
            "ErrorMarkMovesOut", "<r><a><b><x></y></a></r>", false,
            "<lone_end_tag tagname=\"y\" offset=\"12\"/><unended_start_tag tagname=\"x\" offset=\"9\" "
            "offset2=\"17\"/><unended_start_tag tagname=\"b\" offset=\"6\" offset2=\"17\"/>",
            "r[0,24](a[3,17]*(b[6,3]! x[9,3]!))"}),
    ::testing::PrintToStringParamName());

TEST(Parse, DeepNestingNeitherCrashesNorTakesLong)
{
    // Deep enough to expose a step that recurses once per level or walks the open elements once
    // per tag.
    constexpr int DEPTH = 20000;
    std::string closed;
    for (int i = 0; i < DEPTH; ++i)
        closed += "<e>";
    std::string unclosed = closed;
    for (int i = 0; i < DEPTH; ++i)
        closed += "</e>";
    XMLDocument doc;
    EXPECT_TRUE(doc.SetText(closed));
    // Levels count from 0 at the root, so the innermost of 20000 elements is at 19999.
    EXPECT_EQ(doc.GetRecord(DEPTH)->Level(), static_cast<uint32_t>(DEPTH - 1));
    // Unended all the way down: every element ends at its start tag and they flatten into siblings.
    EXPECT_FALSE(doc.SetText(unclosed));
    EXPECT_EQ(doc.GetElementCount(), static_cast<uint32_t>(DEPTH));
    // The last element has no sibling after it, so the loop stops one short. ASSERT ends the test
    // at the first bad link instead of printing thousands of failures.
    for (uint32_t i = 1; i < DEPTH; ++i)
        ASSERT_EQ(doc.GetRecord(i)->next, i + 1);
    EXPECT_EQ(doc.GetRecord(DEPTH)->parent, 0u);
    // 20000 unended tags would fill a huge report. Records stop once it is longer than 999
    // characters, and 1100 leaves room for the one that crosses the limit.
    EXPECT_LE(doc.GetResult().size(), 1100u);
}

// Each lone end tag is settled without walking the open elements (this input took minutes when
// each end tag searched the whole stack).
TEST(Parse, LoneEndTagsUnderDeepNesting)
{
    // With 200000 start tags of 3 characters, the first </x> lies at offset 600000, which the
    // report must name first.
    constexpr int COUNT = 200000;
    std::string text;
    for (int i = 0; i < COUNT; ++i)
        text += "<a>";
    for (int i = 0; i < COUNT; ++i)
        text += "</x>";
    XMLDocument doc;
    EXPECT_FALSE(doc.SetText(text));
    // Only the beginning is compared, because the report is cut off long before the last lone tag.
    EXPECT_EQ(doc.GetResult().rfind(R"(<lone_end_tag tagname="x" offset="600000"/>)", 0), 0u);
    EXPECT_LE(doc.GetResult().size(), 1100u);
    ASSERT_EQ(doc.GetElementCount(), static_cast<uint32_t>(COUNT));
    // None of the </x> tags may close anything, so the innermost element too is unended and has
    // moved up to the top level.
    EXPECT_TRUE(doc.GetRecord(COUNT)->Has(Tarn::ELEMENT_UNENDED));
    EXPECT_EQ(doc.GetRecord(COUNT)->parent, 0u);
}

TEST(Parse, TagsTooLongForTheirFieldsAreRefused)
{
    // The value alone is as long as the longest start tag allowed, so the 9 characters around it
    // take the tag over the limit.
    const std::string huge(Tarn::MAX_START_TAG_LENGTH, 'v');
    XMLDocument doc;
    EXPECT_FALSE(doc.SetText("<r><a x=\"" + huge + "\"/></r>"));
    EXPECT_EQ(doc.GetResult(), R"(<tag_length_syntax offset="3"/>)");
    // The refused tag gets no record. Only r is left, and its own end tag still closes it, so no
    // unended tag is reported.
    EXPECT_EQ(doc.GetElementCount(), 1u);

    // Here the start tag gets its record and it is the end tag that is too long: "</", 1100
    // letters and ">". Its length stays 0 rather than being stored cut short.
    const std::string longName(1100, 'n');
    EXPECT_FALSE(doc.SetText("<" + longName + "></" + longName + ">"));
    EXPECT_NE(doc.GetResult().find("tag_length_syntax"), std::string::npos);
    EXPECT_EQ(doc.GetRecord(1)->EndTagLength(), 0u);
}

// The counterpart of the refusal above: a start tag of 3,000,009 characters is still under the
// limit, and the value has to come back without a cut.
TEST(Parse, LargeAttributeValuesStayWhole)
{
    const std::string big(3'000'000, 'v');
    XMLDocument doc;
    ASSERT_TRUE(doc.SetText("<a x=\"" + big + "\"/>"));
    ASSERT_TRUE(doc.FindElement("a"));
    EXPECT_EQ(doc.GetAttribute(doc.GetCurrent(), "x"), big);
}

TEST(Parse, NeverTakesATrailByteForMarkup)
{
    TarnTest::ScopedAnsiCodePage korean(949);
    XMLDocument doc;
    // 0xB0 leads a double-byte character whose second byte is the "<" of <b/>.
    EXPECT_TRUE(doc.SetText("<a>\xB0<b/></a>"));
    // The "<" belongs to the character before it, so the rest, "b/>", is plain text and a is the
    // one element.
    EXPECT_EQ(doc.GetElementCount(), 1u);
    // Tag name, attribute name and value are all double-byte here. The ">" inside the quotes must
    // not end the tag either.
    EXPECT_TRUE(doc.SetText("<\xC7\xD1 \xC0\xCC=\"\xB0\xA1>\"/>"));
    ASSERT_TRUE(doc.FindElement("\xC7\xD1"));
    EXPECT_EQ(doc.GetAttribute(doc.GetCurrent(), "\xC0\xCC"), "\xB0\xA1>");
    // A lead byte right before the closing quote takes it: the value never closes.
    EXPECT_FALSE(doc.SetText("<a x=\"\xB0\"/>"));
    EXPECT_EQ(doc.GetResult(), R"(<unterminated_tag_syntax type="start_tag" offset="0"/><no_root_element/>)");

    // In Johab "<" can be a second byte, so the scan steps character by character.
    TarnTest::ScopedAnsiCodePage johab(1361);
    EXPECT_TRUE(doc.SetText("<a>\x88<b/></a>"));
    EXPECT_EQ(doc.GetElementCount(), 1u);
}

// Readers find records by keyword: a keyword spelt twice or a row out of place would send a
// record to another's description.
TEST(Report, EveryCodeHasAKeywordOfItsOwn)
{
    std::set<std::string_view> keywords;
    // The loop ends at TruncationError, so that must stay the last code of the enumeration. A code
    // added after it would not be checked.
    for (uint8_t i = 0; i <= static_cast<uint8_t>(Tarn::ResultCode::TruncationError); ++i)
    {
        const auto code = static_cast<Tarn::ResultCode>(i);
        const std::string_view keyword = Tarn::ResultKeyword(code);
        // The round trip catches a row out of place, which would turn the keyword of one code into
        // another code.
        EXPECT_EQ(Tarn::FindResultCode(keyword), code) << keyword;
        EXPECT_TRUE(keywords.insert(keyword).second) << keyword;
    }
    // The lookup is exact. Other case, a trailing blank or just part of a keyword finds nothing,
    // and neither does the empty text.
    for (const char* unknown : {"", "Bom", "bom ", "tag_syntax", "lone_end"})
        EXPECT_EQ(Tarn::FindResultCode(unknown), std::nullopt) << unknown;
}

// The limit is tested before a record is added, not after. A report of 999 characters still takes
// the 6 characters of <bom/> and grows to 1005, while one of 1000 takes nothing more. So a report
// may pass the limit by up to one record but never holds half of one.
TEST(Report, NoRecordsOnceLongerThan999Characters)
{
    std::string report(999, 'x');
    Tarn::AddResultRecord(report, Tarn::ResultCode::Bom);
    EXPECT_EQ(report.size(), 1005u);
    report.assign(1000, 'x');
    Tarn::AddResultRecord(report, Tarn::ResultCode::Bom);
    EXPECT_EQ(report.size(), 1000u);

    // Each </x> gives a record of about 40 characters, so 200 of them would come to some 8000
    // without the limit.
    std::string manyErrors = "<a>";
    for (int i = 0; i < 200; ++i)
        manyErrors += "</x>";
    XMLDocument doc;
    doc.SetText(manyErrors + "</a>");
    EXPECT_GT(doc.GetResult().size(), 999u);
    // The report ends with the record that crossed 999, and one such record is shorter than 50
    // characters.
    EXPECT_LT(doc.GetResult().size(), 1050u);
}

TEST(Report, DescribeResultTurnsRecordsIntoSentences)
{
    XMLDocument doc;
    // One report holds both kinds: b at 3 is exposed by </a>, whose "/" is at 7, and </c> at 10
    // comes when nothing is open.
    doc.SetText("<a><b></a></c>");
    EXPECT_EQ(doc.DescribeResult(),
              "start tag 'b' at offset 3 expecting end tag at offset 7 lone end tag 'c' at offset 10");
    doc.SetText("<a/><b/>< ");
    EXPECT_EQ(doc.DescribeResult(),
              "tag syntax error at offset 9 expecting tag name / ! or ? root element has sibling");
    // The optional function gets each offset as text and returns what is put in its place, so a
    // caller can add something such as line and column. The rest of the sentence stays the same.
    EXPECT_EQ(doc.DescribeResult([](const std::string& offset) { return "[" + offset + "]"; }),
              "tag syntax error at offset [9] expecting tag name / ! or ? root element has sibling");
}

TEST(Navigation, FindElementComparesNamesAndPaths)
{
    XMLDocument doc("<Root><Data n='1'/><Other/><Data n='2'/></Root>");
    ASSERT_TRUE(doc.FindElement("Root"));
    // FindElement searches among the children of the current parent. Entering Root makes it that
    // parent, with no current element yet, so the next search starts at its first child.
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_FALSE(doc.FindElement("DATA")) << "case counts without flag 0x8";
    // A leading slash and a blank inside the name are not resolved as paths. They simply find
    // nothing.
    EXPECT_FALSE(doc.FindElement("/Data"));
    EXPECT_FALSE(doc.FindElement("Da ta"));
    // The "[2]" is accepted and ignored, so this stops at the first Data and not the second.
    ASSERT_TRUE(doc.FindElement("Data[2]"));
    EXPECT_EQ(doc.GetAttribute(doc.GetCurrent(), "n"), "1") << "predicates are not evaluated";
    // The search goes on after the current element, so the same call now finds the second Data.
    ASSERT_TRUE(doc.FindElement("Data"));
    EXPECT_EQ(doc.GetAttribute(doc.GetCurrent(), "n"), "2");
    const uint32_t last = doc.GetCurrent();
    EXPECT_FALSE(doc.FindElement("Data"));
    EXPECT_EQ(doc.GetCurrent(), last) << "a failed search leaves the position";
    // This forgets the current element but not the parent. The empty name matches any element, so
    // the search below gives the first child of Root and not Root itself.
    doc.ResetPosition();
    EXPECT_TRUE(doc.FindElement(""));
    EXPECT_EQ(doc.GetTagName(doc.GetCurrent()), "Data");
}

TEST(Navigation, IgnoreCaseFlagFoldsAsciiOnly)
{
    XMLDocument doc;
    // Set before the text, because <list> and </LIST> have to match while parsing. The same flag
    // then serves the searches and the attribute lookup below.
    doc.SetFlags(Tarn::DOC_IGNORE_CASE);
    ASSERT_TRUE(doc.SetText("<list><Data ID='7'/></LIST>"));
    ASSERT_TRUE(doc.FindElement("LIST"));
    ASSERT_TRUE(doc.FindChildElement("DATA"));
    EXPECT_EQ(doc.GetChildAttribute("id"), "7");
}

TEST(Navigation, EnterLeaveAndChildPosition)
{
    XMLDocument doc("<r><a><x/></a><b/></r>");
    // There has to be a current element to enter, and a fresh document has none.
    EXPECT_FALSE(doc.EnterElement()) << "no current element yet";
    // With no current element, the search for a child first makes the top element r current and
    // then looks among its children.
    ASSERT_TRUE(doc.FindChildElement("b"));
    EXPECT_EQ(doc.GetTagName(doc.GetCurrent()), "r");
    EXPECT_EQ(doc.GetTagName(doc.GetChild()), "b");
    // With a child position set, entering makes that child the current element and r the parent,
    // instead of starting before the first child.
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.GetTagName(doc.GetCurrent()), "b");
    // Leaving makes the parent the current element again, so the parent is once more 0, the level
    // above the root. From there no further step out is possible.
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_EQ(doc.GetTagName(doc.GetCurrent()), "r");
    EXPECT_EQ(doc.GetParent(), 0u);
    EXPECT_FALSE(doc.LeaveElement());
}

// The position of the old text must not survive: a stale parent would point past the new index.
TEST(Navigation, NewTextStartsAtTheTopLevel)
{
    std::string big = "<r>";
    // The 70000 fillers push the index of <last> beyond one segment of the element index, so a
    // parent number kept from this text would have no record in the tiny document that follows.
    for (int i = 0; i < 70000; ++i)
        big += "<e/>";
    big += "<last><in/></last></r>";
    XMLDocument doc(big.c_str());
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement("last"));
    ASSERT_TRUE(doc.EnterElement());
    // Guards the test itself: if segments grew past this number, the checks below would pass
    // without trying the case, so the test fails here instead.
    ASSERT_GT(doc.GetParent(), Tarn::ElementIndex::SEGMENT_SIZE);
    // The cast picks the overload for a C string, since a bare nullptr could fit more than one.
    // The result is not checked, because what matters is the position after the next text.
    doc.SetText(static_cast<const char*>(nullptr));
    EXPECT_TRUE(doc.SetText("<x><y/></x>"));
    EXPECT_EQ(doc.GetParent(), 0u);
    EXPECT_TRUE(doc.FindElement("x"));
    EXPECT_TRUE(doc.FindChildElement("y"));
}

TEST(Access, AttributesAreTokenisedAndDecoded)
{
    // Each attribute has its own form: blanks around "=", the other quote inside quotes, no
    // quotes, an empty value, and no value at all right before the slash.
    XMLDocument doc("<a one = \"1 &amp; 2\" two='x\"y' three=bare four=\"\" five/>");
    ASSERT_TRUE(doc.FindElement());
    const uint32_t a = doc.GetCurrent();
    EXPECT_EQ(doc.GetAttribute(a, "one"), "1 & 2");
    EXPECT_EQ(doc.GetAttribute(a, "two"), "x\"y");
    EXPECT_EQ(doc.GetAttribute(a, "three"), "bare");
    EXPECT_EQ(doc.GetAttribute(a, "four"), "");
    EXPECT_EQ(doc.GetAttribute(a, "five"), "");
    // A name must match in full: "on" is the start of "one" and must not find it.
    EXPECT_EQ(doc.GetAttribute(a, "on"), "");
    // A null name or an index without a record gives an empty string and no failure. A caller
    // can't tell this from an attribute that is present and empty.
    EXPECT_EQ(doc.GetAttribute(a, nullptr), "");
    EXPECT_EQ(doc.GetAttribute(99, "one"), "");
}

// The copy-free attribute access gives what the string access gives, pointing into the document
// unless the value had to be decoded.
struct AttributeViewCase
{
    const char* name;
    unsigned codePage;
    uint32_t flags;
    const char* tag;
    const char* expected;
    // False also covers an absent attribute, whose empty view points nowhere into the document.
    bool intoTheText;
};

// Supplies the test name for GoogleTest, like the other PrintTo functions here.
void PrintTo(const AttributeViewCase& c, std::ostream* out)
{
    *out << c.name;
}

class AttributeViews : public ::testing::TestWithParam<AttributeViewCase>
{
};

bool Within(std::string_view view, const std::string& text)
{
    // This compares addresses, not characters: a copy with the same content fails. An empty view
    // passes if it points to its place between the quotes.
    return view.data() >= text.data() && view.data() + view.size() <= text.data() + text.size();
}

TEST_P(AttributeViews, AgreeWithTheStringAccess)
{
    const AttributeViewCase& c = GetParam();
    // Set before the parse and kept to the end of the test, since character references are decoded
    // into this code page as well.
    TarnTest::ScopedAnsiCodePage codePage(c.codePage);
    XMLDocument doc;
    doc.SetFlags(c.flags);
    doc.SetText(c.tag); // an unquoted value is not well-formed, but is read all the same
    ASSERT_TRUE(doc.FindElement(nullptr));
    const uint32_t a = doc.GetCurrent();

    // Old content in the buffer must neither show up in a value nor be appended to.
    std::string scratch = "stale";
    // The view points either into the text or into scratch. It holds only until the buffer is used
    // again or the document changes, so it is fully checked before DecodeValue reuses scratch
    // below.
    const std::string_view view = doc.GetAttributeView(a, "v", scratch);
    EXPECT_EQ(view, c.expected);
    EXPECT_EQ(view, doc.GetAttribute(a, "v"));
    EXPECT_EQ(Within(view, doc.GetText()), c.intoTheText);

    // The entry left in the list must be gone after the call, or the sizes compared below would
    // differ by one.
    std::vector<std::pair<std::string_view, std::string_view>> raw = {{"left", "over"}};
    doc.GetRawAttributes(a, raw);
    const auto copies = doc.GetAttributes(a);
    ASSERT_EQ(raw.size(), copies.size());
    for (size_t i = 0; i < raw.size(); ++i)
    {
        EXPECT_EQ(raw[i].first, copies[i].first);
        // Raw values stay as written in the text, so both parts point into it even where the value
        // holds a reference. Decoding is left to DecodeValue.
        EXPECT_TRUE(Within(raw[i].first, doc.GetText()) && Within(raw[i].second, doc.GetText()));
        EXPECT_EQ(doc.DecodeValue(raw[i].second, scratch), copies[i].second) << copies[i].first;
    }
}

// A value is copied when it holds "&" or is to be trimmed, even if decoding changes nothing, as
// with "&nope;". The code page decides the bytes: U+AC00 becomes B0 A1 in 949, U+3042 becomes 82
// A0 in 932, and 233 the single byte E9 in 1252. The last two rows are both empty, and only the
// place the view points to tells a present attribute from an absent one.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeViews,
    ::testing::Values(
        AttributeViewCase{"Plain", 1252, 0, "<a w=\"0\" v=\"plain\"/>", "plain", true},
        AttributeViewCase{"Unquoted", 1252, 0, "<a v=bare w=1/>", "bare", true},
        AttributeViewCase{"HangulInCp949", 949, 0, "<a v=\"\xC0\xFC\xBB\xE7\"/>", "\xC0\xFC\xBB\xE7", true},
        AttributeViewCase{"EntityReference", 949, 0, "<a v=\"a &amp; b\"/>", "a & b", false},
        AttributeViewCase{"ReferenceAfterHangul", 949, 0, "<a v=\"\xC0\xFC&lt;\"/>", "\xC0\xFC<", false},
        AttributeViewCase{"CharacterReferenceInCp949", 949, 0, "<a v=\"&#xAC00;\"/>", "\xB0\xA1", false},
        AttributeViewCase{"CharacterReferenceInCp932", 932, 0, "<a v=\"&#x3042;\"/>", "\x82\xA0", false},
        AttributeViewCase{"CharacterReferenceInCp1252", 1252, 0, "<a v=\"&#233;\"/>", "\xE9", false},
        AttributeViewCase{"UnknownReferenceStays", 1252, 0, "<a v=\"&nope;\"/>", "&nope;", false},
        AttributeViewCase{"WhitespaceKeptWithoutFlags", 1252, 0, "<a v=\"  a  \"/>", "  a  ", true},
        AttributeViewCase{"WhitespaceTrimmed", 1252, Tarn::DOC_TRIM_WHITESPACE, "<a v=\"  a  \"/>", "a",
                          false},
        AttributeViewCase{"Empty", 1252, 0, "<a v=\"\"/>", "", true},
        AttributeViewCase{"Absent", 1252, 0, "<a w=\"v\"/>", "", false}),
    ::testing::PrintToStringParamName());

TEST(Access, ElementTextOfMixedContent)
{
    XMLDocument doc("<r><n>1 &lt; 2<![CDATA[<x>]]><!--c--><?p?></n><e/><p><c/></p><t>  a  </t></r>");
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement("n"));
    // The text is put together from pieces: "1 < 2" after decoding, then "<x>" from the CDATA
    // section as it stands. The comment and the processing instruction add nothing.
    EXPECT_EQ(doc.GetElementText(doc.GetCurrent()), "1 < 2<x>");
    ASSERT_TRUE(doc.FindElement("e"));
    EXPECT_EQ(doc.GetElementText(doc.GetCurrent()), "");
    ASSERT_TRUE(doc.FindElement("p"));
    EXPECT_EQ(doc.GetElementText(doc.GetCurrent()), "") << "an element with a child has no text";
    ASSERT_TRUE(doc.FindElement("t"));
    EXPECT_EQ(doc.GetElementText(doc.GetCurrent()), "  a  ");
    // The text was parsed without the flag, yet it takes effect, so trimming is done on reading
    // and the stored text keeps its blanks.
    doc.SetFlags(Tarn::DOC_TRIM_WHITESPACE);
    EXPECT_EQ(doc.GetElementText(doc.GetCurrent()), "a");
}

TEST(Editing, SetAttributeReplacesOrAddsAndShiftsFollowingRecords)
{
    XMLDocument doc("<r><a x=\"1\"/><b y='2'>t</b></r>");
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.FindChildElement("a"));
    // The index of a record stays good across edits, since edits move offsets and do not renumber
    // the records.
    const uint32_t a = doc.GetChild();
    ASSERT_TRUE(doc.SetAttribute(a, "x", "a<\"b\""));
    // The overload for numbers. The tag has no z yet, so the attribute is added behind the last
    // one and before "/>".
    ASSERT_TRUE(doc.SetAttribute(a, "z", 42));
    EXPECT_EQ(doc.GetText(), "<r><a x=\"a&lt;&quot;b&quot;\" z=\"42\"/><b y='2'>t</b></r>");
    EXPECT_EQ(doc.GetAttribute(a, "x"), "a<\"b\"");
    // b started at 13. The escaped value added 17 characters and the new attribute 7, so its
    // record must now say 37, or this edit would land inside a.
    ASSERT_TRUE(doc.FindChildElement("b"));
    ASSERT_TRUE(doc.SetAttribute(doc.GetChild(), "y", "3"));
    EXPECT_EQ(doc.GetElementText(doc.GetChild()), "t");
    TarnTest::ExpectIndexMatchesReparse(doc);
}

TEST(Editing, SetAttributeStaysBeforeTheClosingSlash)
{
    // Found by fuzzing: a stray quote made the new attribute land after the "/" of "/>".
    XMLDocument doc("<a b\"/>");
    ASSERT_TRUE(doc.FindElement("a"));
    // The tag's last token is a name with a stray quote. The new attribute has to go after that
    // quote and still before the slash.
    ASSERT_TRUE(doc.SetAttribute(doc.GetCurrent(), "k", "v"));
    EXPECT_EQ(doc.GetText(), "<a b\" k=\"v\"/>");
    // A child needs room, so the "/>" has to become a start tag and an end tag. That goes wrong if
    // the slash is no longer the last thing before ">".
    ASSERT_TRUE(doc.AddElement("c", nullptr, Tarn::INSERT_AS_CHILD));
    XMLDocument again(doc.GetText().c_str());
    EXPECT_TRUE(again.IsWellFormed()) << doc.GetText();
    TarnTest::ExpectIndexMatchesReparse(doc);
}

// An unquoted value that runs up to "/>": the "/" closes the tag when a quote or whitespace comes
// before it (as the scanner reads it), so replacing the value must keep the tag empty.
struct UnquotedSlashCase
{
    const char* name;
    const char* text;
    // What k reads as before the edit. It shows whether the slash was taken into the value.
    const char* value;
    const char* edited;
    // True when the "/" closes the tag, false when it is part of the value and a separate </a>
    // follows.
    bool empty;
};

// Supplies the test name for GoogleTest.
void PrintTo(const UnquotedSlashCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnquotedValueBeforeSlash : public ::testing::TestWithParam<UnquotedSlashCase>
{
};

TEST_P(UnquotedValueBeforeSlash, SetAttributeKeepsTheTagAsScanned)
{
    const UnquotedSlashCase& c = GetParam();
    TarnTest::ScopedAnsiCodePage korean(949);
    XMLDocument doc;
    doc.SetFlags(Tarn::DOC_IGNORE_CASE);
    ASSERT_TRUE(doc.SetText(c.text));
    ASSERT_TRUE(doc.FindElement(nullptr));
    const uint32_t a = doc.GetCurrent();
    // A missing end tag with the length of the start tag would also describe an unended element,
    // but the text was just found well-formed, so here it means an empty element.
    EXPECT_EQ(doc.GetRecord(a)->EndTagLength() == 0 &&
                  doc.GetRecord(a)->length == doc.GetRecord(a)->StartTagLength(),
              c.empty);
    EXPECT_EQ(doc.GetAttribute(a, "k"), c.value);
    // The new value holds each character that needs escaping, so a wrong end of the old value
    // shows up at once in the text compared below.
    ASSERT_TRUE(doc.SetAttribute(a, "k", "v<&>\""));
    EXPECT_EQ(doc.GetText(), c.edited);
    // Both ends of the content are then written to. Adding a child opens an empty tag, which works
    // only if the record still says rightly whether the slash closes it.
    ASSERT_TRUE(doc.AddElement("added", nullptr, Tarn::INSERT_AS_CHILD | Tarn::INSERT_CDATA));
    ASSERT_TRUE(
        doc.AddElement("before", nullptr, Tarn::INSERT_AS_CHILD | Tarn::INSERT_BEFORE | Tarn::INSERT_CDATA));
    XMLDocument again;
    again.SetFlags(Tarn::DOC_IGNORE_CASE);
    // Parsed by a second document, because the edited one could agree with its own index and still
    // hold text that no longer parses.
    EXPECT_TRUE(again.SetText(std::string_view(doc.GetText()))) << doc.GetText();
    TarnTest::ExpectIndexMatchesReparse(doc);
}

// In "<a k=x'/>" the quote before the slash lets "/>" close the tag, so the value is "x'" and the
// slash stays after the edit. In "<a k=x/></a>" the slash is the value's last character, so it
// goes with the old value and the tag stays open for </a>.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnquotedValueBeforeSlash,
    ::testing::Values(
        // Found by fuzzing (a UTF-16 file, loaded as cp949): the value token took the "/".
        UnquotedSlashCase{"QuoteBeforeSlash", "<a k=]\xB0\xA1\"/>", "]\xB0\xA1\"",
                          "<a k=\"v&lt;&amp;&gt;&quot;\"/>", true},
        UnquotedSlashCase{"SingleQuoteBeforeSlash", "<a k=x'/>", "x'", "<a k=\"v&lt;&amp;&gt;&quot;\"/>",
                          true},
        UnquotedSlashCase{"BlankThenSlash", "<a k= />", "", "<a k= \"v&lt;&amp;&gt;&quot;\"/>", true},
        UnquotedSlashCase{"SlashEndsTheValue", "<a k=x/></a>", "x/", "<a k=\"v&lt;&amp;&gt;&quot;\"></a>",
                          false},
        UnquotedSlashCase{"SlashIsTheValue", "<a k=/></a>", "/", "<a k=\"v&lt;&amp;&gt;&quot;\"></a>",
                          false}),
    ::testing::PrintToStringParamName());

// Attribute names are looked up as the tag's tokens read them: a name runs to a blank, "=" or a
// quote, so "[", "]" and "/" belong to it. Every name read from the edited tag must give back its
// own value, and setting a name must never land on a shorter one.
struct AttributeNameCase
{
    const char* name;
    const char* text;
    const char* set;
    // The full text after the edit. It shows whether an attribute was replaced in place or a new
    // one was added behind the others.
    const char* edited;
    bool ignoreCase;
};

// Supplies the test name for GoogleTest.
void PrintTo(const AttributeNameCase& c, std::ostream* out)
{
    *out << c.name;
}

class AttributeNames : public ::testing::TestWithParam<AttributeNameCase>
{
};

TEST_P(AttributeNames, SetAndGetAgreeWithTheTokens)
{
    const AttributeNameCase& c = GetParam();
    XMLDocument doc;
    // Without the cast the two branches of the conditional would have different types.
    doc.SetFlags(c.ignoreCase ? uint32_t{Tarn::DOC_IGNORE_CASE} : 0u);
    ASSERT_TRUE(doc.SetText(c.text));
    ASSERT_TRUE(doc.FindElement(nullptr));
    const uint32_t a = doc.GetCurrent();
    ASSERT_TRUE(doc.SetAttribute(a, c.set, "v"));
    EXPECT_EQ(doc.GetText(), c.edited);
    EXPECT_EQ(doc.GetAttribute(a, c.set), "v");
    // Each name read from the tag is looked up again. This would fail if a name found a shorter
    // neighbour such as "T" for "T]x". It needs names that do not repeat, as a lookup gives the
    // first.
    for (const auto& [attribute, value] : doc.GetAttributes(a))
        EXPECT_EQ(doc.GetAttribute(a, attribute.c_str()), value) << attribute;
    TarnTest::ExpectIndexMatchesReparse(doc);
}

// Where the name exists in full, its value is replaced in place. Where only its beginning exists,
// a new attribute is added: setting "x[1]" beside x="1" leaves x alone. With case ignored, "NAME]"
// finds "Name]" and passes over "Name", and the spelling in the text is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeNames,
    ::testing::Values(
        // Found by fuzzing a garbled sprite file: "T]xture" was taken for the "T" before it.
        AttributeNameCase{"BracketNameAfterItsPrefix", "<Sprite T=exture=\"1\" T]xture=\"2\"/>", "T]xture",
                          "<Sprite T=exture=\"1\" T]xture=\"v\"/>", false},
        AttributeNameCase{"BracketNameBesideItsPrefix", "<a T=\"1\"/>", "T]x", "<a T=\"1\" T]x=\"v\"/>",
                          false},
        AttributeNameCase{"PredicateIsPartOfTheName", "<a x=\"1\"></a>", "x[1]", "<a x=\"1\" x[1]=\"v\"></a>",
                          false},
        AttributeNameCase{"SlashIsPartOfTheName", "<a x=\"1\"></a>", "x/", "<a x=\"1\" x/=\"v\"></a>", false},
        AttributeNameCase{"ShorterNameBeforeALongerOne", "<a x]=\"1\" x=\"2\"/>", "x",
                          "<a x]=\"1\" x=\"v\"/>", false},
        AttributeNameCase{"IgnoreCaseStillFolds", "<a Name=\"1\" Name]=\"2\"/>", "NAME]",
                          "<a Name=\"1\" Name]=\"v\"/>", true}),
    ::testing::PrintToStringParamName());

// A name the start tag cannot hold is refused rather than written: the copy of a garbled table
// once wrote `]]>me="..."`, whose ">" ended the tag, and the text no longer parsed.
TEST(Editing, SetAttributeRefusesANameTheTagCannotReadBack)
{
    // Each name holds a character that ends a name or the tag: "a b" would read back as two
    // attributes and "a=b" as a with a value.
    for (const char* name : {"]]>me", "<?", "a>b", "a<b", "a b", "a\tb", "a=b", "a\"b", "a'b"})
    {
        SCOPED_TRACE(name);
        XMLDocument doc("<r><a x=\"1\"/></r>");
        ASSERT_TRUE(doc.FindElement("r"));
        ASSERT_TRUE(doc.EnterElement());
        ASSERT_TRUE(doc.FindElement("a"));
        // The check has to come before the first write, since a refused name must leave the text
        // untouched.
        EXPECT_FALSE(doc.SetAttribute(doc.GetCurrent(), name, "v"));
        EXPECT_EQ(doc.GetText(), "<r><a x=\"1\"/></r>");
    }
}

// Start tags of an unusual form, read as the parser reads them: an edit lands where the parser
// reads it back as written, or is refused and leaves the text as it was.
enum class TagEdit
{
    SetAttribute,
    // Adds an element inside the one under test, which makes an empty tag open up into a pair.
    AddChild,
};

struct UnusualStartTagCase
{
    const char* name;
    // The page decides whether a byte takes the next one, such as "/", as its second half, so the
    // same text can read differently under another page.
    unsigned codePage;
    const char* text;
    TagEdit edit;
    const char* edited; // null: refused
};

// Supplies the test name for GoogleTest.
void PrintTo(const UnusualStartTagCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnusualStartTags : public ::testing::TestWithParam<UnusualStartTagCase>
{
};

TEST_P(UnusualStartTags, EditsParseAgainAsTheIndexSays)
{
    const UnusualStartTagCase& c = GetParam();
    TarnTest::ScopedAnsiCodePage page(c.codePage);
    XMLDocument doc;
    doc.SetFlags(Tarn::DOC_IGNORE_CASE);
    // Odd as they look, these start tags are well-formed to the parser, so a failure after the
    // edit is the edit's doing.
    ASSERT_TRUE(doc.SetText(c.text));
    ASSERT_TRUE(doc.FindElement(nullptr));
    const uint32_t element = doc.GetCurrent();
    const bool done = c.edit == TagEdit::SetAttribute
                          ? doc.SetAttribute(element, "k", "v")
                          : doc.AddElement("added", nullptr, Tarn::INSERT_AS_CHILD);
    EXPECT_EQ(done, c.edited != nullptr);
    // A refused edit must leave the text exactly as it was, not half changed.
    EXPECT_EQ(doc.GetText(), c.edited ? c.edited : c.text);
    XMLDocument again;
    again.SetFlags(Tarn::DOC_IGNORE_CASE);
    // Runs for refused edits too. The second parse happens under the same code page, because page
    // lives until the test ends.
    EXPECT_TRUE(again.SetText(std::string_view(doc.GetText()))) << doc.GetText();
    TarnTest::ExpectIndexMatchesReparse(doc);
    // The text may parse and still give the attribute to another name or value, so a fresh
    // document has to read it back.
    if (done && c.edit == TagEdit::SetAttribute)
    {
        ASSERT_TRUE(again.FindElement(nullptr));
        EXPECT_EQ(again.GetAttribute(again.GetCurrent(), "k"), "v");
    }
}

// Where "/" is half of a character it can't be taken away to open the tag. It stays, and a blank
// goes before ">" so that the pair "/>" does not close the tag again. An attribute would have to
// go between the two halves of that character, so that edit is refused. Where "/" is an unquoted
// value, as in "<p=/>", the attribute goes behind it.
INSTANTIATE_TEST_SUITE_P(Cases, UnusualStartTags,
                         ::testing::Values(
                             // "=" takes "/" for its unquoted value, so "/>" does not close the tag.
                             UnusualStartTagCase{"EqualsBeforeSlash", 949, "<p=/></p>", TagEdit::SetAttribute,
                                                 "<p=/ k=\"v\"></p>"},
                             // Found by fuzzing (a sprite file under cp949): a quote the tokens pair up runs
                             // into an unquoted value for the parser, whose "/" then does not close the tag.
                             UnusualStartTagCase{"QuoteIntoUnquotedValue", 949, "<a b\" c=d\"e/></a>",
                                                 TagEdit::SetAttribute, "<a b\" c=d\"e/ k=\"v\"></a>"},
                             // A lead byte takes the "/" as its second byte: the character stays whole.
                             UnusualStartTagCase{"LeadByteBeforeSlash", 949, "<n \xB0/>", TagEdit::AddChild,
                                                 "<n \xB0/ >\r\n<added/>\r\n</n>"},
                             UnusualStartTagCase{"LeadByteAfterLineBreak", 936, "<n\n\xDC/>",
                                                 TagEdit::AddChild, "<n\n\xDC/ >\r\n<added/>\r\n</n>"},
                             UnusualStartTagCase{"AttributeInsideALeadBytePair", 949, "<n \xB0/>",
                                                 TagEdit::SetAttribute, nullptr}),
                         ::testing::PrintToStringParamName());

TEST(Editing, AddElementLayoutRules)
{
    XMLDocument doc;
    // The document starts without any text, so this creates the root. It becomes the current
    // element, and the children below go into it.
    ASSERT_TRUE(doc.AddElement("r"));
    ASSERT_TRUE(doc.AddElement("a", "x & y", Tarn::INSERT_AS_CHILD));
    ASSERT_TRUE(doc.AddElement("b", nullptr, Tarn::INSERT_AS_CHILD | Tarn::INSERT_SPACE_BEFORE_SLASH));
    // "]]>" would end the section early, so it is split over two sections: the first ends after
    // "]]" and the second starts with ">".
    ASSERT_TRUE(doc.AddElement("c", "]]>", Tarn::INSERT_AS_CHILD | Tarn::INSERT_CDATA));
    // Before means before the child position, which is the c just added, so z lands between b and
    // c and not at the front.
    ASSERT_TRUE(doc.AddElement("z", nullptr, Tarn::INSERT_AS_CHILD | Tarn::INSERT_BEFORE));
    EXPECT_EQ(doc.GetText(),
              "<r>\r\n<a>x &amp; y</a>\r\n<b />\r\n<z/>\r\n<c><![CDATA[]]]]><![CDATA[>]]></c>\r\n</r>\r\n");
    // z was added last but stands before c in the text, so the records are no longer in text order
    // here.
    TarnTest::ExpectIndexMatchesReparse(doc);
    // Text content needs an end tag behind it, so a value together with this flag is refused.
    EXPECT_FALSE(doc.AddElement("n", "v", Tarn::INSERT_NO_END_TAG));
    EXPECT_FALSE(doc.AddElement("bad name"));
    // The two refused calls must not have changed anything, and the document is still complete.
    EXPECT_TRUE(doc.IsWellFormed());
}

TEST(Editing, AddingAChildToAnEmptyStartEndPair)
{
    XMLDocument doc("<r><p></p></r>");
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement("p"));
    // The pair had nothing between its tags. The child gets a line of its own, so a break is put
    // before it as well as after it.
    ASSERT_TRUE(doc.AddElement("c", nullptr, Tarn::INSERT_AS_CHILD));
    EXPECT_EQ(doc.GetText(), "<r><p>\r\n<c/>\r\n</p></r>");
    // d follows the child added last and goes directly behind <c/>. The line break written with c
    // now stands after d.
    ASSERT_TRUE(doc.AddElement("d", nullptr, Tarn::INSERT_AS_CHILD | Tarn::INSERT_NO_LINE_BREAKS));
    EXPECT_EQ(doc.GetText(), "<r><p>\r\n<c/><d/>\r\n</p></r>");
    TarnTest::ExpectIndexMatchesReparse(doc);
}

TEST(Editing, RefusedInReadFileMode)
{
    XMLDocument doc("<a/>");
    // The flag is set after the text because this mode refuses SetText as well, so the document
    // could not be filled afterwards.
    doc.SetFlags(Tarn::DOC_READ_FILE);
    EXPECT_FALSE(doc.AddElement("b"));
    // Record 1 exists, so the refusal comes from the mode and not from a bad index.
    EXPECT_FALSE(doc.SetAttribute(1, "x", "1"));
    EXPECT_FALSE(doc.SetText("<b/>"));
    EXPECT_EQ(doc.GetText(), "<a/>");
}

} // namespace
