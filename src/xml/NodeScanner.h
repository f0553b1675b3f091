// The node scanner: a cursor over document text that returns one node at a time (tags, text,
// comments, CDATA, instructions, document types), stepping by whole characters of the ANSI code
// page. Syntax errors are written as result records.
#pragma once

#include "xml/LeadBytes.h"
#include "xml/ResultReport.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Tarn
{

enum NodeKind : int
{
    NODE_END_TAG = 0,
    NODE_ELEMENT = 1,
    NODE_TEXT = 2,
    NODE_WHITESPACE = 4,
    NODE_CDATA = 8,
    NODE_PROCESSING_INSTRUCTION = 16,
    NODE_COMMENT = 32,
    NODE_DOCTYPE = 64,
    NODE_LONE_END_TAG = 128,
    NODE_SYNTAX_ERROR = -1,
    NODE_END_OF_TEXT = -2,
};

class NodeScanner
{
public:
    // report receives the syntax records (null: none written). Offsets are relative to text.
    NodeScanner(std::string_view text, std::string* report, size_t start = 0);

    int Next();

    uint32_t Offset() const { return static_cast<uint32_t>(start_); }
    uint32_t Length() const { return static_cast<uint32_t>(end_ - start_); }
    std::string_view Text() const { return text_.substr(start_, end_ - start_); }
    bool IsEmptyElement() const { return emptyElement_; }

private:
    int ScanText(size_t from);
    int ScanStartTag(size_t from);
    int ScanEndTag(size_t from);
    int ScanInstruction(size_t from);
    int ScanExclamation(size_t from);
    int ScanComment(size_t from);
    int ScanCData(size_t from);
    int ScanDoctype(size_t from);

    int Finish(int kind, size_t end);
    int SyntaxError(ResultCode code, size_t at);
    int Unterminated(const char* type);

    // Position of the byte at a character boundary from `from`; npos when none.
    size_t FindChar(size_t from, unsigned char target) const;
    size_t StepToChar(size_t from, unsigned char target) const;
    // Position of the ">" that follows `count` copies of `mark` (all at or after `from`).
    size_t FindClosing(size_t from, unsigned char mark, int count) const;
    size_t StepFrom(size_t i) const { return i + lead_.Step(static_cast<unsigned char>(text_[i])); }

    std::string_view text_;
    std::string* report_;
    const LeadBytes& lead_;
    size_t next_;
    size_t start_ = 0;
    size_t end_ = 0;
    bool emptyElement_ = false;
};

} // namespace Tarn
