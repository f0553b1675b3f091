// The first error of an XML document's result report, placed by line and column.
#include "view/LoadFailure.h"

#include "xml/LineColumn.h"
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
std::optional<Problem> ProblemOf(const std::string& keyword, const Tarn::XMLDocument& records,
                                 uint32_t record)
{
    const auto attribute = [&](const char* name) { return records.GetAttribute(record, name); };
    if (keyword == "file_error")
    {
        return Problem{attribute("msg"), {}};
    }
    if (keyword == "no_root_element")
    {
        return Problem{"no root element", {}};
    }
    if (keyword == "root_has_sibling")
    {
        return Problem{"more than one root element", {}};
    }
    if (keyword == "lone_end_tag")
    {
        return Problem{"end tag '" + attribute("tagname") + "' without a start tag", attribute("offset")};
    }
    if (keyword == "unended_start_tag")
    {
        return Problem{"start tag '" + attribute("tagname") + "' is never ended", attribute("offset")};
    }
    if (keyword == "tag_length_syntax")
    {
        return Problem{"tag too long", attribute("offset")};
    }
    if (keyword == "unterminated_tag_syntax")
    {
        return Problem{"unterminated tag", attribute("offset")};
    }
    if (keyword.ends_with("_syntax"))
    {
        return Problem{"tag syntax error", attribute("offset")};
    }
    return std::nullopt;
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
        std::optional<Problem> problem = ProblemOf(std::string(records.GetTagName(record)), records, record);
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
