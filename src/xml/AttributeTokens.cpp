// Reading attributes out of tag text.
#include "xml/AttributeTokens.h"

#include "xml/XmlNames.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Tarn
{

namespace
{

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// What a byte means to the token scan, looked up once per byte.
enum TokenByte : uint8_t
{
    PLAIN = 0,
    WHITESPACE = 1,
    EQUALS = 2,
    QUOTE = 4,
    CLOSING = 8, // "/" or "?": stands alone right before ">"
};

constexpr std::array<uint8_t, 256> TOKEN_BYTES = []
{
    std::array<uint8_t, 256> kinds{};
    for (const unsigned char c : {' ', '\t', '\n', '\r'})
    {
        kinds[c] = WHITESPACE;
    }
    kinds['='] = EQUALS;
    kinds['"'] = kinds['\''] = QUOTE;
    kinds['/'] = kinds['?'] = CLOSING;
    return kinds;
}();

uint8_t TokenByteOf(char c)
{
    return TOKEN_BYTES[static_cast<unsigned char>(c)];
}

} // namespace

AttributeTokens::AttributeTokens(std::string_view tag, const LeadBytes& lead, size_t nameStart)
    : tag_(tag), end_(tag.size() - (!tag.empty() && tag.back() == '>' ? 1 : 0)), nameStart_(nameStart),
      lead_(lead)
{
}

size_t AttributeTokens::FirstTokenAfterName(AttributeSpan& span) const
{
    span.lastTokenEnd = TagNameEnd(tag_.substr(0, end_), std::min(nameStart_, end_), lead_);
    return span.lastTokenEnd;
}

bool AttributeTokens::NextAttribute(size_t& i, AttributeSpan& span, std::string_view& name) const
{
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
        {
            span.lastTokenEnd = nameEnd;
        }
        i = nameEnd;
        const size_t equals = SkipWhitespace(nameEnd);
        if (equals >= end_ || tag_[equals] != '=')
        {
            continue;
        }
        span.tokenBegin = SkipWhitespace(equals + 1);
        if (span.tokenBegin < end_ && IsQuote(tag_[span.tokenBegin]))
        {
            span.tokenEnd = QuotedEnd(span.tokenBegin);
            span.valueBegin = span.tokenBegin + 1;
            const bool closed =
                span.tokenEnd > span.valueBegin && tag_[span.tokenEnd - 1] == tag_[span.tokenBegin];
            span.valueEnd = closed ? span.tokenEnd - 1 : span.tokenEnd;
        }
        else
        {
            span.tokenEnd = UnquotedEnd(span.tokenBegin);
            span.valueBegin = span.tokenBegin;
            span.valueEnd = span.tokenEnd;
        }
        name = tag_.substr(nameBegin, nameEnd - nameBegin);
        return true;
    }
    return false;
}

AttributeSpan AttributeTokens::Find(std::string_view name, bool ignoreCase) const
{
    const std::string_view compared = AttributeNameToCompare(name);
    return Walk([&](std::string_view attribute, const AttributeSpan&)
                { return SameName(attribute, compared, ignoreCase); });
}

std::string_view AttributeTokens::Value(std::string_view name, bool ignoreCase) const
{
    const AttributeSpan span = Find(name, ignoreCase);
    return span.found ? tag_.substr(span.valueBegin, span.valueEnd - span.valueBegin) : std::string_view();
}

size_t AttributeTokens::SkipWhitespace(size_t i) const
{
    while (i < end_ && TokenByteOf(tag_[i]) == WHITESPACE)
    {
        ++i;
    }
    return i;
}

// The scans below step with LeadBytes::Next, which may pass end_ by one when a lead byte is the
// last byte: the result is clamped to end_.

// One past the closing quote (the end of the tag when there is none).
size_t AttributeTokens::QuotedEnd(size_t open) const
{
    const char* text = tag_.data();
    const char quote = text[open];
    for (size_t i = open + 1; i < end_; i = lead_.Next(text, i))
    {
        if (text[i] == quote)
        {
            return i + 1;
        }
    }
    return end_;
}

// An unquoted value runs to whitespace. A "/" right before ">" with whitespace or a quote before it
// closes an empty-element tag instead (as the node scanner reads it), so the value stops there.
size_t AttributeTokens::UnquotedEnd(size_t i) const
{
    const char* text = tag_.data();
    while (i < end_ && TokenByteOf(text[i]) != WHITESPACE)
    {
        i = lead_.Next(text, i);
    }
    i = std::min(i, end_);
    const bool closedTag = end_ < tag_.size() && end_ >= 2 && i == end_;
    if (closedTag && text[end_ - 1] == '/' && (TokenByteOf(text[end_ - 2]) & (WHITESPACE | QUOTE)))
    {
        return end_ - 1;
    }
    return i;
}

// A name runs to whitespace, "=" or a quote; a "/" or "?" right before ">" stands alone.
size_t AttributeTokens::NameTokenEnd(size_t i) const
{
    const char* text = tag_.data();
    const size_t begin = i;
    while (i < end_)
    {
        const uint8_t kind = TokenByteOf(text[i]);
        if (kind & (WHITESPACE | EQUALS | QUOTE))
        {
            break;
        }
        if (kind == CLOSING && i + 1 == end_ && i > begin)
        {
            break;
        }
        i = lead_.Next(text, i);
    }
    return std::min(i, end_);
}

} // namespace Tarn
