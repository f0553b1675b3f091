// The node scanner.
#include "xml/NodeScanner.h"

#include "xml/ResultReport.h"
#include "xml/XmlNames.h"

#include <algorithm>
#include <cstring>

namespace Tarn
{

namespace
{

// Whether any byte of [begin, end) is 0x80 or above, eight bytes at a time.
const char* FirstHighByte(const char* begin, const char* end)
{
    constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;
    const char* p = begin;
    for (; end - p >= 8; p += 8)
    {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & HIGH_BITS)
            break;
    }
    for (; p < end; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return p;
    return nullptr;
}

bool IsWhitespaceOrQuote(unsigned char c)
{
    return IsXmlWhitespace(c) || c == '"' || c == '\'';
}

} // namespace

NodeScanner::NodeScanner(std::string_view text, std::string* report, size_t start)
    : text_(text), report_(report), lead_(LeadBytes::Ansi()), next_(start)
{
}

int NodeScanner::Next()
{
    emptyElement_ = false;
    start_ = end_ = next_;
    if (next_ >= text_.size())
        return NODE_END_OF_TEXT;
    if (text_[next_] != '<')
        return ScanText(next_);
    if (next_ + 1 >= text_.size())
        return Unterminated("tag");
    const unsigned char c = static_cast<unsigned char>(text_[next_ + 1]);
    switch (c)
    {
    case '!': return ScanExclamation(next_);
    case '/': return ScanEndTag(next_);
    case '?': return ScanInstruction(next_);
    default:
        if (IsNameStart(c))
            return ScanStartTag(next_);
        return SyntaxError("first_tag_syntax", next_ + 1);
    }
}

size_t NodeScanner::FindChar(size_t from, unsigned char target) const
{
    if (from >= text_.size())
        return std::string_view::npos;
    const char* base = text_.data();
    const void* hit = std::memchr(base + from, target, text_.size() - from);
    const char* end = hit ? static_cast<const char*>(hit) : base + text_.size();
    // Only a double-byte character before the hit can hide it as a trail byte.
    const char* high = lead_.HasLeadBytes() ? FirstHighByte(base + from, end) : nullptr;
    if (high == nullptr)
        return hit ? static_cast<size_t>(end - base) : std::string_view::npos;
    for (size_t i = static_cast<size_t>(high - base); i < text_.size(); i = StepFrom(i))
        if (static_cast<unsigned char>(text_[i]) == target)
            return i;
    return std::string_view::npos;
}

size_t NodeScanner::FindClosing(size_t from, unsigned char mark, int count) const
{
    int marks = 0;
    for (size_t i = from; i < text_.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text_[i]);
        if (c == '>' && marks >= count)
            return i;
        marks = c == mark ? marks + 1 : 0;
        i += lead_.Step(c);
    }
    return std::string_view::npos;
}

int NodeScanner::Finish(int kind, size_t end)
{
    end_ = next_ = std::min(end, text_.size());
    return kind;
}

int NodeScanner::SyntaxError(const char* keyword, size_t at)
{
    if (report_)
        AddResultRecord(*report_, keyword, {{"offset", static_cast<int64_t>(at)}});
    size_t i = at;
    while (i < text_.size())
    {
        const unsigned char c = static_cast<unsigned char>(text_[i]);
        if (c == '>')
        {
            ++i;
            break;
        }
        if (c == '<' && i > start_)
            break;
        i += lead_.Step(c);
    }
    return Finish(NODE_SYNTAX_ERROR, i);
}

int NodeScanner::Unterminated(const char* type)
{
    if (report_)
        AddResultRecord(*report_, "unterminated_tag_syntax", {{"type", type}, {"offset", static_cast<int64_t>(start_)}});
    return Finish(NODE_SYNTAX_ERROR, text_.size());
}

int NodeScanner::ScanText(size_t from)
{
    size_t i = from;
    while (i < text_.size() && IsXmlWhitespace(static_cast<unsigned char>(text_[i])))
        ++i;
    if (i < text_.size() && text_[i] != '<')
    {
        const size_t end = FindChar(i, '<');
        return Finish(NODE_TEXT, end == std::string_view::npos ? text_.size() : end);
    }
    return Finish(NODE_WHITESPACE, i);
}

int NodeScanner::ScanStartTag(size_t from)
{
    bool awaitingValue = false; // after "=", before the value
    bool inUnquotedValue = false;
    size_t i = from + 1;
    while (i < text_.size())
    {
        const unsigned char c = static_cast<unsigned char>(text_[i]);
        if (c == '>')
        {
            // "/>" ends an empty-element tag unless the "/" closes an unquoted value.
            const bool slash = text_[i - 1] == '/' && i - 1 > from + 1;
            const int kind = Finish(NODE_ELEMENT, i + 1);
            emptyElement_ = slash && !(inUnquotedValue && !IsWhitespaceOrQuote(static_cast<unsigned char>(text_[i - 2])));
            return kind;
        }
        if ((c == '"' || c == '\'') && awaitingValue)
        {
            const size_t close = FindChar(i + 1, c);
            if (close == std::string_view::npos)
                return Unterminated("start_tag");
            i = close + 1;
            awaitingValue = false;
            continue;
        }
        if (IsXmlWhitespace(c))
        {
            inUnquotedValue = false;
            ++i;
            continue;
        }
        if (c == '=' && !inUnquotedValue)
        {
            awaitingValue = true;
            ++i;
            continue;
        }
        if (awaitingValue)
        {
            awaitingValue = false;
            inUnquotedValue = true;
        }
        i += lead_.Step(c);
    }
    return Unterminated("start_tag");
}

int NodeScanner::ScanEndTag(size_t from)
{
    const size_t close = FindChar(from + 2, '>');
    if (close == std::string_view::npos)
        return Unterminated("end_tag");
    return Finish(NODE_END_TAG, close + 1);
}

int NodeScanner::ScanInstruction(size_t from)
{
    const size_t close = FindClosing(from + 2, '?', 1);
    if (close == std::string_view::npos)
        return Unterminated("processing_instruction");
    return Finish(NODE_PROCESSING_INSTRUCTION, close + 1);
}

int NodeScanner::ScanExclamation(size_t from)
{
    if (from + 2 >= text_.size())
        return Unterminated("tag");
    switch (text_[from + 2])
    {
    case '-': return ScanComment(from);
    case '[': return ScanCData(from);
    case 'D': return ScanDoctype(from);
    default: return SyntaxError("exclamation_tag_syntax", from + 2);
    }
}

int NodeScanner::ScanComment(size_t from)
{
    if (from + 3 >= text_.size())
        return Unterminated("comment");
    if (text_[from + 3] != '-')
        return SyntaxError("comment_tag_syntax", from + 3);
    const size_t close = FindClosing(from + 4, '-', 2);
    if (close == std::string_view::npos)
        return Unterminated("comment");
    return Finish(NODE_COMMENT, close + 1);
}

int NodeScanner::ScanCData(size_t from)
{
    if (from + 3 >= text_.size())
        return Unterminated("cdata_section");
    if (text_[from + 3] != 'C')
        return SyntaxError("cdata_section_syntax", from + 3);
    const size_t close = FindClosing(from + 3, ']', 2);
    if (close == std::string_view::npos)
        return Unterminated("cdata_section");
    return Finish(NODE_CDATA, close + 1);
}

int NodeScanner::ScanDoctype(size_t from)
{
    constexpr size_t npos = std::string_view::npos;
    size_t i = from + 3;
    while (i < text_.size())
    {
        const unsigned char c = static_cast<unsigned char>(text_[i]);
        if (c == '>')
            return Finish(NODE_DOCTYPE, i + 1);
        if (c != '<' || i + 1 >= text_.size())
        {
            i = StepFrom(i);
            continue;
        }
        // A nested construct runs to its own end; brackets of an internal subset are not tracked.
        const unsigned char d = static_cast<unsigned char>(text_[i + 1]);
        size_t close = npos;
        if (d == '!')
        {
            if (i + 3 >= text_.size())
                return Unterminated("document_type");
            const unsigned char e = static_cast<unsigned char>(text_[i + 2]);
            if (e == '-' && text_[i + 3] == '-')
                close = FindClosing(i + 4, '-', 2);
            else if (e == 'A' || e == 'E' || e == 'N')
                close = FindChar(i + 2, '>');
            else
                return SyntaxError("doctype_tag_syntax", i + 2);
        }
        else if (d == '?')
        {
            close = FindClosing(i + 2, '?', 1);
        }
        else if (IsNameStart(d))
        {
            close = FindChar(i + 1, '>');
        }
        else
        {
            ++i;
            continue;
        }
        if (close == npos)
            return Unterminated("document_type");
        i = close + 1;
    }
    return Unterminated("document_type");
}

} // namespace Tarn
