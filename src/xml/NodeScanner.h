// The node scanner: a cursor over document text that returns one node at a time (tags, text,
// comments, CDATA, instructions, document types), stepping by whole characters of the ANSI code
// page. Syntax errors are written as result records.
#pragma once

#include "xml/AttributePositions.h"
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
    // Start tags of the plain form then add their attributes to positions (null: none kept). The
    // text must then be followed by a NUL byte, as a std::string's is.
    void RecordAttributes(AttributePositions* positions) { positions_ = positions; }

    int Next();
    // Next, passing over text and whitespace: the next node of markup, or the end of the text.
    int NextMarkup();

    uint32_t Offset() const { return static_cast<uint32_t>(start_); }
    uint32_t Length() const { return static_cast<uint32_t>(end_ - start_); }
    std::string_view Text() const { return text_.substr(start_, end_ - start_); }
    bool IsEmptyElement() const { return emptyElement_; }
    // Of the last start tag: whether its attributes were added to the positions, and where its
    // name ends when they were.
    bool AttributesRecorded() const { return attributesRecorded_; }
    uint32_t NameEnd() const { return static_cast<uint32_t>(nameEnd_); }
    // Of the last end tag: where its name ends when the scan saw it, else 0.
    uint32_t EndTagNameEnd() const { return static_cast<uint32_t>(endTagNameEnd_); }
    size_t FirstAttribute() const { return attributeMark_; }

private:
    int ScanText(size_t from);
    int ScanStartTag(size_t from);
    bool ScanPlainStartTag(size_t from);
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
    AttributePositions* positions_ = nullptr;
    bool attributesRecorded_ = false;
    size_t nameEnd_ = 0;
    size_t endTagNameEnd_ = 0;
    size_t attributeMark_ = 0;
};

} // namespace Tarn
