// libFuzzer target: arbitrary bytes loaded as an XML file (or set as text) under several code
// pages and flags, then the whole document walked with the binding reader, every element's text
// and attributes read, edited, and the index checked against the text.
#include "FuzzSupport.h"
#include "platform/system/System.h"
#include "xml/AttributeTokens.h"
#include "xml/Encodings.h"
#include "xml/Entities.h"
#include "xml/LeadBytes.h"
#include "xml/XMLDocument.h"
#include "xml/XMLReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

// Runs one input through the XML parser, its element index, the binding reader and the entity and
// encoding helpers. Two leading bytes steer the run and the rest is the document. The index and
// the attributes are checked whether or not the parse succeeded, so those rules must hold for a
// refused document too. Editing comes last because it changes the document the earlier steps read.
// This table needs eight entries, as a three-bit value indexes it unchecked.
constexpr unsigned CODE_PAGES[] = {949, 932, 936, 950, 1361, 1252, 65001, 949};

using Fuzz::Check;

// Every record lies inside the text and links to records that exist.
void CheckIndex(const Tarn::XMLDocument& doc)
{
    const uint32_t count = doc.GetElementCount();
    for (uint32_t i = 1; i <= count; ++i)
    {
        const Tarn::ElementRecord& r = *doc.GetRecord(i);
        // Widened to 64 bits before adding: in 32 bits a start of 0xFFFFFFF0 plus a length of 0x20
        // would wrap to 0x10 and pass.
        Check(uint64_t{r.start} + r.length <= doc.GetText().size());
        Check(r.StartTagLength() + r.EndTagLength() <= r.length);
        // Records are numbered from 1, so a link of 0 means none and passes here.
        Check(r.parent <= count && r.next <= count && r.prev <= count && r.firstChild <= count);
        Check(doc.GetText()[r.start] == '<');
    }
}

// Every element's attributes, as the parse recorded them or not, read as its tag's tokens do.
void CheckAttributes(const Tarn::XMLDocument& doc)
{
    std::vector<std::pair<std::string_view, std::string_view>> raw;
    std::vector<std::pair<std::string_view, std::string_view>> tokens;
    for (uint32_t i = 1; i <= doc.GetElementCount(); ++i)
    {
        const Tarn::ElementRecord& r = *doc.GetRecord(i);
        const std::string_view tag = std::string_view(doc.GetText()).substr(r.start, r.StartTagLength());
        tokens.clear();
        Tarn::AttributeTokens(tag, Tarn::LeadBytes::Ansi())
            .ForEach([&](std::string_view name, std::string_view value)
                     { tokens.emplace_back(name, value); });
        // raw is not cleared between elements, so the comparison also requires GetRawAttributes to
        // replace what the vector held.
        doc.GetRawAttributes(i, raw);
        Check(raw == tokens);
    }
}

void Walk(Tarn::XMLReader& reader)
{
    int number = 0;
    float real = 0;
    std::string text;
    char array[6] = {};
    unsigned short small = 0;
    // The targets have different types, so one walk goes through several conversions; the array
    // has room for only six bytes.
    reader.BindAttrib("id", number);
    reader.BindAttrib("x", real);
    reader.BindAttrib("name", text);
    reader.BindAttrib("n", array);
    reader.BindAttrib("s", small);
    while (reader.Next())
    {
        reader.GetAttrib("a");
        // The input's own nesting decides where GetElem is mixed in: at depths 0, 3, 6 and so on.
        if (reader.GetDepth() % 3 == 0)
            reader.GetElem();
        // The nested call shares the reader and carries on from its position; when its Next fails,
        // the loop here asks again.
        Walk(reader);
    }
}

// Leaves malformed or empty documents alone, since the closing checks expect the edited text to
// parse.
void Edit(Tarn::XMLDocument& doc, uint8_t choice)
{
    if (!doc.IsWellFormed())
        return;
    doc.ResetPosition();
    if (!doc.FindElement(nullptr))
        return;
    doc.FindChildElement(nullptr);
    // Markup characters and a quote in the value: the text parses again only if they are escaped
    // on the way in.
    doc.SetAttribute(doc.GetCurrent(), "k", "v<&>\"");
    // The mask lets the input choose the layout only; where the element goes is fixed in the calls
    // below.
    const uint32_t layout =
        choice & (Tarn::INSERT_CDATA | Tarn::INSERT_NO_LINE_BREAKS | Tarn::INSERT_SPACE_BEFORE_SLASH);
    // The text contains "]]>", which would end a CDATA section early if it were written unchanged.
    doc.AddElement("added", (choice & 8) ? "a]]>b&c" : nullptr, layout | Tarn::INSERT_AS_CHILD);
    doc.AddElement("before", nullptr, layout | Tarn::INSERT_AS_CHILD | Tarn::INSERT_BEFORE);
    CheckIndex(doc);
    // An edited well-formed document parses again to the same number of elements.
    const uint32_t count = doc.GetElementCount();
    Tarn::XMLDocument again;
    // Ignoring case can decide whether <a></A> is a matching pair, so the second parse needs the
    // same setting.
    again.SetFlags(doc.GetFlags() & Tarn::DOC_IGNORE_CASE);
    Check(again.SetText(std::string_view(doc.GetText())));
    Check(again.GetElementCount() == count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    const uint8_t options = data[1];
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    // Set before anything is parsed. A mode of 0x0B gives index 3, code page 950, and its bit 8
    // sends the bytes through a file.
    Platform::SetAnsiCodePage(CODE_PAGES[mode & 7]);
    const uint32_t flags = ((options & 1) ? Tarn::DOC_IGNORE_CASE : 0) |
                           ((options & 2) ? Tarn::DOC_TRIM_WHITESPACE : 0) |
                           ((options & 4) ? Tarn::DOC_COLLAPSE_WHITESPACE : 0);

    Tarn::XMLReader reader;
    reader.GetDocument().SetFlags(flags);
    if (mode & 8)
        reader.Open(Fuzz::BytesAsFile(data + 2, size - 2, ".xml"));
    else
        reader.OpenText(bytes);
    Tarn::XMLDocument& doc = reader.GetDocument();
    CheckIndex(doc);
    CheckAttributes(doc);
    doc.DescribeResult();
    for (uint32_t i = 1; i <= doc.GetElementCount(); ++i)
        doc.GetElementText(i);

    if (reader.Execute("/"))
        Walk(reader);

    // These take the raw bytes instead of the parsed document, and their results are dropped: the
    // calls only have to return.
    Tarn::DecodeEntities(flags, bytes.c_str(), static_cast<int64_t>(bytes.size()));
    Tarn::EncodeEntities(bytes, options);
    Tarn::FindDeclaredEncoding(bytes);
    Tarn::DetectUtf8(bytes.data(), bytes.size());
    Edit(doc, options);
    return 0;
}
