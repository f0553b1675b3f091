// Reading attributes out of tag text.
#include "xml/AttributeTokens.h"

#include "xml/XmlNames.h"

#include <algorithm>

namespace Tarn
{

namespace
{

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

} // namespace

AttributeTokens::AttributeTokens(std::string_view tag, const LeadBytes& lead, size_t nameStart)
    : tag_(tag), end_(tag.size() - (!tag.empty() && tag.back() == '>' ? 1 : 0)), nameStart_(nameStart), lead_(lead)
{
}

template <typename Visit>
AttributeSpan AttributeTokens::Walk(Visit visit) const
{
    AttributeSpan span;
    size_t i = TagNameEnd(tag_.substr(0, end_), std::min(nameStart_, end_), lead_);
    span.lastTokenEnd = i;
    while ((i = SkipWhitespace(i)) < end_)
    {
        if (IsQuote(tag_[i]) || tag_[i] == '=')
        {
            i = span.lastTokenEnd = IsQuote(tag_[i]) ? QuotedEnd(i) : i + 1;
            continue;
        }
        const size_t nameBegin = i;
        const size_t nameEnd = NameTokenEnd(i);
        const bool closingMark =
            nameEnd == end_ && nameEnd - nameBegin == 1 && (tag_[nameBegin] == '/' || tag_[nameBegin] == '?');
        if (!closingMark)
            span.lastTokenEnd = nameEnd;
        i = nameEnd;
        const size_t equals = SkipWhitespace(nameEnd);
        if (equals >= end_ || tag_[equals] != '=')
            continue;
        span.tokenBegin = SkipWhitespace(equals + 1);
        if (span.tokenBegin < end_ && IsQuote(tag_[span.tokenBegin]))
        {
            span.tokenEnd = QuotedEnd(span.tokenBegin);
            span.valueBegin = span.tokenBegin + 1;
            const bool closed = span.tokenEnd > span.valueBegin && tag_[span.tokenEnd - 1] == tag_[span.tokenBegin];
            span.valueEnd = closed ? span.tokenEnd - 1 : span.tokenEnd;
        }
        else
        {
            span.tokenEnd = UnquotedEnd(span.tokenBegin);
            span.valueBegin = span.tokenBegin;
            span.valueEnd = span.tokenEnd;
        }
        if (visit(tag_.substr(nameBegin, nameEnd - nameBegin), span))
        {
            span.found = true;
            return span;
        }
        i = span.lastTokenEnd = span.tokenEnd;
    }
    return span;
}

AttributeSpan AttributeTokens::Find(std::string_view name, bool ignoreCase) const
{
    return Walk([&](std::string_view attribute, const AttributeSpan&) { return NameMatches(attribute, name, ignoreCase); });
}

std::string_view AttributeTokens::Value(std::string_view name, bool ignoreCase) const
{
    const AttributeSpan span = Find(name, ignoreCase);
    return span.found ? tag_.substr(span.valueBegin, span.valueEnd - span.valueBegin) : std::string_view();
}

std::vector<std::pair<std::string_view, std::string_view>> AttributeTokens::All() const
{
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    Walk([&](std::string_view name, const AttributeSpan& span) {
        attributes.emplace_back(name, tag_.substr(span.valueBegin, span.valueEnd - span.valueBegin));
        return false;
    });
    return attributes;
}

size_t AttributeTokens::SkipWhitespace(size_t i) const
{
    while (i < end_ && IsXmlWhitespace(static_cast<unsigned char>(tag_[i])))
        ++i;
    return i;
}

size_t AttributeTokens::Step(size_t i) const
{
    return std::min(end_, i + lead_.Step(static_cast<unsigned char>(tag_[i])));
}

// One past the closing quote (the end of the tag when there is none).
size_t AttributeTokens::QuotedEnd(size_t open) const
{
    for (size_t i = open + 1; i < end_; i = Step(i))
        if (tag_[i] == tag_[open])
            return i + 1;
    return end_;
}

size_t AttributeTokens::UnquotedEnd(size_t i) const
{
    while (i < end_ && !IsXmlWhitespace(static_cast<unsigned char>(tag_[i])))
        i = Step(i);
    return i;
}

// A name runs to whitespace, "=" or a quote; a "/" or "?" right before ">" stands alone.
size_t AttributeTokens::NameTokenEnd(size_t i) const
{
    const size_t begin = i;
    while (i < end_)
    {
        const char c = tag_[i];
        if (IsXmlWhitespace(static_cast<unsigned char>(c)) || c == '=' || IsQuote(c))
            break;
        if ((c == '/' || c == '?') && i + 1 == end_ && i > begin)
            break;
        i = Step(i);
    }
    return i;
}

} // namespace Tarn
