// The node scanner.
#include "xml/NodeScanner.h"

#include "xml/ResultReport.h"
#include "xml/StartTag.h"
#include "xml/XmlNames.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Tarn
{

namespace
{

// The bytes that end a name in a plain start tag, which holds ASCII letters, digits and "_ : . -"
// only. None of those ends a tag name or an attribute token, and none is a lead byte.
constexpr std::array<bool, 256> NOT_PLAIN_NAME_BYTES = []
{
    std::array<bool, 256> notPlain{};
    for (unsigned c = 0; c < 256; ++c)
    {
        notPlain[c] = !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == ':' || c == '.' || c == '-');
    }
    return notPlain;
}();

// Where the ASCII run of a quoted value stops: its quote, a NUL, or a byte from 0x80.
constexpr std::array<bool, 256> ValueStops(char quote)
{
    std::array<bool, 256> stops{};
    for (unsigned c = 0x80; c < 256; ++c)
    {
        stops[c] = true;
    }
    stops[0] = true;
    stops[static_cast<unsigned char>(quote)] = true;
    return stops;
}
constexpr std::array<bool, 256> DOUBLE_QUOTED_STOPS = ValueStops('"');
constexpr std::array<bool, 256> SINGLE_QUOTED_STOPS = ValueStops('\'');

uint16_t TagOffset(const char* at, const char* tagStart)
{
    return static_cast<uint16_t>(at - tagStart);
}

// Over blanks (a NUL ends the run).
const char* SkipBlanks(const char* p)
{
    while (IsXmlWhitespace(static_cast<unsigned char>(*p)))
    {
        ++p;
    }
    return p;
}

// The first byte from p that the table marks (true); a marked byte must end every run, as a NUL
// at the text's end does. Four bytes a turn: a byte is read only after the one before it passed.
const char* FirstOf(const std::array<bool, 256>& marked, const char* p)
{
    const auto at = [&](size_t k) { return marked[static_cast<unsigned char>(p[k])]; };
    for (;; p += 4)
    {
        if (at(0))
        {
            return p;
        }
        if (at(1))
        {
            return p + 1;
        }
        if (at(2))
        {
            return p + 2;
        }
        if (at(3))
        {
            return p + 3;
        }
    }
}

const char* PlainNameEndAt(const char* p)
{
    return FirstOf(NOT_PLAIN_NAME_BYTES, p);
}

// The closing quote of a value, stepping by whole characters; textEnd when there is none. Runs
// of ASCII go through FirstOf, runs of double-byte characters a character a turn.
const char* ValueEnd(const char* p, char quote, const char* textEnd, const LeadBytes& lead)
{
    const std::array<bool, 256>& stops = quote == '"' ? DOUBLE_QUOTED_STOPS : SINGLE_QUOTED_STOPS;
    for (;;)
    {
        p = FirstOf(stops, p);
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == static_cast<unsigned char>(quote))
        {
            return p;
        }
        if (c == 0)
        {
            if (p == textEnd)
            {
                return textEnd;
            }
            ++p;
            continue;
        }
        // A branch rather than the step from the table: the next read then waits for no load.
        do
        {
            if (!lead.IsLead(c))
            {
                ++p;
            }
            else if (textEnd - p >= 2)
            {
                p += 2;
            }
            else
            {
                return textEnd;
            }
            c = static_cast<unsigned char>(*p);
        } while (c >= 0x80);
    }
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
    {
        return NODE_END_OF_TEXT;
    }
    if (text_[next_] != '<')
    {
        return ScanText(next_);
    }
    if (next_ + 1 >= text_.size())
    {
        return Unterminated("tag");
    }
    const unsigned char c = static_cast<unsigned char>(text_[next_ + 1]);
    switch (c)
    {
    case '!':
        return ScanExclamation(next_);
    case '/':
        return ScanEndTag(next_);
    case '?':
        return ScanInstruction(next_);
    default:
        if (IsNameStart(c))
        {
            return ScanStartTag(next_);
        }
        return SyntaxError(ResultCode::FirstTagSyntax, next_ + 1);
    }
}

int NodeScanner::NextMarkup()
{
    size_t i = next_;
    while (i < text_.size() && IsXmlWhitespace(static_cast<unsigned char>(text_[i])))
    {
        ++i;
    }
    if (i < text_.size() && text_[i] != '<')
    {
        i = std::min(FindChar(i, '<'), text_.size());
    }
    next_ = i;
    if (i + 1 < text_.size() && IsNameStart(static_cast<unsigned char>(text_[i + 1])))
    {
        emptyElement_ = false;
        start_ = end_ = i;
        return ScanStartTag(i);
    }
    return Next();
}

size_t NodeScanner::FindChar(size_t from, unsigned char target) const
{
    const char* base = text_.data();
    const size_t size = text_.size();
    const unsigned char minTrail = lead_.MinTrailByte();
    while (from < size)
    {
        const void* hit = std::memchr(base + from, target, size - from);
        if (hit == nullptr)
        {
            return std::string_view::npos;
        }
        const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - base);
        if (!lead_.HasLeadBytes())
        {
            return at;
        }
        if (target >= minTrail)
        {
            return StepToChar(from, target);
        }
        // A byte below the lowest trail byte always ends a character, so the walk that decides
        // whether the hit is a character of its own starts after the last such byte.
        size_t i = at;
        while (i > from && static_cast<unsigned char>(base[i - 1]) >= minTrail)
        {
            --i;
        }
        while (i < at)
        {
            i = lead_.Next(base, i);
        }
        if (i == at)
        {
            return at;
        }
        from = at + 1; // the hit was taken as the second byte of a (malformed) pair
    }
    return std::string_view::npos;
}

size_t NodeScanner::StepToChar(size_t from, unsigned char target) const
{
    const char* s = text_.data();
    for (size_t i = from; i < text_.size(); i = lead_.Next(s, i))
    {
        if (static_cast<unsigned char>(s[i]) == target)
        {
            return i;
        }
    }
    return std::string_view::npos;
}

size_t NodeScanner::FindClosing(size_t from, unsigned char mark, int count) const
{
    int marks = 0;
    for (size_t i = from; i < text_.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text_[i]);
        if (c == '>' && marks >= count)
        {
            return i;
        }
        marks = c == mark ? marks + 1 : 0;
        i = lead_.Next(text_.data(), i);
    }
    return std::string_view::npos;
}

int NodeScanner::Finish(int kind, size_t end)
{
    end_ = next_ = std::min(end, text_.size());
    return kind;
}

int NodeScanner::SyntaxError(ResultCode code, size_t at)
{
    if (report_)
    {
        AddResultRecord(*report_, code, {{"offset", static_cast<int64_t>(at)}});
    }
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
        {
            break;
        }
        i += lead_.Step(c);
    }
    return Finish(NODE_SYNTAX_ERROR, i);
}

int NodeScanner::Unterminated(const char* type)
{
    if (report_)
    {
        AddResultRecord(*report_, ResultCode::UnterminatedTagSyntax,
                        {{"type", type}, {"offset", static_cast<int64_t>(start_)}});
    }
    return Finish(NODE_SYNTAX_ERROR, text_.size());
}

int NodeScanner::ScanText(size_t from)
{
    size_t i = from;
    while (i < text_.size() && IsXmlWhitespace(static_cast<unsigned char>(text_[i])))
    {
        ++i;
    }
    if (i < text_.size() && text_[i] != '<')
    {
        const size_t end = FindChar(i, '<');
        return Finish(NODE_TEXT, end == std::string_view::npos ? text_.size() : end);
    }
    return Finish(NODE_WHITESPACE, i);
}

int NodeScanner::ScanStartTag(size_t from)
{
    attributesRecorded_ = false;
    if (positions_ != nullptr && ScanPlainStartTag(from))
    {
        return NODE_ELEMENT;
    }
    const StartTagReading tag = ReadStartTag(text_, from, lead_);
    if (!tag.ended)
    {
        return Unterminated("start_tag");
    }
    const int kind = Finish(NODE_ELEMENT, tag.end);
    emptyElement_ = tag.empty;
    return kind;
}

// The common form of a start tag, a plain name then plain names with quoted values, each after
// whitespace, ending in ">" or "/>": read in one pass that records where each attribute lies.
// Any other form keeps nothing and returns false for the full scan, which reads every form.
// The text is followed by a NUL (its owner is a std::string), which ends every run of blanks and
// name bytes: only a NUL or a double-byte character in a value needs a look at the text's end.
bool NodeScanner::ScanPlainStartTag(size_t from)
{
    const char* const s = text_.data();
    const char* const textEnd = s + text_.size();
    const char* const tag = s + from;
    const char* const limit = s + std::min(text_.size(), from + AttributePositions::MAX_TAG_LENGTH);
    const size_t mark = positions_->Mark();
    const auto notPlain = [&]
    {
        positions_->DropFrom(mark);
        return false;
    };
    attributeMark_ = mark;
    const char* p = PlainNameEndAt(tag + 1);
    nameEnd_ = static_cast<size_t>(p - s);
    // p stands after the tag's name or after a value's closing quote.
    for (;;)
    {
        if (IsXmlWhitespace(static_cast<unsigned char>(*p)))
        {
            p = SkipBlanks(p + 1);
        }
        else if (*p != '>' && *p != '/')
        {
            return notPlain(); // an attribute needs a blank before it
        }
        if (*p == '>' || (*p == '/' && p[1] == '>'))
        {
            if (p >= limit)
            {
                return notPlain();
            }
            emptyElement_ = *p == '/';
            Finish(NODE_ELEMENT, static_cast<size_t>(p - s) + (emptyElement_ ? 2 : 1));
            attributesRecorded_ = true;
            return true;
        }
        const char* const nameBegin = p;
        const char* const nameEnd = PlainNameEndAt(p);
        p = *nameEnd == '=' ? nameEnd : SkipBlanks(nameEnd);
        if (nameEnd == nameBegin || *p != '=')
        {
            return notPlain();
        }
        ++p;
        if (*p != '"' && *p != '\'')
        {
            p = SkipBlanks(p);
        }
        const char quote = *p;
        if (quote != '"' && quote != '\'')
        {
            return notPlain();
        }
        const char* const value = ++p;
        p = ValueEnd(p, quote, textEnd, lead_);
        if (p >= limit)
        {
            return notPlain();
        }
        AttributePosition& position = positions_->Add();
        position.nameBegin = TagOffset(nameBegin, tag);
        position.nameLength = TagOffset(nameEnd, nameBegin);
        position.valueBegin = TagOffset(value, tag);
        position.valueLength = TagOffset(p, value);
        ++p;
    }
}

int NodeScanner::ScanEndTag(size_t from)
{
    // The common form, a plain name then ">", needs no search (the text ends in a NUL here).
    endTagNameEnd_ = 0;
    if (positions_ != nullptr)
    {
        const char* const s = text_.data();
        const char* const nameEnd = PlainNameEndAt(s + from + 2);
        if (*nameEnd == '>')
        {
            endTagNameEnd_ = static_cast<size_t>(nameEnd - s);
            return Finish(NODE_END_TAG, endTagNameEnd_ + 1);
        }
    }
    const size_t close = FindChar(from + 2, '>');
    if (close == std::string_view::npos)
    {
        return Unterminated("end_tag");
    }
    return Finish(NODE_END_TAG, close + 1);
}

int NodeScanner::ScanInstruction(size_t from)
{
    const size_t close = FindClosing(from + 2, '?', 1);
    if (close == std::string_view::npos)
    {
        return Unterminated("processing_instruction");
    }
    return Finish(NODE_PROCESSING_INSTRUCTION, close + 1);
}

int NodeScanner::ScanExclamation(size_t from)
{
    if (from + 2 >= text_.size())
    {
        return Unterminated("tag");
    }
    switch (text_[from + 2])
    {
    case '-':
        return ScanComment(from);
    case '[':
        return ScanCData(from);
    case 'D':
        return ScanDoctype(from);
    default:
        return SyntaxError(ResultCode::ExclamationTagSyntax, from + 2);
    }
}

int NodeScanner::ScanComment(size_t from)
{
    if (from + 3 >= text_.size())
    {
        return Unterminated("comment");
    }
    if (text_[from + 3] != '-')
    {
        return SyntaxError(ResultCode::CommentTagSyntax, from + 3);
    }
    const size_t close = FindClosing(from + 4, '-', 2);
    if (close == std::string_view::npos)
    {
        return Unterminated("comment");
    }
    return Finish(NODE_COMMENT, close + 1);
}

int NodeScanner::ScanCData(size_t from)
{
    if (from + 3 >= text_.size())
    {
        return Unterminated("cdata_section");
    }
    if (text_[from + 3] != 'C')
    {
        return SyntaxError(ResultCode::CdataSectionSyntax, from + 3);
    }
    const size_t close = FindClosing(from + 3, ']', 2);
    if (close == std::string_view::npos)
    {
        return Unterminated("cdata_section");
    }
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
        {
            return Finish(NODE_DOCTYPE, i + 1);
        }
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
            {
                return Unterminated("document_type");
            }
            const unsigned char e = static_cast<unsigned char>(text_[i + 2]);
            if (e == '-' && text_[i + 3] == '-')
            {
                close = FindClosing(i + 4, '-', 2);
            }
            else if (e == 'A' || e == 'E' || e == 'N')
            {
                close = FindChar(i + 2, '>');
            }
            else
            {
                return SyntaxError(ResultCode::DoctypeTagSyntax, i + 2);
            }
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
        {
            return Unterminated("document_type");
        }
        i = close + 1;
    }
    return Unterminated("document_type");
}

} // namespace Tarn
