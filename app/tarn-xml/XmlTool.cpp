// The tarn-xml commands.
#include "XmlTool.h"

#include "platform/system/System.h"
#include "xml/LeadBytes.h"
#include "xml/XMLDocument.h"

#include <charconv>
#include <cstdint>

namespace TarnXml
{

namespace
{

constexpr const char* USAGE = R"(usage: tarn-xml [--acp N] COMMAND FILE...

Checks and shows the XML files of the game (data tables, sprite and animation files).

commands:
  check FILE...   one line per file: "FILE: ok", or "FILE: error: TEXT" where TEXT describes
                  what was found while loading and parsing; every offset is followed by its
                  line:column in the loaded text (in parentheses)
  report FILE     the raw result report of loading and parsing the file, on one line
  dump FILE       the elements as an indented tree with their decoded attributes and text,
                  printed in UTF-8

options:
  --acp N         the ANSI code page that documents are converted into and read in
                  (949 by default, the code page of the game's texts)
  --help          this text

exit status: 0 when every file is well-formed, 1 when one is not (or cannot be read),
2 on wrong usage.
)";

struct Options
{
    std::string command;
    std::vector<std::string> files;
    bool help = false;
};

bool ParseCodePage(const std::string& text, unsigned& codePage)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), codePage);
    return error == std::errc() && end == text.data() + text.size() && !Platform::CodePageName(codePage).empty();
}

bool ParseArgs(const std::vector<std::string>& args, Options& options, std::ostream& err)
{
    unsigned codePage = 949;
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--help" || args[i] == "-h")
        {
            options.help = true;
        }
        else if (args[i] == "--acp")
        {
            if (i + 1 >= args.size() || !ParseCodePage(args[i + 1], codePage))
            {
                err << "tarn-xml: --acp needs a known code page number\n";
                return false;
            }
            ++i;
        }
        else if (options.command.empty())
        {
            options.command = args[i];
        }
        else
        {
            options.files.push_back(args[i]);
        }
    }
    Platform::SetAnsiCodePage(codePage);
    return true;
}

// line:column (both from 1, columns in characters) of an offset into the text.
std::string LineColumn(const std::string& text, const std::string& offsetText)
{
    uint64_t offset = 0;
    const auto [end, error] = std::from_chars(offsetText.data(), offsetText.data() + offsetText.size(), offset);
    if (error != std::errc() || offset > text.size())
        return offsetText;
    const Tarn::LeadBytes& lead = Tarn::LeadBytes::Ansi();
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < offset;)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
            ++i;
            continue;
        }
        i += lead.Step(static_cast<unsigned char>(text[i]));
        ++column;
    }
    return offsetText + " (" + std::to_string(line) + ":" + std::to_string(column) + ")";
}

// Loads and parses; false when the file could not be read or is not well-formed.
bool Load(Tarn::XMLDocument& doc, const std::string& file)
{
    return doc.LoadFile(Platform::FromOsPath(file)) && doc.Parse();
}

int Check(const std::vector<std::string>& files, std::ostream& out)
{
    int status = EXIT_OK;
    for (const std::string& file : files)
    {
        Tarn::XMLDocument doc;
        if (Load(doc, file))
        {
            out << file << ": ok\n";
            continue;
        }
        status = EXIT_NOT_WELL_FORMED;
        const std::string& text = doc.GetText();
        const std::string description =
            doc.DescribeResult([&text](const std::string& offset) { return LineColumn(text, offset); });
        out << file << ": error: " << Platform::AnsiToUtf8(description) << "\n";
    }
    return status;
}

int Report(const std::string& file, std::ostream& out)
{
    Tarn::XMLDocument doc;
    const bool wellFormed = Load(doc, file);
    out << Platform::AnsiToUtf8(doc.GetResult()) << "\n";
    return wellFormed ? EXIT_OK : EXIT_NOT_WELL_FORMED;
}

std::string Quoted(const std::string& ansi)
{
    std::string quoted = "\"";
    for (const char c : Platform::AnsiToUtf8(ansi))
    {
        switch (c)
        {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default: quoted += c;
        }
    }
    return quoted + "\"";
}

void DumpElement(const Tarn::XMLDocument& doc, uint32_t element, size_t depth, std::ostream& out)
{
    out << std::string(depth * 2, ' ') << Platform::AnsiToUtf8(doc.GetTagName(element));
    for (const auto& [name, value] : doc.GetAttributes(element))
        out << ' ' << Platform::AnsiToUtf8(name) << '=' << Quoted(value);
    const std::string text = doc.GetElementText(element);
    if (!text.empty())
        out << " : " << Quoted(text);
    out << "\n";
}

int Dump(const std::string& file, std::ostream& out, std::ostream& err)
{
    Tarn::XMLDocument doc;
    const bool wellFormed = Load(doc, file);
    if (!wellFormed)
        err << file << ": error: " << Platform::AnsiToUtf8(doc.DescribeResult()) << "\n";
    // Pre-order walk over the index links, without recursion (documents may nest deeply).
    size_t depth = 0;
    const Tarn::ElementRecord* root = doc.GetRecord(0);
    for (uint32_t element = root ? root->firstChild : 0; element != 0;)
    {
        DumpElement(doc, element, depth, out);
        const Tarn::ElementRecord* record = doc.GetRecord(element);
        if (record->firstChild != 0)
        {
            element = record->firstChild;
            ++depth;
            continue;
        }
        while (element != 0 && doc.GetRecord(element)->next == 0)
        {
            element = doc.GetRecord(element)->parent;
            depth -= depth > 0 ? 1 : 0;
        }
        if (element != 0)
            element = doc.GetRecord(element)->next;
    }
    return wellFormed ? EXIT_OK : EXIT_NOT_WELL_FORMED;
}

} // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Options options;
    if (!ParseArgs(args, options, err))
        return EXIT_USAGE;
    if (options.help)
    {
        out << USAGE;
        return EXIT_OK;
    }
    if (options.command == "check" && !options.files.empty())
        return Check(options.files, out);
    if (options.command == "report" && options.files.size() == 1)
        return Report(options.files[0], out);
    if (options.command == "dump" && options.files.size() == 1)
        return Dump(options.files[0], out, err);
    err << USAGE;
    return EXIT_USAGE;
}

} // namespace TarnXml
