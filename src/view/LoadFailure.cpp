// The first error of an XML document's result report, placed by line and column.
#include "view/LoadFailure.h"

#include "xml/LineColumn.h"
#include "xml/ResultReport.h"
#include "xml/XMLDocument.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace TarnView
{
namespace
{

struct Problem
{
    std::string what;
    std::string offset; // empty when the problem has no place in the text
};

// The records of the report that make a load fail; the others (encodings, lengths) are not errors.
std::optional<Problem> ProblemOf(std::string_view keyword, const Tarn::XMLDocument& records, uint32_t record)
{
    using Tarn::ResultCode;
    const std::optional<ResultCode> code = Tarn::FindResultCode(keyword);
    if (!code || Tarn::KindOf(*code) == Tarn::ResultKind::Load)
    {
        return std::nullopt;
    }
    const auto attribute = [&](const char* name) { return records.GetAttribute(record, name); };
    switch (*code)
    {
    case ResultCode::FileError:
        return Problem{attribute("msg"), {}};
    case ResultCode::NoRootElement:
        return Problem{"no root element", {}};
    case ResultCode::RootHasSibling:
        return Problem{"more than one root element", {}};
    case ResultCode::LoneEndTag:
        return Problem{"end tag '" + attribute("tagname") + "' without a start tag", attribute("offset")};
    case ResultCode::UnendedStartTag:
        return Problem{"start tag '" + attribute("tagname") + "' is never ended", attribute("offset")};
    case ResultCode::TagLengthSyntax:
        return Problem{"tag too long", attribute("offset")};
    case ResultCode::UnterminatedTagSyntax:
        return Problem{"unterminated tag", attribute("offset")};
    default:
        return Problem{"tag syntax error", attribute("offset")};
    }
}

// ":line:column" of a byte offset into the text, or empty for an offset that is not one.
std::string LineColumn(const std::string& text, const std::string& offsetText)
{
    uint64_t offset = 0;
    const auto [end, error] =
        std::from_chars(offsetText.data(), offsetText.data() + offsetText.size(), offset);
    if (offsetText.empty() || error != std::errc() || offset > text.size())
    {
        return {};
    }
    return ":" + Tarn::LineColumn(text, offset);
}

} // namespace

std::string DescribeLoadFailure(const Tarn::XMLDocument& document, const std::string& path)
{
    Tarn::XMLDocument records(document.GetResult().c_str());
    std::optional<Problem> first;
    size_t count = 0;
    while (records.FindElement(nullptr))
    {
        const uint32_t record = records.GetCurrent();
        std::optional<Problem> problem = ProblemOf(records.GetTagName(record), records, record);
        if (problem && count++ == 0)
        {
            first = std::move(problem);
        }
    }
    if (!first)
    {
        const std::string description = document.DescribeResult();
        return description.empty() ? std::string() : path + ": " + description;
    }
    std::string out = path + LineColumn(document.GetText(), first->offset) + ": " + first->what;
    if (count > 1)
    {
        out += " (the first of " + std::to_string(count) + " errors reported)";
    }
    return out;
}

} // namespace TarnView
