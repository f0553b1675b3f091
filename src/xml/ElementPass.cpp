// The element pass.
#include "xml/ElementPass.h"

#include "xml/NodeScanner.h"
#include "xml/ResultReport.h"
#include "xml/XmlNames.h"

#include <algorithm>

namespace Tarn
{

// Turns the scanner's stream of tags into element records linked as a tree. Run dispatches each
// tag: StartTag takes the next free record, links it under the innermost open element and pushes
// it on stack_; EndTag looks for its match there, unends what lies above it, then closes and pops
// it. The stack depth gives the level, and each entry keeps its first and last child for linking.
// Names on the stack and in openCounts_ are ranges of text_, so the text must outlive the pass.
ElementPass::ElementPass(std::string_view text, ElementIndex& index, int32_t& nextFree, std::string& report,
                         bool ignoreCase, AttributePositions* attributes)
    : text_(text), index_(index), nextFree_(nextFree), report_(report), ignoreCase_(ignoreCase),
      lead_(LeadBytes::Ansi()), attributes_(attributes),
      openCounts_(0, NameHash{ignoreCase}, NameEqual{ignoreCase})
{
    stack_.reserve(64);
}

uint32_t ElementPass::Run(uint32_t parent)
{
    passParent_ = parent;
    // Children already under parent are kept: the first one's prev gives the last, and new
    // elements are appended after it.
    passChildren_.first = index_[parent].firstChild;
    passChildren_.last = passChildren_.first == 0 ? 0 : index_[passChildren_.first].prev;
    parentLevel_ = parent == 0 ? 0 : index_[parent].Level() + 1;
    first_ = 0;
    NodeScanner scanner(text_, &report_);
    scanner.RecordAttributes(attributes_);
    for (;;)
    {
        const int kind = scanner.NextMarkup();
        if (kind == NODE_END_OF_TEXT)
        {
            break;
        }
        if (kind == NODE_ELEMENT)
        {
            StartTag(scanner);
        }
        else if (kind == NODE_END_TAG)
        {
            EndTag(scanner.Offset(), scanner.Length(), scanner.EndTagNameEnd());
        }
        else if (kind == NODE_SYNTAX_ERROR)
        {
            MarkError();
        }
    }
    // Elements still open here have no end tag left to find, so all of them are unended, with the
    // end of the text as the expected place.
    if (!stack_.empty())
    {
        Unend(0, static_cast<uint32_t>(text_.size()));
    }
    return first_;
}

void ElementPass::StartTag(const NodeScanner& scanner)
{
    const uint32_t offset = scanner.Offset();
    const uint32_t length = scanner.Length();
    const bool recorded = scanner.AttributesRecorded();
    if (length > MAX_START_TAG_LENGTH)
    {
        return TagTooLong(offset);
    }
    const uint32_t record = static_cast<uint32_t>(nextFree_);
    if (!index_.EnsureFits(record))
    {
        // Without a record these positions would have no owner, and the next Assign would close
        // the previous record's range after them, giving that record foreign attributes.
        if (recorded)
        {
            attributes_->DropFrom(scanner.FirstAttribute());
        }
        return MarkError();
    }
    // Advanced only once the record fits, so a failed growth leaves no gap in the numbering.
    ++nextFree_;
    if (attributes_ != nullptr)
    {
        attributes_->Assign(record, scanner.FirstAttribute(), recorded);
    }
    if (first_ == 0)
    {
        first_ = record;
    }

    const uint32_t parent = Innermost();
    // Must run before the push below, because it picks the child list by the current stack depth.
    // Getting record itself back means that it is the first child.
    const uint32_t prev = LinkLastChild(parent, record);
    ElementRecord r{};
    r.start = offset;
    // The start tag alone for now, which is final for an empty element; Close extends it to the
    // end tag.
    r.length = length;
    r.SetTagLengths(length, 0);
    // With two elements open and parentLevel_ 3 the level is 5. The cap keeps very deep nesting
    // from spilling into the flag bits above the low 16.
    r.levelAndFlags =
        static_cast<uint32_t>(std::min<size_t>(stack_.size() + parentLevel_, ELEMENT_LEVEL_MASK)) |
        (prev == record ? uint32_t{ELEMENT_FIRST_CHILD} : 0u);
    r.parent = parent;
    r.prev = prev;
    index_[record] = r; // whole, after the links: the record is written once
    if (!scanner.IsEmptyElement())
    {
        const uint32_t nameEnd =
            recorded ? scanner.NameEnd() : static_cast<uint32_t>(TagNameEnd(text_, offset + 1, lead_));
        stack_.push_back({offset + 1, nameEnd - (offset + 1), record, {}});
        if (countingNames_)
        {
            ++openCounts_[OpenName(stack_.size() - 1)];
        }
    }
}

void ElementPass::EndTag(uint32_t offset, uint32_t length, uint32_t nameEnd)
{
    if (length > MAX_END_TAG_LENGTH)
    {
        return TagTooLong(offset);
    }
    const uint32_t nameStart = offset + 2;
    const size_t end = nameEnd != 0 ? nameEnd : TagNameEnd(text_, nameStart, lead_);
    const std::string_view name = text_.substr(nameStart, end - nameStart);
    const size_t k = FindOpen(name);
    if (k == NOT_OPEN)
    {
        MarkError();
        AddResultRecord(report_, ResultCode::LoneEndTag, {{"tagname", name}, {"offset", int64_t{offset}}});
        return;
    }
    // For "<a><b></a>" k is 0, so b is unended first. Unend pops it too, which leaves stack_[k] on
    // top for Close.
    if (k + 1 < stack_.size())
    {
        Unend(k + 1, offset + 1);
    }
    Close(stack_[k].record, offset, length);
    PopTo(k);
}

// The innermost open element with that name. The walk below the innermost is paid for by the
// elements it passes, which are all ended by the caller.
size_t ElementPass::FindOpen(std::string_view name)
{
    if (stack_.empty())
    {
        return NOT_OPEN;
    }
    if (IsInnermostName(name))
    {
        return stack_.size() - 1;
    }
    if (!countingNames_)
    {
        StartCountingNames();
    }
    // PopTo lowers counts without erasing entries, so a name seen earlier can be present with a
    // count of 0.
    const auto count = openCounts_.find(name);
    if (count == openCounts_.end() || count->second == 0)
    {
        return NOT_OPEN;
    }
    // The innermost was compared above, so the walk starts one below it: with three open elements
    // it tries 1, then 0.
    for (size_t k = stack_.size() - 1; k-- > 0;)
    {
        if (SameName(OpenName(k), name, ignoreCase_))
        {
            return k;
        }
    }
    return NOT_OPEN;
}

// The usual case, an end tag that closes the innermost element, compared byte for byte here
// rather than through a call for a name of a few bytes.
bool ElementPass::IsInnermostName(std::string_view name) const
{
    const OpenElement& open = stack_.back();
    if (open.nameLength != name.size())
    {
        return false;
    }
    if (ignoreCase_)
    {
        return SameName(OpenName(stack_.size() - 1), name, true);
    }
    const char* const openName = text_.data() + open.nameOffset;
    for (size_t i = 0; i < name.size(); ++i)
    {
        if (openName[i] != name[i])
        {
            return false;
        }
    }
    return true;
}

void ElementPass::StartCountingNames()
{
    // Counts the whole stack once; from here on StartTag and PopTo keep the counts in step with
    // it.
    countingNames_ = true;
    for (size_t k = 0; k < stack_.size(); ++k)
    {
        ++openCounts_[OpenName(k)];
    }
}

void ElementPass::PopTo(size_t depth)
{
    // The counts go down before the resize, since OpenName reads the entries about to be dropped.
    if (countingNames_)
    {
        for (size_t k = depth; k < stack_.size(); ++k)
        {
            --openCounts_.find(OpenName(k))->second;
        }
    }
    stack_.resize(depth);
}

// FNV-1a over the name as SameName sees it: ASCII letters folded until the first byte of 0x80 or
// above when case is ignored.
size_t ElementPass::NameHash::operator()(std::string_view name) const
{
    uint64_t hash = 14695981039346656037ull;
    bool fold = ignoreCase;
    for (const char c : name)
    {
        unsigned char byte = static_cast<unsigned char>(c);
        // Once off, folding stays off for the rest of the name. Names that NameEqual treats as
        // equal must hash alike, or FindOpen would miss an open element.
        fold = fold && byte < 0x80;
        if (fold && byte >= 'A' && byte <= 'Z')
        {
            byte = static_cast<unsigned char>(byte - 'A' + 'a');
        }
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

bool ElementPass::NameEqual::operator()(std::string_view a, std::string_view b) const
{
    return SameName(a, b, ignoreCase);
}

void ElementPass::Close(uint32_t record, uint32_t endTagOffset, uint32_t endTagLength)
{
    ElementRecord& r = index_[record];
    // A start of 10 and a 4-byte end tag at 30 give a length of 24, both tags included.
    r.length = endTagOffset + endTagLength - r.start;
    r.SetTagLengths(r.StartTagLength(), endTagLength);
}

void ElementPass::MarkError()
{
    index_[passParent_].levelAndFlags |= ELEMENT_PASS_ERROR;
    index_[Innermost()].levelAndFlags |= ELEMENT_HAS_ERROR;
}

void ElementPass::TagTooLong(uint32_t offset)
{
    MarkError();
    AddResultRecord(report_, ResultCode::TagLengthSyntax, {{"offset", int64_t{offset}}});
}

// Ends the open elements from stack_[firstUnended] inward at their start tags. Each one's children
// follow it as siblings, so together they flatten into one run of siblings under the parent of
// the outermost: E1, E1's children (ending with E2), E2's children, ... Done in one walk.
void ElementPass::Unend(size_t firstUnended, uint32_t expectedAt)
{
    const uint32_t parent = firstUnended == 0 ? passParent_ : stack_[firstUnended - 1].record;
    index_[passParent_].levelAndFlags |= ELEMENT_PASS_ERROR;
    bool errorMark = false;
    // Runs from the innermost outward, so the reports come in that order. Error marks are taken
    // off the unended elements and gathered for the parent that receives their children.
    for (size_t j = stack_.size(); j-- > firstUnended;)
    {
        ElementRecord& e = index_[stack_[j].record];
        e.levelAndFlags |= ELEMENT_UNENDED;
        e.length = e.StartTagLength();
        e.SetTagLengths(e.StartTagLength(), 0);
        errorMark = errorMark || e.Has(ELEMENT_HAS_ERROR);
        e.levelAndFlags &= ~ELEMENT_HAS_ERROR;
        AddResultRecord(report_, ResultCode::UnendedStartTag,
                        {{"tagname", text_.substr(stack_[j].nameOffset, stack_[j].nameLength)},
                         {"offset", int64_t{e.start}},
                         {"offset2", int64_t{expectedAt}}});
    }
    if (errorMark)
    {
        index_[parent].levelAndFlags |= ELEMENT_HAS_ERROR;
    }

    // The outermost unended element is already its parent's last child, so it is the tail if
    // nothing moves up.
    uint32_t tail = stack_[firstUnended].record;
    for (size_t j = firstUnended; j < stack_.size(); ++j)
    {
        const uint32_t unended = stack_[j].record;
        const uint32_t firstChild = index_[unended].firstChild;
        if (firstChild == 0)
        {
            continue;
        }
        // If E1 holds X and E2, and E2 holds Y, the first round gives E1, X, E2 and the second
        // adds Y. An open element is the last child of the one around it, so each run ends where
        // the next begins.
        index_[unended].firstChild = 0;
        index_[unended].next = firstChild;
        index_[firstChild].prev = unended;
        index_[firstChild].levelAndFlags &= ~ELEMENT_FIRST_CHILD;
        for (uint32_t c = firstChild; c != 0; c = index_[c].next)
        {
            index_[c].parent = parent;
            tail = c;
        }
    }
    // Both records of the last child must follow the new tail, or the next LinkLastChild would
    // append in the middle of the run. This comes before PopTo, though the parent's own entry
    // survives it.
    index_[index_[parent].firstChild].prev = tail;
    ChildrenOf(firstUnended).last = tail;
    PopTo(firstUnended);
}

// Links record as the last child of parent, except its own prev (returned: record itself when it
// is the first child).
uint32_t ElementPass::LinkLastChild(uint32_t parent, uint32_t record)
{
    // Correct only while parent is the innermost open element, as StartTag passes it.
    Children& children = ChildrenOf(stack_.size());
    const uint32_t last = children.last;
    if (children.first == 0)
    {
        index_[parent].firstChild = record;
        children.first = children.last = record;
        return record;
    }
    index_[last].next = record;
    // The first child's prev holds the last sibling, so it moves with every child added.
    index_[children.first].prev = record;
    children.last = record;
    return last;
}

} // namespace Tarn
