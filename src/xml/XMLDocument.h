// The in-memory XML document: the whole text as one ANSI string plus an index of element records
// (where each element lies and how it is linked), a small navigation position over the index,
// attribute and text access that cut values out of the text on request, editing that inserts
// into the text, and the result report of the last load or parse.
#pragma once

#include "xml/AttributePositions.h"
#include "xml/DocumentFlags.h"
#include "xml/ElementIndex.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarn
{

class XMLDocument
{
public:
    XMLDocument();
    explicit XMLDocument(const char* text);
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;
    ~XMLDocument();

    bool SetText(const char* text);
    bool SetText(std::string_view text);
    bool Parse();
    bool IsWellFormed() const;

    const std::string& GetText() const { return text_; }
    const std::string& GetResult() const { return result_; }
    std::string DescribeResult() const;
    // The same, with every offset written through formatOffset (for example with line:column).
    std::string
    DescribeResult(const std::function<std::string(const std::string& offset)>& formatOffset) const;
    // The description of any result report, such as one record cut out of a document's report.
    static std::string
    DescribeReport(const std::string& report,
                   const std::function<std::string(const std::string& offset)>& formatOffset);

    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }

    // Navigation.
    bool FindElement(const char* name = nullptr);
    bool FindChildElement(const char* name = nullptr);
    bool EnterElement();
    bool LeaveElement();
    void ResetPosition();
    uint32_t GetParent() const { return parent_; }
    uint32_t GetCurrent() const { return current_; }
    uint32_t GetChild() const { return child_; }
    uint32_t GetNodeType() const { return nodeType_; }

    // Access to element records and their text.
    uint32_t GetElementCount() const { return nextFree_ > 0 ? static_cast<uint32_t>(nextFree_ - 1) : 0; }
    const ElementRecord* GetRecord(uint32_t element) const;
    std::string_view GetTagName(uint32_t element) const;
    std::string GetAttribute(uint32_t element, const char* name) const;
    std::string GetChildAttribute(const char* name) const { return GetAttribute(child_, name); }
    // Every attribute of an element as (name, decoded value), in the order written.
    std::vector<std::pair<std::string, std::string>> GetAttributes(uint32_t element) const;
    // The same without copies. Views point into the document text, or into scratch where a value
    // holds a reference; they hold until the document is edited or scratch is used again.
    std::string_view GetAttributeView(uint32_t element, const char* name, std::string& scratch) const;
    // Every attribute as (name, raw value) into out (cleared, its room reused), in the order
    // written; DecodeValue gives a raw value's text as GetAttribute would.
    void GetRawAttributes(uint32_t element,
                          std::vector<std::pair<std::string_view, std::string_view>>& out) const;
    std::string_view DecodeValue(std::string_view raw, std::string& scratch) const;
    std::string GetElementText(uint32_t element) const;
    size_t GetIndexMemory() const { return index_.MemoryBytes(); }

    // Editing.
    bool SetAttribute(uint32_t element, const char* name, const char* value);
    bool SetAttribute(uint32_t element, const char* name, int value);
    bool AddElement(const char* name, const char* value = nullptr, uint32_t insertFlags = 0);

    // Files (encodings, marks and conversion to the ANSI code page).
    bool LoadFile(const std::string& path);
    bool SaveFile(const std::string& path);

private:
    void ForgetElements();
    bool IsValidElement(uint32_t element) const;
    bool InReadFileMode() const { return (flags_ & DOC_READ_FILE) != 0; }
    bool InWriteFileMode() const { return (flags_ & DOC_WRITE_FILE) != 0; }
    bool IgnoreCase() const { return (flags_ & DOC_IGNORE_CASE) != 0; }
    uint32_t FindSibling(uint32_t from, const char* name) const;
    std::string_view StartTagText(uint32_t element) const;
    // Calls visit(name, raw value) for each attribute of a valid element, in the order written.
    template <typename Visit> void ForEachAttribute(uint32_t element, Visit visit) const;
    using AttributeList = std::vector<std::pair<std::string_view, std::string_view>>;
    std::string StartTagWithAttribute(uint32_t element, std::string_view name,
                                      const std::string& encoded) const;
    static AttributeList TagAttributes(std::string_view tag);
    AttributeList AttributesWith(std::string_view tag, std::string_view name, std::string_view raw) const;
    bool ReadsAsStartTagOf(uint32_t element, std::string_view tag, bool empty) const;
    void ShiftAfterEdit(uint32_t at, int64_t delta, uint32_t edited);
    uint32_t TakeRecord();
    uint32_t InsertElementText(uint32_t container, uint32_t target, uint32_t insertFlags,
                               const std::string& element, const std::string& lineBreak, uint32_t record);
    size_t SkipLayout(size_t point, const std::string& lineBreak) const;
    bool IsEmptyElementTag(uint32_t element) const;
    // An empty-element tag opened for a child: its first keep bytes, then close.
    struct OpenedTag
    {
        size_t keep = 0;
        const char* close = nullptr;
    };
    OpenedTag OpenedStartTag(uint32_t element) const;
    uint32_t OpenEmptyElement(uint32_t container, const OpenedTag& opened, const std::string& element,
                              const std::string& lineBreak, uint32_t record);
    void LinkNewRecord(uint32_t container, uint32_t target, bool before, uint32_t record);

    std::string text_;
    std::string result_;
    uint32_t parent_ = 0;
    uint32_t current_ = 0;
    uint32_t child_ = 0;
    int32_t nextFree_ = 0;
    uint32_t freeList_ = 0;
    uint32_t nodeType_ = 0;
    uint32_t nodeOffset_ = 0;
    uint32_t nodeLength_ = 0;
    uint32_t flags_ = 0;
    ElementIndex index_;
    // Where the parse found each tag's attributes; forgotten at the first edit.
    AttributePositions attributes_;
};

} // namespace Tarn
