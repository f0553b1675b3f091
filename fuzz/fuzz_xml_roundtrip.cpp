// libFuzzer target: bytes parsed as an XML document, bound and read back through the reader, then
// copied element by element through the writer and parsed again, in memory and from the written
// file. Where the first parse succeeded, the copies must hold the same elements, attributes and
// leaf texts: a disagreement stops the run.
#include "FuzzSupport.h"
#include "platform/system/System.h"
#include "xml/XMLDocument.h"
#include "xml/XMLReader.h"
#include "xml/XMLWriter.h"
#include "xml/XmlNames.h"

#include <set>
#include <string>

namespace
{

using Tarn::XMLDocument;

uint32_t FirstTopElement(XMLDocument& doc)
{
    doc.ResetPosition();
    return doc.FindElement(nullptr) ? doc.GetCurrent() : 0;
}

// What the writer can express: unique attribute names on every element (a second one would
// overwrite the first), each a name a start tag can hold (the writer refuses the others, and
// whatever it accepts must read back the same).
bool Writable(const XMLDocument& doc)
{
    for (uint32_t i = 1; i <= doc.GetElementCount(); ++i)
    {
        std::set<std::string> names;
        for (const auto& attribute : doc.GetAttributes(i))
            if (!Tarn::IsWritableAttributeName(attribute.first) || !names.insert(attribute.first).second)
                return false;
    }
    return true;
}

void ReadBack(const std::string& text)
{
    Tarn::XMLReader reader;
    reader.OpenText(text);
    if (!reader.Execute("/"))
        return;
    std::string name;
    int number = 0;
    reader.BindAttrib("Name", name);
    reader.BindAttrib("Index", number);
    for (int steps = 0; steps < 10000 && reader.Next(); ++steps)
    {
        reader.GetElem();
        if (reader.Into())
        {
            while (reader.Next())
                reader.GetAttrib("Name");
            reader.Out();
        }
    }
}

// Copies the children of `from` into the element the writer is inside. The writer adds each
// element after the current one inside that element; entering the new element and leaving it
// again (Out) nests its own children.
void CopyChildren(const XMLDocument& source, uint32_t from, Tarn::XMLWriter& writer)
{
    XMLDocument& target = writer.GetDocument();
    for (uint32_t child = source.GetRecord(from)->firstChild; child != 0;
         child = source.GetRecord(child)->next)
    {
        const std::string name(source.GetTagName(child));
        const std::string text = source.GetElementText(child);
        const bool leaf = source.GetRecord(child)->firstChild == 0;
        if (leaf && !text.empty())
        {
            // The writer's own step, with a value.
            Fuzz::Check(target.LeaveElement());
            Fuzz::Check(target.AddElement(name.c_str(), text.c_str(), Tarn::INSERT_AS_CHILD));
            Fuzz::Check(target.EnterElement());
        }
        else
            Fuzz::Check(writer.AddElem(name));
        for (const auto& [attribute, value] : source.GetAttributes(child))
            Fuzz::Check(target.SetAttribute(target.GetCurrent(), attribute.c_str(), value.c_str()));
        if (leaf)
            continue;
        Fuzz::Check(target.EnterElement());
        CopyChildren(source, child, writer);
        Fuzz::Check(writer.Out());
    }
}

// The top element's own text is not copied: the writer opens it without one.
void CheckSame(const XMLDocument& a, uint32_t x, const XMLDocument& b, uint32_t y, bool top = false)
{
    Fuzz::Check(a.GetTagName(x) == b.GetTagName(y));
    Fuzz::Check(a.GetAttributes(x) == b.GetAttributes(y));
    const bool leaf = a.GetRecord(x)->firstChild == 0;
    Fuzz::Check(leaf == (b.GetRecord(y)->firstChild == 0));
    if (leaf && !top)
        Fuzz::Check(a.GetElementText(x) == b.GetElementText(y));
    uint32_t i = a.GetRecord(x)->firstChild;
    uint32_t j = b.GetRecord(y)->firstChild;
    for (; i != 0 && j != 0; i = a.GetRecord(i)->next, j = b.GetRecord(j)->next)
        CheckSame(a, i, b, j);
    Fuzz::Check(i == 0 && j == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Platform::SetAnsiCodePage(949);
    ReadBack(bytes);

    XMLDocument source;
    if (!source.SetText(std::string_view(bytes)) || !source.IsWellFormed() ||
        bytes.find('\0') != std::string::npos || !Writable(source))
        return 0;
    const uint32_t root = FirstTopElement(source);
    if (root == 0)
        return 0;

    static const std::string path = "fuzz-written-" + std::to_string(getpid()) + ".xml";
    std::string written;
    {
        Tarn::XMLWriter writer;
        Fuzz::Check(writer.Open(path, std::string(source.GetTagName(root))));
        XMLDocument& target = writer.GetDocument();
        for (const auto& [attribute, value] : source.GetAttributes(root))
            Fuzz::Check(target.SetAttribute(target.GetParent(), attribute.c_str(), value.c_str()));
        CopyChildren(source, root, writer);
        written = target.GetText();
        Fuzz::Check(writer.Close());
    }

    XMLDocument again;
    Fuzz::Check(again.SetText(std::string_view(written)));
    const uint32_t againRoot = FirstTopElement(again);
    Fuzz::Check(againRoot != 0);
    CheckSame(source, root, again, againRoot, true);

    // The file declares euc-kr: only text that is valid in the code page can come back the same.
    if (Platform::MultiByteToWide(949, bytes).lossy)
        return 0;
    XMLDocument file;
    Fuzz::Check(file.LoadFile(path) && file.Parse());
    const uint32_t fileRoot = FirstTopElement(file);
    Fuzz::Check(fileRoot != 0);
    CheckSame(source, root, file, fileRoot, true);
    return 0;
}
