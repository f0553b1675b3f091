// The element pass of a parse: walks the nodes of the text and builds the element records, with
// the recovery for unended start tags (their children move up) and lone end tags.
#pragma once

#include "xml/AttributePositions.h"
#include "xml/ElementIndex.h"
#include "xml/LeadBytes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tarn
{

class NodeScanner;

class ElementPass
{
public:
    ElementPass(std::string_view text, ElementIndex& index, int32_t& nextFree, std::string& report,
                bool ignoreCase, AttributePositions* attributes = nullptr);

    // Adds the elements of the text under parent; returns the first record taken (0 if none).
    uint32_t Run(uint32_t parent);

private:
    // An element's first and last child so far: linking the next child reads no record.
    struct Children
    {
        uint32_t first = 0;
        uint32_t last = 0;
    };
    struct OpenElement
    {
        uint32_t nameOffset;
        uint32_t nameLength;
        uint32_t record;
        Children children;
    };

    // Names compare as SameName does; the hash folds what it folds.
    struct NameHash
    {
        bool ignoreCase;
        size_t operator()(std::string_view name) const;
    };
    struct NameEqual
    {
        bool ignoreCase;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    static constexpr size_t NOT_OPEN = static_cast<size_t>(-1);

    void StartTag(const NodeScanner& scanner);
    // nameEnd: where the end tag's name ends, or 0 when the scan did not say.
    void EndTag(uint32_t offset, uint32_t length, uint32_t nameEnd);
    size_t FindOpen(std::string_view name);
    bool IsInnermostName(std::string_view name) const;
    void StartCountingNames();
    void PopTo(size_t depth);
    std::string_view OpenName(size_t k) const
    {
        return text_.substr(stack_[k].nameOffset, stack_[k].nameLength);
    }
    void MarkError();
    void TagTooLong(uint32_t offset);
    void Unend(size_t firstUnended, uint32_t expectedAt);
    void Close(uint32_t record, uint32_t endTagOffset, uint32_t endTagLength);
    uint32_t LinkLastChild(uint32_t parent, uint32_t record);
    uint32_t Innermost() const { return stack_.empty() ? passParent_ : stack_.back().record; }
    Children& ChildrenOf(size_t depth) { return depth == 0 ? passChildren_ : stack_[depth - 1].children; }

    std::string_view text_;
    ElementIndex& index_;
    int32_t& nextFree_;
    std::string& report_;
    bool ignoreCase_;
    const LeadBytes& lead_;
    AttributePositions* attributes_;
    uint32_t passParent_ = 0;
    Children passChildren_;
    uint32_t parentLevel_ = 0;
    uint32_t first_ = 0;
    std::vector<OpenElement> stack_;
    // Open elements per name, counted from the first end tag that does not close the innermost
    // element on: a run of lone end tags then costs one lookup each, not a walk of the stack.
    std::unordered_map<std::string_view, uint32_t, NameHash, NameEqual> openCounts_;
    bool countingNames_ = false;
};

} // namespace Tarn
