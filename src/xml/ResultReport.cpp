// Writing result records, and the table of their keywords and descriptions.
#include "xml/ResultReport.h"

#include "xml/DocumentFlags.h"
#include "xml/Entities.h"

#include <array>

namespace Tarn
{
namespace
{

using Describe = std::string (*)(const ResultRecordView&);

// A row of TABLE. The code repeats the row's index, which lets InCodeOrder check the order and
// FindResultCode return the code of a matching row.
struct ResultEntry
{
    ResultCode code;
    std::string_view keyword;
    ResultKind kind;
    Describe describe;
};

// The record's own formatOffset words the position, so whoever supplies the view decides how
// offsets read. Another name picks a second position, as "offset2" does for unended_start_tag.
std::string OffsetOf(const ResultRecordView& r, const char* name = "offset")
{
    return r.formatOffset(r.attribute(name));
}

// For comment_tag_syntax, with formatOffset returning 12, this gives "tag syntax error at offset
// 12 expecting - to begin comment".
std::string TagSyntax(const ResultRecordView& r, const std::string& expecting)
{
    return "tag syntax error at offset " + OffsetOf(r) + " expecting " + expecting;
}

std::string WithLength(const ResultRecordView& r)
{
    const std::string encoding = r.attribute("encoding");
    // Encoding UTF-8 and length 120 give "UTF-8 length 120"; without an encoding the result is
    // "length 120", with no leading blank. The converted_to and converted_from rows put their "to"
    // before or after this.
    return (encoding.empty() ? "" : encoding + " ") + "length " + r.attribute("length");
}

using enum ResultCode;
using enum ResultKind;

// In the order of ResultCode.
constexpr std::array<ResultEntry, 23> TABLE = {{
    {RootHasSibling, "root_has_sibling", ParseError,
     [](const ResultRecordView&) -> std::string { return "root element has sibling"; }},
    {NoRootElement, "no_root_element", ParseError,
     [](const ResultRecordView&) -> std::string { return "no root element"; }},
    {LoneEndTag, "lone_end_tag", ParseError,
     [](const ResultRecordView& r)
     { return "lone end tag '" + r.attribute("tagname") + "' at offset " + OffsetOf(r); }},
    {UnendedStartTag, "unended_start_tag", ParseError,
     [](const ResultRecordView& r)
     {
         return "start tag '" + r.attribute("tagname") + "' at offset " + OffsetOf(r) +
                " expecting end tag at offset " + OffsetOf(r, "offset2");
     }},
    {FirstTagSyntax, "first_tag_syntax", ParseError,
     [](const ResultRecordView& r) { return TagSyntax(r, "tag name / ! or ?"); }},
    {ExclamationTagSyntax, "exclamation_tag_syntax", ParseError,
     [](const ResultRecordView& r) { return TagSyntax(r, "'DOCTYPE' [ or -"); }},
    {DoctypeTagSyntax, "doctype_tag_syntax", ParseError,
     [](const ResultRecordView& r) { return TagSyntax(r, "markup declaration"); }},
    {CommentTagSyntax, "comment_tag_syntax", ParseError,
     [](const ResultRecordView& r) { return TagSyntax(r, "- to begin comment"); }},
    {CdataSectionSyntax, "cdata_section_syntax", ParseError,
     [](const ResultRecordView& r) { return TagSyntax(r, "'CDATA'"); }},
    {TagLengthSyntax, "tag_length_syntax", ParseError,
     [](const ResultRecordView& r) { return "tag too long at offset " + OffsetOf(r); }},
    {UnterminatedTagSyntax, "unterminated_tag_syntax", ParseError,
     [](const ResultRecordView& r) { return "unterminated tag at offset " + OffsetOf(r); }},
    {FileError, "file_error", FileFailure, [](const ResultRecordView& r) { return r.attribute("msg"); }},
    {Bom, "bom", Load, [](const ResultRecordView&) -> std::string { return "BOM +"; }},
    {Read, "read", Load, WithLength},
    {Write, "write", Load, WithLength},
    {ConvertedTo, "converted_to", Load, [](const ResultRecordView& r) { return "to " + WithLength(r); }},
    {ConvertedFrom, "converted_from", Load, [](const ResultRecordView& r) { return WithLength(r) + " to"; }},
    {NullsRemoved, "nulls_removed", Load,
     [](const ResultRecordView& r) { return "removed " + r.attribute("count") + " nulls"; }},
    {ConversionLoss, "conversion_loss", Load,
     [](const ResultRecordView&) -> std::string { return "(chars lost in conversion!)"; }},
    {Utf8Detection, "utf8_detection", Load,
     [](const ResultRecordView&) -> std::string { return "(used UTF-8 detection)"; }},
    {Utf16Detection, "utf16_detection", Load,
     [](const ResultRecordView&) -> std::string { return "(used UTF-16 detection)"; }},
    {EndianSwap, "endian_swap", Load, [](const ResultRecordView&) -> std::string { return "endian swap"; }},
    {TruncationError, "truncation_error", Load,
     [](const ResultRecordView& r) { return "encoding " + r.attribute("encoding") + " adjustment error"; }},
}};

// Being constexpr, this can run inside the static_assert below, so a misplaced row stops the build
// instead of giving a code the wrong keyword at run time.
constexpr bool InCodeOrder()
{
    for (size_t i = 0; i < TABLE.size(); ++i)
    {
        // Also catches a table with too few rows: the array's remaining entries are zero-filled,
        // and a code of 0 matches index 0 only.
        if (static_cast<size_t>(TABLE[i].code) != i)
        {
            return false;
        }
    }
    return true;
}
static_assert(InCodeOrder(), "the table's rows follow ResultCode");
// This names the last code, so a code added after TruncationError must take its place here,
// together with a new row and a larger array size.
static_assert(static_cast<size_t>(TruncationError) + 1 == TABLE.size(), "one row per ResultCode");

// Indexes directly, with no range check: code must be one of the declared ResultCode values. The
// two asserts above are what make index and row agree.
const ResultEntry& EntryOf(ResultCode code)
{
    return TABLE[static_cast<size_t>(code)];
}

} // namespace

std::string_view ResultKeyword(ResultCode code)
{
    return EntryOf(code).keyword;
}

ResultKind KindOf(ResultCode code)
{
    return EntryOf(code).kind;
}

// The reverse of ResultKeyword, by a search through the rows. The match is exact, including case,
// and an unknown keyword gives nullopt, which callers must handle.
std::optional<ResultCode> FindResultCode(std::string_view keyword)
{
    for (const ResultEntry& entry : TABLE)
    {
        if (entry.keyword == keyword)
        {
            return entry.code;
        }
    }
    return std::nullopt;
}

// Appends one empty element named by the code's keyword, with the attributes in the order given. A
// FirstTagSyntax with offset 5 becomes the element first_tag_syntax with offset="5". Nothing
// separates it from the record before.
void AddResultRecord(std::string& report, ResultCode code, std::initializer_list<ResultAttribute> attributes)
{
    // Tested before anything is written, so a record is either left out whole or added whole. The
    // last one added may therefore carry the report past REPORT_LIMIT; later ones are dropped
    // silently.
    if (report.size() > REPORT_LIMIT)
    {
        return;
    }
    report += '<';
    report += ResultKeyword(code);
    for (const ResultAttribute& attribute : attributes)
    {
        report += ' ';
        report += attribute.name;
        report += "=\"";
        // Only the value is escaped, since it can hold document text such as a tag name, where a
        // bare "&" or "<" would break the record. Attribute names go in as they are and must
        // already be valid.
        report += EncodeEntities(attribute.value, ENCODE_ATTRIBUTE);
        report += '"';
    }
    report += "/>";
}

// The wording comes from the row's function, which takes its values from the view by attribute
// name. An attribute renamed where a record is written must be renamed in that function too.
std::string DescribeResultRecord(ResultCode code, const ResultRecordView& record)
{
    return EntryOf(code).describe(record);
}

} // namespace Tarn
