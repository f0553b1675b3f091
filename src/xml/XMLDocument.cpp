// The XML document: parse, navigation, attribute and text access, editing and the report.
#include "xml/XMLDocument.h"

#include "platform/system/System.h"

#include "xml/AttributeTokens.h"
#include "xml/ElementPass.h"
#include "xml/Entities.h"
#include "xml/FileLoading.h"
#include "xml/NodeScanner.h"
#include "xml/ResultReport.h"
#include "xml/StartTag.h"
#include "xml/XmlNames.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <tuple>

namespace Tarn
{

namespace
{

// Offsets are 32-bit: longer texts are not indexed.
constexpr size_t MAX_TEXT_LENGTH = std::numeric_limits<uint32_t>::max() - 1;

// Text is decoded, CDATA content is copied as it stands, and nodes of other kinds add nothing.
void AppendNodeText(std::string& out, int kind, std::string_view node, uint32_t flags)
{
    constexpr std::string_view CDATA_OPEN = "<![CDATA[";
    if (kind == NODE_TEXT || kind == NODE_WHITESPACE)
    {
        out += DecodeEntities(flags, node.data(), static_cast<int64_t>(node.size()));
    }
    else if (kind == NODE_CDATA)
    {
        const size_t begin = std::min(CDATA_OPEN.size(), node.size());
        // Takes off the closing "]]>" but stays at or after begin, so a section cut short gives an
        // empty string: 13 bytes of "<![CDATA[x]]>" give the range 9 to 10, a 10-byte node gives 9
        // to 9.
        const size_t end = std::max(begin, node.size() - std::min<size_t>(3, node.size()));
        out.append(node.substr(begin, end - begin));
    }
}

// Each attribute has an "=" of its own, so their count is room enough for all of them.
size_t RoomForAttributes(std::string_view tag)
{
    uint32_t equalsSigns = 0;
    for (const char c : tag)
    {
        equalsSigns += c == '=';
    }
    return equalsSigns;
}

} // namespace

// =============================================================================================
// Construction and parse
// =============================================================================================

XMLDocument::XMLDocument()
{
    // Even without text, Parse sets up record 0, the container of the top-level elements, so that
    // elements can be added to a new document.
    SetText(static_cast<const char*>(nullptr));
}

XMLDocument::XMLDocument(const char* text)
{
    SetText(text);
}

XMLDocument::~XMLDocument() = default;

// The result tells whether the new text is well formed, not whether it was taken: an empty or null
// text is stored and still gives false. In a file mode nothing is changed.
bool XMLDocument::SetText(const char* text)
{
    if (flags_ & DOC_FILE_MODE)
    {
        return false;
    }
    if (text == nullptr)
    {
        text_.clear();
        index_.Clear();
        result_.clear();
        return Parse();
    }
    return SetText(std::string_view(text));
}

bool XMLDocument::SetText(std::string_view text)
{
    if (flags_ & DOC_FILE_MODE)
    {
        return false;
    }
    // The old text is dropped before the room is made, so there is nothing to carry over; the
    // argument must therefore not be a view into this document's own text.
    text_.clear();
    text_.reserve(text.size());
    Platform::PrepareForWriting(text_.data(), text.size());
    text_.assign(text);
    result_.clear();
    return Parse();
}

// Rebuilds the index and the attribute positions from text_. Result records are added to those
// already there, so a caller that wants a fresh report clears result_ first, as SetText does.
bool XMLDocument::Parse()
{
    ForgetElements();
    // Room for one element per 64 bytes, plus a few: a text of 6400 bytes starts with 108 records.
    // When the text is too long or the room is refused, the text stays but the index is cleared.
    if (text_.size() > MAX_TEXT_LENGTH || !index_.Reserve(text_.size() / 64 + 8))
    {
        index_.Clear();
        return false;
    }
    index_[0] = ElementRecord{};
    if (text_.empty())
    {
        return IsWellFormed();
    }

    // An attribute takes at least five bytes (" a=''") and seldom fewer than eight, so this room
    // is seldom outgrown; pages that are not written are not taken.
    constexpr size_t MOST_RESERVED = size_t{1} << 24;
    attributes_.Reserve(std::min(text_.size() / 8 + 1, MOST_RESERVED), index_.Capacity());
    ElementPass pass(text_, index_, nextFree_, result_, IgnoreCase(), &attributes_);
    const uint32_t first = pass.Run(0);
    // Record 0 spans the whole text; ShiftAfterEdit keeps it so after each edit.
    index_[0].length = static_cast<uint32_t>(text_.size());
    if (first == 0)
    {
        AddResultRecord(result_, ResultCode::NoRootElement);
    }
    else if (index_[first].next != 0)
    {
        // A second top-level element is reported and makes IsWellFormed false, but the records
        // stay and can be navigated. DescribeReport relies on this, since its records stand side
        // by side without a root.
        AddResultRecord(result_, ResultCode::RootHasSibling);
    }
    ResetPosition();
    return IsWellFormed();
}

// Positions and records describe the old text: none of them may be reached from the new one.
void XMLDocument::ForgetElements()
{
    parent_ = 0;
    ResetPosition();
    // Numbering starts at 1 because 0 means "no element" in links and positions, while record 0
    // stands for the document itself.
    nextFree_ = 1;
    freeList_ = 0;
    attributes_.Clear();
    if (!index_.Empty())
    {
        // FindElement starts from the first child of record 0 at the top level, so an old link
        // left here would lead it to elements of the text that is gone.
        index_[0] = ElementRecord{};
    }
}

// In write file mode there is no check, and in read file mode just the error mark counts.
// Otherwise the document needs exactly one top-level element as well, so an empty text is not well
// formed.
bool XMLDocument::IsWellFormed() const
{
    if (InWriteFileMode())
    {
        return true;
    }
    const bool marked = !index_.Empty() && index_[0].Has(ELEMENT_PASS_ERROR);
    if (InReadFileMode())
    {
        return !marked;
    }
    if (index_.Empty() || marked)
    {
        return false;
    }
    const uint32_t root = index_[0].firstChild;
    return root != 0 && index_[root].next == 0;
}

// =============================================================================================
// Navigation
// =============================================================================================

namespace
{

// Takes the longest run of bytes without a delimiter off the front of rest. A NUL byte ends the
// run too, as strchr also finds the terminator of the delimiter list.
bool IsPathName(std::string_view& rest)
{
    size_t i = 0;
    while (i < rest.size() && std::strchr("/[]@= \t\r\n'\"", rest[i]) == nullptr)
    {
        ++i;
    }
    if (i == 0)
    {
        return false;
    }
    rest.remove_prefix(i);
    return true;
}

// A missing predicate counts as a good one and leaves rest alone. Otherwise "[3]", "[@id]" and
// "[@id=5]" pass and are taken off, while "[]" and "[@id=]" fail. The first "]" closes the
// predicate, so a value cannot contain one.
bool IsPredicate(std::string_view& rest)
{
    if (rest.empty() || rest[0] != '[')
    {
        return true;
    }
    const size_t close = rest.find(']');
    if (close == std::string_view::npos || close == 1)
    {
        return false;
    }
    std::string_view inside = rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    // The inside has at least one byte here, because "[]" was turned away above; the look at
    // inside[0] further down depends on that too.
    if (std::all_of(inside.begin(), inside.end(), [](char c) { return c >= '0' && c <= '9'; }))
    {
        return true;
    }
    if (inside[0] != '@')
    {
        return false;
    }
    inside.remove_prefix(1);
    return IsPathName(inside) && (inside.empty() || (inside[0] == '=' && inside.size() > 1));
}

// A path expression: optional "/" or "//", steps "name[predicate]" separated by "/", optionally
// ending in "/@name". Only the form is checked here.
bool IsPathExpression(std::string_view path)
{
    if (path.substr(0, 2) == "//")
    {
        path.remove_prefix(2);
    }
    else if (!path.empty() && path[0] == '/')
    {
        path.remove_prefix(1);
    }
    for (;;)
    {
        // Nothing may follow an attribute step. "a/b[2]/@id" takes off "a", then "b[2]", then ends
        // here with "id"; "a/" fails below, since no name follows its last "/".
        if (!path.empty() && path[0] == '@')
        {
            path.remove_prefix(1);
            return IsPathName(path) && path.empty();
        }
        if (!IsPathName(path) || !IsPredicate(path))
        {
            return false;
        }
        if (path.empty())
        {
            return true;
        }
        if (path[0] != '/')
        {
            return false;
        }
        path.remove_prefix(1);
    }
}

} // namespace

// The search includes the element it starts from. With a null or empty name that element is the
// answer, which may be 0 when there is none; 0 also means that the end of the siblings was
// reached.
uint32_t XMLDocument::FindSibling(uint32_t from, const char* name) const
{
    if (name == nullptr || *name == '\0')
    {
        return from;
    }
    const std::string_view wanted(name);
    if (wanted[0] == '/' || !IsPathExpression(wanted))
    {
        return 0;
    }
    for (uint32_t element = from; element != 0; element = index_[element].next)
    {
        if (NameMatches(GetTagName(element), wanted, IgnoreCase()))
        {
            return element;
        }
    }
    return 0;
}

bool XMLDocument::FindElement(const char* name)
{
    if (InWriteFileMode() || index_.Empty())
    {
        return false;
    }
    // With no current element the search begins at the first child of the parent, else right after
    // the current one, so repeated calls walk through the siblings. A failed search leaves the
    // position where it was.
    const uint32_t from = current_ != 0 ? index_[current_].next : index_[parent_].firstChild;
    const uint32_t found = FindSibling(from, name);
    if (found == 0)
    {
        return false;
    }
    current_ = found;
    parent_ = index_[found].parent;
    child_ = 0;
    nodeOffset_ = nodeLength_ = 0;
    nodeType_ = NODE_ELEMENT;
    return true;
}

bool XMLDocument::FindChildElement(const char* name)
{
    if ((flags_ & DOC_FILE_MODE) || index_.Empty())
    {
        return false;
    }
    // Without a current element the next one at this level is made current first; it stays current
    // even when no child is found below.
    if (current_ == 0 && !FindElement(nullptr))
    {
        return false;
    }
    const uint32_t from = child_ != 0 ? index_[child_].next : index_[current_].firstChild;
    const uint32_t found = FindSibling(from, name);
    if (found == 0)
    {
        return false;
    }
    child_ = found;
    // The position is taken from the links of the found record, so current_ and parent_ agree with
    // child_.
    current_ = index_[found].parent;
    parent_ = index_[current_].parent;
    nodeOffset_ = nodeLength_ = 0;
    nodeType_ = current_ != 0 ? NODE_ELEMENT : 0;
    return true;
}

// Goes down one level: the current element becomes the parent and the child found last becomes
// current. Without such a child this still succeeds, with no current element, and the next
// FindElement starts at the first child.
bool XMLDocument::EnterElement()
{
    if (current_ == 0 || nodeType_ != NODE_ELEMENT)
    {
        return false;
    }
    parent_ = current_;
    current_ = child_;
    child_ = 0;
    nodeOffset_ = nodeLength_ = 0;
    nodeType_ = current_ != 0 ? NODE_ELEMENT : 0;
    return true;
}

bool XMLDocument::LeaveElement()
{
    if (parent_ == 0)
    {
        return false;
    }
    // The element that was current becomes the child position, so the next FindChildElement goes
    // on after it instead of starting over at the first child.
    child_ = current_;
    current_ = parent_;
    parent_ = index_[current_].parent;
    nodeOffset_ = nodeLength_ = 0;
    nodeType_ = NODE_ELEMENT;
    return true;
}

// Leaves parent_ alone: after EnterElement this goes back to the start of the same level, not to
// the top of the document. ForgetElements clears parent_ itself for that reason.
void XMLDocument::ResetPosition()
{
    current_ = child_ = 0;
    nodeOffset_ = nodeLength_ = nodeType_ = 0;
}

// =============================================================================================
// Access
// =============================================================================================

bool XMLDocument::IsValidElement(uint32_t element) const
{
    // Record 0 is the document and has no tag, so it is refused. The lower bound of 0 keeps a
    // negative count from turning into a huge unsigned one.
    return element != 0 && element < static_cast<uint32_t>(std::max(nextFree_, 0)) && !index_.Empty();
}

// Unlike IsValidElement this accepts 0, so a caller can get the document's own record and reach
// the first top-level element from it. Null for numbers not yet given out.
const ElementRecord* XMLDocument::GetRecord(uint32_t element) const
{
    if (index_.Empty() || element >= static_cast<uint32_t>(std::max(nextFree_, 1)))
    {
        return nullptr;
    }
    return &index_[element];
}

// The element must be valid, as nothing is checked here. The view points into text_, so an edit of
// the text makes it stale.
std::string_view XMLDocument::StartTagText(uint32_t element) const
{
    const ElementRecord& r = index_[element];
    return std::string_view(text_).substr(r.start, r.StartTagLength());
}

std::string_view XMLDocument::GetTagName(uint32_t element) const
{
    if (!IsValidElement(element))
    {
        return {};
    }
    const std::string_view tag = StartTagText(element);
    // The name starts after the "<": in "<item id='1'>" it ends at offset 5, which leaves the 4
    // bytes of "item".
    return tag.substr(1, TagNameEnd(tag, 1, LeadBytes::Ansi()) - 1);
}

std::string XMLDocument::GetAttribute(uint32_t element, const char* name) const
{
    std::string scratch;
    // The view may point into scratch, which ends with this call, so the value is returned as a
    // copy.
    return std::string(GetAttributeView(element, name, scratch));
}

// Visits the name and the undecoded value of each attribute, from the positions stored by the
// parse or, when there are none for the element, by reading the tag again. The second way is
// needed after an edit, because ShiftAfterEdit drops the stored positions. The element must be
// valid.
template <typename Visit> void XMLDocument::ForEachAttribute(uint32_t element, Visit visit) const
{
    const std::string_view tag = StartTagText(element);
    if (!attributes_.Has(element))
    {
        return AttributeTokens(tag, LeadBytes::Ansi()).ForEach(visit);
    }
    for (const AttributePosition& p : attributes_.Of(element))
    {
        visit(tag.substr(p.nameBegin, p.nameLength), tag.substr(p.valueBegin, p.valueLength));
    }
}

std::vector<std::pair<std::string, std::string>> XMLDocument::GetAttributes(uint32_t element) const
{
    std::vector<std::pair<std::string, std::string>> attributes;
    if (!IsValidElement(element))
    {
        return attributes;
    }
    // Exact when positions are stored, else an upper bound from the "=" signs, so the vector need
    // not move its strings while it fills.
    attributes.reserve(attributes_.Has(element) ? attributes_.Of(element).size()
                                                : RoomForAttributes(StartTagText(element)));
    ForEachAttribute(element,
                     [&](std::string_view name, std::string_view raw)
                     {
                         // The pair is built in place with an empty value, and the decoded text is
                         // then written straight into it, which spares a temporary string.
                         auto& attribute = attributes.emplace_back(
                             std::piecewise_construct, std::forward_as_tuple(name), std::tuple<>());
                         DecodeEntitiesInto(attribute.second, flags_, raw);
                     });
    return attributes;
}

// An absent attribute and an empty one both give an empty view. Use the view no longer than
// scratch lives and text_ stays unedited, since it may point into either.
std::string_view XMLDocument::GetAttributeView(uint32_t element, const char* name, std::string& scratch) const
{
    // The document's position must be on an element, even though the element to read is passed in:
    // right after ResetPosition this finds nothing. GetAttributes and GetRawAttributes have no
    // such condition.
    if (!IsValidElement(element) || nodeType_ != NODE_ELEMENT || name == nullptr)
    {
        return {};
    }
    const std::string_view tag = StartTagText(element);
    if (!attributes_.Has(element))
    {
        const AttributeSpan span = AttributeTokens(tag, LeadBytes::Ansi()).Find(name, IgnoreCase());
        if (!span.found)
        {
            return {};
        }
        return DecodeValue(tag.substr(span.valueBegin, span.valueEnd - span.valueBegin), scratch);
    }
    const std::string_view wanted = AttributeNameToCompare(name);
    for (const AttributePosition& p : attributes_.Of(element))
    {
        // The first match is returned, so a repeated attribute name gives its earliest value.
        if (SameName(tag.substr(p.nameBegin, p.nameLength), wanted, IgnoreCase()))
        {
            return DecodeValue(tag.substr(p.valueBegin, p.valueLength), scratch);
        }
    }
    return {};
}

// The views point into text_ and the values still hold their entities, so they must be used before
// the next edit. The caller's vector is emptied but can be used again from element to element.
void XMLDocument::GetRawAttributes(uint32_t element,
                                   std::vector<std::pair<std::string_view, std::string_view>>& out) const
{
    out.clear();
    if (!IsValidElement(element))
    {
        return;
    }
    ForEachAttribute(element,
                     [&](std::string_view name, std::string_view raw) { out.emplace_back(name, raw); });
}

std::string_view XMLDocument::DecodeValue(std::string_view raw, std::string& scratch) const
{
    return DecodeEntitiesView(scratch, flags_, raw);
}

// Gives text for elements without child elements; one with children, or without an end tag, gives
// an empty string. "<a>hi</a>" is 9 bytes long with 7 bytes of tags, so the content is the 2 bytes
// after the start tag.
std::string XMLDocument::GetElementText(uint32_t element) const
{
    if (!IsValidElement(element))
    {
        return {};
    }
    const ElementRecord& r = index_[element];
    const uint32_t tags = r.StartTagLength() + r.EndTagLength();
    // The last test keeps the subtraction below from wrapping around when the recorded length is
    // smaller than the two tags.
    if (r.EndTagLength() == 0 || r.firstChild != 0 || r.length < tags)
    {
        return {};
    }
    const std::string_view content =
        std::string_view(text_).substr(r.start + r.StartTagLength(), r.length - tags);
    // Without a "<" the content is a single run of text and needs no scanner.
    if (content.find('<') == std::string_view::npos)
    {
        return DecodeEntities(flags_, content.data(), static_cast<int64_t>(content.size()));
    }

    std::string out;
    NodeScanner scanner(content, nullptr);
    // Joins the pieces in order: "one<![CDATA[&]]>two" becomes "one&two", its CDATA part left
    // undecoded.
    for (int kind = scanner.Next(); kind != NODE_END_OF_TEXT; kind = scanner.Next())
    {
        AppendNodeText(out, kind, scanner.Text(), flags_);
    }
    return out;
}

// =============================================================================================
// Editing
// =============================================================================================

namespace
{

// Whether text[at] starts a character of the ANSI code page, stepping from the start of text.
bool IsCharacterBoundary(std::string_view text, size_t at)
{
    const LeadBytes& lead = LeadBytes::Ansi();
    size_t i = 0;
    while (i < at)
    {
        // A byte in the middle cannot be judged alone, as it may be the second one of a character.
        // When it is, the step jumps past at and the comparison below fails.
        i = lead.Next(text.data(), i);
    }
    return i == at;
}

} // namespace

// Brings the records in line with a text_ that has already changed by delta bytes at the offset.
// With 5 bytes put in at 10, an element from 10 to 20 moves to 15, one from 0 to 30 grows to 35,
// and one that ends at 10 stays. The edited record is skipped because its caller sets its range.
void XMLDocument::ShiftAfterEdit(uint32_t at, int64_t delta, uint32_t edited)
{
    const uint32_t count = static_cast<uint32_t>(nextFree_);
    for (uint32_t i = 1; i < count; ++i)
    {
        if (i == edited)
        {
            continue;
        }
        ElementRecord& r = index_[i];
        if (r.start >= at)
        {
            r.start = static_cast<uint32_t>(r.start + delta);
        }
        else if (r.End() > at)
        {
            r.length = static_cast<uint32_t>(r.length + delta);
        }
    }
    index_[0].length = static_cast<uint32_t>(text_.size());
    // Stored positions count from the start of a tag that may just have been rewritten. Once they
    // are gone, the attribute methods read the tags themselves.
    attributes_.Clear();
}

// Builds the new start tag as a separate string, checks it, and then swaps it in, so each refusal
// leaves the document as it was. A null value is written as an empty one.
bool XMLDocument::SetAttribute(uint32_t element, const char* name, const char* value)
{
    if (InReadFileMode() || !IsValidElement(element) || name == nullptr || !IsWritableAttributeName(name))
    {
        return false;
    }
    const std::string encoded = EncodeEntities(value ? value : "", ENCODE_ATTRIBUTE);
    const std::string tag = StartTagWithAttribute(element, name, encoded);
    if (tag.empty())
    {
        return false;
    }
    ElementRecord& r = index_[element];
    // Signed, because a shorter value makes the tag shrink and the following elements move back.
    const int64_t delta = static_cast<int64_t>(tag.size()) - static_cast<int64_t>(r.StartTagLength());
    if (tag.size() > MAX_START_TAG_LENGTH || text_.size() + delta > MAX_TEXT_LENGTH)
    {
        return false;
    }
    // No record starts inside a start tag: past its "<", the shift reaches the ones after it.
    const uint32_t at = r.start + 1;
    text_.replace(r.start, r.StartTagLength(), tag);
    // This record is skipped by the shift, so its tag length and total length are set here; its
    // start does not change.
    r.SetTagLengths(static_cast<uint32_t>(tag.size()), r.EndTagLength());
    r.length = static_cast<uint32_t>(r.length + delta);
    ShiftAfterEdit(at, delta, element);
    return true;
}

// The start tag with the attribute set: its value token replaced, or the attribute added after the
// last token or else right before the closing "/>" or ">", at the first place the tokens read it
// back, else at the first where they read the other attributes as before (a stray quote may pair
// with the new value's). Empty when no place reads back.
std::string XMLDocument::StartTagWithAttribute(uint32_t element, std::string_view name,
                                               const std::string& encoded) const
{
    const std::string_view tag = StartTagText(element);
    const AttributeSpan span = AttributeTokens(tag, LeadBytes::Ansi()).Find(name, IgnoreCase());
    const std::string quoted = "\"" + encoded + "\"";
    // Names and values in these lists are views, so tag, name and encoded must outlive them.
    const AttributeList expected = AttributesWith(tag, name, encoded);
    const bool empty = IsEmptyElementTag(element);
    // An edit is accepted when it starts between two characters, the parser still sees the same
    // kind of tag ending at its last byte, and the attributes read back as listed.
    const auto sound = [&](const std::string& edited, size_t at, const AttributeList& attributes)
    {
        return IsCharacterBoundary(tag, at) && ReadsAsStartTagOf(element, edited, empty) &&
               TagAttributes(edited) == attributes;
    };
    if (span.found)
    {
        // The whole value token is replaced, quotes included, so an unquoted value gains quotes:
        // setting b to "d" turns "<a b=c>" into "<a b="d">". There is no second place to try here.
        std::string edited =
            std::string(tag.substr(0, span.tokenBegin)) + quoted + std::string(tag.substr(span.tokenEnd));
        return IsCharacterBoundary(tag, span.tokenEnd) && sound(edited, span.tokenBegin, expected)
                   ? edited
                   : std::string();
    }
    // The offset of the closing ">" or "/>": in both "<a>" and "<a/>" it is 2.
    const size_t closing = tag.size() - (empty ? 2 : 1);
    const AttributeList before = TagAttributes(tag);
    // Both places are tried for the full result before either is accepted for merely keeping the
    // old attributes.
    for (const AttributeList* attributes : {&expected, &before})
    {
        for (const size_t at : {std::min(span.lastTokenEnd, closing), closing})
        {
            // In "<a b="1"/>" the last token ends at 8, where the closing "/>" starts too, so
            // adding c gives "<a b="1" c="2"/>".
            std::string edited = std::string(tag.substr(0, at)) + " " + std::string(name) + "=" + quoted +
                                 std::string(tag.substr(at));
            if (sound(edited, at, *attributes))
            {
                return edited;
            }
        }
    }
    return {};
}

// Every attribute as the tag's tokens read them (the views point into tag).
XMLDocument::AttributeList XMLDocument::TagAttributes(std::string_view tag)
{
    AttributeList attributes;
    AttributeTokens(tag, LeadBytes::Ansi())
        .ForEach([&](std::string_view name, std::string_view raw) { attributes.emplace_back(name, raw); });
    return attributes;
}

// The attributes of tag once the first of the name holds the raw value, or with it added last.
XMLDocument::AttributeList XMLDocument::AttributesWith(std::string_view tag, std::string_view name,
                                                       std::string_view raw) const
{
    // Only the first match gets the new value and later duplicates stay as they are, so the list
    // can be compared entry by entry with what the edited tag gives.
    AttributeList attributes = TagAttributes(tag);
    const std::string_view compared = AttributeNameToCompare(name);
    for (auto& [attribute, value] : attributes)
    {
        if (SameName(attribute, compared, IgnoreCase()))
        {
            value = raw;
            return attributes;
        }
    }
    attributes.emplace_back(name, raw);
    return attributes;
}

// Whether the parser reads tag, written in place of the element's start tag, as a start tag of the
// same name and kind that ends with its last byte.
bool XMLDocument::ReadsAsStartTagOf(uint32_t element, std::string_view tag, bool empty) const
{
    const LeadBytes& lead = LeadBytes::Ansi();
    const StartTagReading reading = ReadStartTag(tag, 0, lead);
    // An end before the last byte would mean that an inner ">" now closes the tag, and no end that
    // a stray quote swallows it. Of the name, just the place where it ends is compared.
    return reading.ended && reading.end == tag.size() && reading.empty == empty &&
           TagNameEnd(tag, 1, lead) == TagNameEnd(StartTagText(element), 1, lead);
}

bool XMLDocument::SetAttribute(uint32_t element, const char* name, int value)
{
    return SetAttribute(element, name, std::to_string(value).c_str());
}

// Gives out the next record number, or 0 when the numbers or the room run out; 0 cannot be a real
// result, as numbering starts at 1. The caller fills in and links the record.
uint32_t XMLDocument::TakeRecord()
{
    const uint32_t record = static_cast<uint32_t>(nextFree_);
    if (nextFree_ == std::numeric_limits<int32_t>::max() || !index_.EnsureFits(record))
    {
        return 0;
    }
    ++nextFree_;
    return record;
}

// Builds the element's text, puts it in place, then fills in and links its record and moves the
// position to it. All the checks come before the first change to the text, so a false result
// leaves the text and the position alone.
bool XMLDocument::AddElement(const char* name, const char* value, uint32_t insertFlags)
{
    if (InReadFileMode() || name == nullptr || !IsNameStart(static_cast<unsigned char>(name[0])))
    {
        return false;
    }
    const std::string_view tagName(name);
    // The name must be read as a tag name to its very end; a blank or ">" in it would otherwise
    // become markup.
    if (TagNameEnd(tagName, 0, LeadBytes::Ansi()) != tagName.size())
    {
        return false;
    }
    // A value needs an end tag to close it, so the two requests contradict each other.
    if ((insertFlags & INSERT_NO_END_TAG) && value != nullptr)
    {
        return false;
    }
    const bool asChild = (insertFlags & INSERT_AS_CHILD) != 0;
    if (asChild && current_ == 0)
    {
        return false;
    }
    if (index_.Empty())
    {
        return false;
    }

    // The element's own text.
    std::string element = "<" + std::string(tagName);
    uint32_t endTagLength = 0;
    if (value != nullptr)
    {
        element += ">";
        element += (insertFlags & INSERT_CDATA) ? WrapCData(value)
                                                : EncodeEntities(value, insertFlags & ENCODE_KEEP_REFERENCES);
        element += "</" + std::string(tagName) + ">";
        endTagLength = static_cast<uint32_t>(tagName.size() + 3);
    }
    else if (insertFlags & INSERT_NO_END_TAG)
    {
        element += ">";
    }
    else
    {
        element += (insertFlags & INSERT_SPACE_BEFORE_SLASH) ? " />" : "/>";
    }
    // With a value the start tag is "<", the name and ">", so 6 bytes for "item"; without one the
    // whole element is its start tag.
    const uint32_t startTagLength =
        static_cast<uint32_t>(value != nullptr ? tagName.size() + 2 : element.size());
    if (startTagLength > MAX_START_TAG_LENGTH || endTagLength > MAX_END_TAG_LENGTH ||
        text_.size() + element.size() + 64 > MAX_TEXT_LENGTH)
    {
        return false;
    }

    // A child goes under the current element, beside the last child position; a sibling goes under
    // the parent, beside the current element. A target of 0 means there is no neighbour, and the
    // element becomes the first in its container.
    const uint32_t container = asChild ? current_ : parent_;
    const uint32_t target = asChild ? child_ : current_;
    OpenedTag opened;
    // A container written as "<p/>" has no inside to put a child in, so it must be opened. Whether
    // that can be done is settled here, before a record is taken or the text touched.
    if (target == 0 && container != 0 && IsEmptyElementTag(container))
    {
        opened = OpenedStartTag(container);
        if (opened.close == nullptr)
        {
            return false;
        }
    }
    const uint32_t record = TakeRecord();
    if (record == 0)
    {
        return false;
    }
    const std::string lineBreak = (insertFlags & INSERT_NO_LINE_BREAKS) ? "" : "\r\n";
    const uint32_t elementStart =
        opened.close != nullptr
            ? OpenEmptyElement(container, opened, element, lineBreak, record)
            : InsertElementText(container, target, insertFlags, element, lineBreak, record);

    ElementRecord& r = index_[record];
    r.start = elementStart;
    r.length = static_cast<uint32_t>(element.size());
    r.SetTagLengths(startTagLength, endTagLength);
    // Overwrites the flags along with the level, so it has to come before LinkNewRecord, which
    // adds the first-child flag. The level stops at the mask's value instead of spilling into the
    // flag bits.
    r.levelAndFlags =
        container == 0 ? 0 : std::min<uint32_t>(index_[container].Level() + 1, ELEMENT_LEVEL_MASK);
    if (insertFlags & INSERT_NO_END_TAG)
    {
        r.levelAndFlags |= ELEMENT_UNENDED;
    }
    r.parent = container;
    r.firstChild = 0;
    LinkNewRecord(container, target, (insertFlags & INSERT_BEFORE) != 0, record);

    // After adding a child the current element stays, so further calls line up children one after
    // another. After adding a sibling the new element is current, and its own children can be
    // added next.
    if (asChild)
    {
        child_ = record;
    }
    else
    {
        current_ = record;
        parent_ = container;
        child_ = 0;
    }
    nodeOffset_ = nodeLength_ = 0;
    nodeType_ = NODE_ELEMENT;
    return true;
}

// Writes the element into the text at its place and shifts the other records; returns the
// element's start offset.
uint32_t XMLDocument::InsertElementText(uint32_t container, uint32_t target, uint32_t insertFlags,
                                        const std::string& element, const std::string& lineBreak,
                                        uint32_t record)
{
    const bool before = (insertFlags & INSERT_BEFORE) != 0 && target != 0;
    size_t point;
    std::string prefix;
    if (before)
    {
        point = index_[target].start;
    }
    else if (target != 0)
    {
        // Moves past the blanks after the neighbour when markup follows, so the new element takes
        // over the indentation of the next one.
        point = SkipLayout(index_[target].End(), lineBreak);
    }
    else if (container == 0)
    {
        point = 0;
    }
    else
    {
        const ElementRecord& c = index_[container];
        point = c.start + c.StartTagLength();
        // An element such as "<p></p>" has no content yet, so a line break goes in front of the
        // child: "<p>" is followed by a break, the child, another break and "</p>".
        if (!c.Has(ELEMENT_UNENDED) && c.length == c.StartTagLength() + c.EndTagLength())
        {
            prefix = lineBreak;
        }
        else
        {
            point = SkipLayout(point, lineBreak);
        }
    }
    const std::string inserted = prefix + element + lineBreak;
    text_.insert(point, inserted);
    // The new record holds no range yet, so it is left out of the shift. The container starts
    // before the point, and it grows when it ends after it.
    ShiftAfterEdit(static_cast<uint32_t>(point), static_cast<int64_t>(inserted.size()), record);
    return static_cast<uint32_t>(point + prefix.size());
}

// An insertion point followed by whitespace and then "<" moves past the whitespace.
size_t XMLDocument::SkipLayout(size_t point, const std::string& lineBreak) const
{
    // Without line breaks there is no layout to respect, and the element goes directly at the
    // point.
    if (lineBreak.empty())
    {
        return point;
    }
    size_t i = point;
    while (i < text_.size() && IsXmlWhitespace(static_cast<unsigned char>(text_[i])))
    {
        ++i;
    }
    // Blanks in front of other text, or at the end of the document, may be part of the content, so
    // the point does not move past them.
    return i < text_.size() && text_[i] == '<' ? i : point;
}

// An element added with INSERT_NO_END_TAG has no end tag either, which is why the unended flag is
// tested. The least length of 3 keeps the byte looked at behind the "<".
bool XMLDocument::IsEmptyElementTag(uint32_t element) const
{
    const ElementRecord& r = index_[element];
    return r.EndTagLength() == 0 && !r.Has(ELEMENT_UNENDED) && r.StartTagLength() >= 3 &&
           text_[r.start + r.StartTagLength() - 2] == '/';
}

// How "<p .../>" opens for a child: "/>" and the whitespace before it become ">", or, when the
// parser reads the "/" otherwise (the second byte of a character), " >" follows the tag's "/".
// Null close when neither reads back as the tag with its attributes.
XMLDocument::OpenedTag XMLDocument::OpenedStartTag(uint32_t element) const
{
    const std::string_view tag = StartTagText(element);
    const size_t nameEnd = TagNameEnd(tag, 1, LeadBytes::Ansi());
    // Starts at the "/" and walks back over blanks, but not into the name: in "<p a="1" />" it
    // goes from 9 to 8, and the tag becomes "<p a="1">".
    size_t keep = tag.size() - 2;
    while (keep > nameEnd && IsXmlWhitespace(static_cast<unsigned char>(tag[keep - 1])))
    {
        --keep;
    }
    const AttributeList attributes = TagAttributes(tag);
    // The shorter form is tried first; the other keeps every byte up to the ">" and puts a blank
    // before the new one.
    for (const OpenedTag opened : {OpenedTag{keep, ">"}, OpenedTag{tag.size() - 1, " >"}})
    {
        const std::string edited = std::string(tag.substr(0, opened.keep)) + opened.close;
        if (IsCharacterBoundary(tag, opened.keep) && ReadsAsStartTagOf(element, edited, false) &&
            TagAttributes(edited) == attributes)
        {
            return opened;
        }
    }
    // Lets AddElement give up before it has changed anything.
    return {};
}

// Rewrites "<p .../>" as the opened start tag, line break, the child, line break, "</p>".
uint32_t XMLDocument::OpenEmptyElement(uint32_t container, const OpenedTag& opened,
                                       const std::string& element, const std::string& lineBreak,
                                       uint32_t record)
{
    ElementRecord& c = index_[container];
    // A copy, because the view points into the text that is replaced below.
    const std::string name(GetTagName(container));
    const size_t keep = c.start + opened.keep;
    const size_t replacedEnd = c.start + c.StartTagLength();
    const std::string replacement = opened.close + lineBreak + element + lineBreak + "</" + name + ">";
    const int64_t delta = static_cast<int64_t>(replacement.size()) - static_cast<int64_t>(replacedEnd - keep);
    text_.replace(keep, replacedEnd - keep, replacement);
    // The container is not skipped, so the shift changes its length as well; that is why its tags
    // and length are set outright afterwards. Its start lies before the replaced bytes and stays.
    ShiftAfterEdit(static_cast<uint32_t>(keep), delta, record);

    const size_t closeLength = std::strlen(opened.close);
    const uint32_t startTagLength = static_cast<uint32_t>(opened.keep + closeLength);
    const uint32_t endTagLength =
        static_cast<uint32_t>(std::min<size_t>(name.size() + 3, MAX_END_TAG_LENGTH));
    c.SetTagLengths(startTagLength, endTagLength);
    // For "<p/>" at offset 0 and a child "<c/>" with line breaks, 2 bytes are kept and 13 follow,
    // so the length becomes 15 and the child starts at 2 + 1 + 2 = 5.
    c.length = static_cast<uint32_t>(opened.keep + replacement.size());
    return static_cast<uint32_t>(keep + closeLength + lineBreak.size());
}

// Siblings form a list whose last next is 0, while the first one's prev points to the last, so the
// end can be reached in one step. An only child is its own prev.
void XMLDocument::LinkNewRecord(uint32_t container, uint32_t target, bool before, uint32_t record)
{
    ElementRecord& r = index_[record];
    ElementRecord& c = index_[container];
    // The first child must be recognised by its flag: its prev leads to the last sibling, so
    // inserting "before" it through prev would put the record at the end.
    const bool asFirst = target == 0 || (before && index_[target].Has(ELEMENT_FIRST_CHILD));
    if (asFirst)
    {
        const uint32_t oldFirst = c.firstChild;
        c.firstChild = record;
        r.levelAndFlags |= ELEMENT_FIRST_CHILD;
        r.next = oldFirst;
        // The old first child knew the last sibling, and that link passes to the new first one
        // before its own prev is overwritten.
        r.prev = oldFirst != 0 ? index_[oldFirst].prev : record;
        if (oldFirst != 0)
        {
            index_[oldFirst].prev = record;
            index_[oldFirst].levelAndFlags &= ~ELEMENT_FIRST_CHILD;
        }
        return;
    }
    const uint32_t after = before ? index_[target].prev : target;
    r.prev = after;
    r.next = index_[after].next;
    index_[after].next = record;
    if (r.next != 0)
    {
        index_[r.next].prev = record;
    }
    else
    {
        // The new record is now the last, so the first child's prev must point to it.
        index_[c.firstChild].prev = record;
    }
}

// =============================================================================================
// Result report
// =============================================================================================

std::string XMLDocument::DescribeResult() const
{
    return DescribeResult([](const std::string& offset) { return offset; });
}

std::string
XMLDocument::DescribeResult(const std::function<std::string(const std::string&)>& formatOffset) const
{
    return DescribeReport(result_, formatOffset);
}

std::string XMLDocument::DescribeReport(const std::string& report,
                                        const std::function<std::string(const std::string&)>& formatOffset)
{
    // The report is itself markup, a row of record elements, so it is read with a document of its
    // own. Whether that is well formed does not matter, as several records have no common root.
    XMLDocument records(report.c_str());
    std::string out;
    while (records.FindElement(nullptr))
    {
        const uint32_t r = records.GetCurrent();
        const std::optional<ResultCode> code = FindResultCode(records.GetTagName(r));
        // Elements that are no known result code are left out of the description; FindElement has
        // already moved on, so the loop still ends.
        if (!code)
        {
            continue;
        }
        // The attributes are read on demand from the temporary document. GetAttribute answers
        // because FindElement has put that document's position on an element.
        const ResultRecordView view{[&](const char* name) { return records.GetAttribute(r, name); },
                                    formatOffset};
        if (!out.empty())
        {
            out += ' ';
        }
        out += DescribeResultRecord(*code, view);
    }
    return out;
}

// =============================================================================================
// Files
// =============================================================================================

bool XMLDocument::LoadFile(const std::string& path)
{
    if (flags_ & DOC_FILE_MODE)
    {
        return false;
    }
    // The text is replaced (emptied when the load fails) and is not parsed yet.
    const bool loaded = Tarn::LoadFile(text_, &flags_, &result_, path);
    // The old records would point into the replaced text. Until the caller runs Parse there are no
    // elements to find, and the returned value tells about the file, not about its markup.
    ForgetElements();
    return loaded;
}

bool XMLDocument::SaveFile(const std::string& path)
{
    if (flags_ & DOC_FILE_MODE)
    {
        return false;
    }
    // Writes text_ as it stands, well formed or not. The qualified name is needed because the
    // member function hides the free one.
    return Tarn::SaveFile(&flags_, text_, path, &result_);
}

} // namespace Tarn
