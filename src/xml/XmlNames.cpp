// Name handling of the XML scanners.
#include "xml/XmlNames.h"

#include <algorithm>

namespace Tarn
{

namespace
{

unsigned char FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Compares the first count bytes; folding stops once a byte of 0x80 or above has matched, so the
// trail bytes of double-byte characters are never folded.
bool SamePrefix(std::string_view a, std::string_view b, size_t count, bool ignoreCase)
{
    bool fold = ignoreCase;
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x == y)
        {
            if (x >= 0x80)
            {
                fold = false;
            }
            continue;
        }
        if (!fold || FoldAscii(x) != FoldAscii(y))
        {
            return false;
        }
    }
    return true;
}

} // namespace

size_t TagNameEnd(std::string_view text, size_t from, const LeadBytes& lead)
{
    size_t i = from;
    while (i < text.size() && !EndsTagName(static_cast<unsigned char>(text[i])))
    {
        i = lead.Next(text.data(), i);
    }
    return std::min(i, text.size());
}

bool SameName(std::string_view a, std::string_view b, bool ignoreCase)
{
    if (a.size() != b.size())
    {
        return false;
    }
    return ignoreCase ? SamePrefix(a, b, a.size(), true) : a == b;
}

bool NameMatches(std::string_view textName, std::string_view callerName, bool ignoreCase)
{
    if (callerName.size() < textName.size() || !SamePrefix(textName, callerName, textName.size(), ignoreCase))
    {
        return false;
    }
    if (callerName.size() == textName.size())
    {
        return true;
    }
    switch (callerName[textName.size()])
    {
    case ' ':
    case '/':
    case '=':
    case '[':
    case ']':
        return true;
    default:
        return false;
    }
}

// None of these bytes is a trail byte in any double-byte code page, so byte scans are safe.
constexpr std::string_view kEndsAttributeName = " \t\n\r=\"'";

std::string_view AttributeNameToCompare(std::string_view callerName)
{
    // The same bytes as kEndsAttributeName, tested without a search per byte.
    const auto ends = [](char c)
    { return IsXmlWhitespace(static_cast<unsigned char>(c)) || c == '=' || c == '"' || c == '\''; };
    return callerName.substr(0, static_cast<size_t>(std::find_if(callerName.begin(), callerName.end(), ends) -
                                                    callerName.begin()));
}

bool AttributeNameMatches(std::string_view textName, std::string_view callerName, bool ignoreCase)
{
    return SameName(textName, AttributeNameToCompare(callerName), ignoreCase);
}

bool IsWritableAttributeName(std::string_view name)
{
    return !name.empty() && name.find_first_of(kEndsAttributeName) == std::string_view::npos &&
           name.find_first_of("<>") == std::string_view::npos;
}

} // namespace Tarn
