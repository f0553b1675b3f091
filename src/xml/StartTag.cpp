// The reading of a start tag.
#include "xml/StartTag.h"

#include "xml/XmlNames.h"

namespace Tarn
{

namespace
{

bool IsWhitespaceOrQuote(unsigned char c)
{
    return IsXmlWhitespace(c) || c == '"' || c == '\'';
}

// Looks at character starts alone, so a byte equal to the target inside a longer character is
// passed over; npos when the text runs out first.
size_t StepToChar(std::string_view text, size_t from, char target, const LeadBytes& lead)
{
    for (size_t i = from; i < text.size(); i = lead.Next(text.data(), i))
    {
        if (text[i] == target)
        {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace

StartTagReading ReadStartTag(std::string_view text, size_t from, const LeadBytes& lead)
{
    const char* s = text.data();
    const size_t size = text.size();
    bool inUnquotedValue = false;
    size_t i = from + 1;
    for (;;)
    {
        // Names and unquoted values.
        while (i < size && lead.TagStep(static_cast<unsigned char>(s[i])) != 0)
        {
            i = lead.Next(s, i);
        }
        if (i >= size)
        {
            return {};
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '>')
        {
            // "/>" ends an empty-element tag unless the "/" closes an unquoted value.
            const bool slash = s[i - 1] == '/' && i - 1 > from + 1;
            // In "<a b=c/>" the "/" follows "c" within an unquoted value, so it belongs to that
            // value and the tag is not empty; in "<a b= />" it follows a blank, so the tag is
            // empty.
            const bool empty =
                slash && !(inUnquotedValue && !IsWhitespaceOrQuote(static_cast<unsigned char>(s[i - 2])));
            return {true, i + 1, empty};
        }
        if (c == '=' && !inUnquotedValue)
        {
            ++i;
            while (i < size && IsXmlWhitespace(static_cast<unsigned char>(s[i])))
            {
                ++i;
            }
            if (i < size && (s[i] == '"' || s[i] == '\''))
            {
                // A ">" inside a quoted value does not end the tag. Values are short: step.
                const size_t close = StepToChar(text, i + 1, s[i], lead);
                if (close == std::string_view::npos)
                {
                    return {};
                }
                i = close + 1;
                continue;
            }
            // A ">" or "=" right after the "=" starts no value: the next pass handles it, so in
            // "<a b=="x>y">" the quote after the second "=" still opens a quoted value.
            inUnquotedValue = i < size && s[i] != '>' && s[i] != '=';
            continue;
        }
        if (IsXmlWhitespace(c))
        {
            inUnquotedValue = false;
        }
        // An "=" inside an unquoted value ends up here too, so in "<a b=c="d>" the quote opens
        // nothing and the ">" ends the tag.
        ++i;
    }
}

} // namespace Tarn
