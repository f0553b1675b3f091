// The tarn-xml commands.
#include "XmlTool.h"

#include "LoadWarnings.h"
#include "core/TarnVersion.h"
#include "platform/system/Files.h"
#include "platform/system/System.h"
#include "xml/LineColumn.h"
#include "xml/XMLDocument.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace TarnXml
{

namespace
{

// Run writes this text to out with exit code 0 for --help, but to err with exit code 2 when the
// command line fits no command. The option names in it are matched by literal comparisons in
// ParseArgs, so both must change together.
constexpr const char* USAGE = R"(usage: tarn-xml [--acp N] [--strict] COMMAND FILE...

Checks and shows the XML files of the game (data tables, sprite and animation files).

commands:
  check FILE...   one line per file: "FILE: ok", or "FILE: error: TEXT" where TEXT describes
                  what was found while loading and parsing; every offset is followed by its
                  line:column in the loaded text (in parentheses). A well-formed file whose
                  load lost characters or removed NUL characters, or with an attribute written
                  twice in one tag, gets a line "FILE: warning: TEXT" for each (with the
                  line:column of the first place) and then "FILE: ok, with N warnings"
  report FILE     the raw result report of loading and parsing the file, on one line
  dump FILE       the elements as an indented tree with their decoded attributes and text,
                  printed in UTF-8; from 32 levels down the indentation stays at 32 levels
                  and each line starts with its depth instead ("[depth 40] ")

Only regular files are read: folders, FIFOs, devices and sockets are refused.

options:
  --acp N         the ANSI code page that documents are converted into and read in
                  (949 by default, the code page of the game's texts)
  --strict        check counts a file with warnings as an error
  --help          this text
  --version       the version of the tool

exit status: 0 when every file is well-formed (with --strict: and has no warnings), 1 when one
is not (or cannot be read), 2 on wrong usage.
)";

// Deeper elements are indented as this level and show their depth: indentation that grew with
// depth would make the dump of a deeply nested document quadratic in its size.
constexpr size_t MAX_INDENT_LEVELS = 32;

// Filled by ParseArgs and read by Run. The code page has no field here, because ParseArgs applies
// it to the platform layer itself.
struct Options
{
    // Empty until the first word that is not an option; ParseArgs uses that to tell the command
    // from the files after it.
    std::string command;
    std::vector<std::string> files;
    bool help = false;
    bool version = false;
    bool strict = false;
};

// Accepts only a known code page written as plain digits. "949x" fails because parsing stops
// before the end of the text, and "-1" because an unsigned parse takes no sign. codePage may
// already be overwritten when this returns false, so use it only on true.
bool ParseCodePage(const std::string& text, unsigned& codePage)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), codePage);
    return error == std::errc() && end == text.data() + text.size() &&
           !Platform::CodePageName(codePage).empty();
}

// Options may stand before, between or after the command and its files. Returns false only after
// writing its own message to err.
bool ParseArgs(const std::vector<std::string>& args, Options& options, std::ostream& err)
{
    unsigned codePage = 949;
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--help" || args[i] == "-h")
        {
            options.help = true;
        }
        else if (args[i] == "--version")
        {
            options.version = true;
        }
        else if (args[i] == "--strict")
        {
            options.strict = true;
        }
        else if (args[i] == "--acp")
        {
            // The bounds test comes first, so args[i + 1] is not read when --acp is the last word.
            if (i + 1 >= args.size() || !ParseCodePage(args[i + 1], codePage))
            {
                err << "tarn-xml: --acp needs a known code page number\n";
                return false;
            }
            // Steps over the number, which would otherwise be taken as the command or a file.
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
    // Set once after the loop: a refused command line leaves the code page as it was, and with
    // several --acp the last one counts. It has to happen before a document is loaded, since the
    // load converts into this code page.
    Platform::SetAnsiCodePage(codePage);
    return true;
}

// line:column of an offset written as text: "offset (line:column)".
std::string OffsetLineColumn(const std::string& text, const std::string& offsetText)
{
    uint64_t offset = 0;
    const auto [end, error] =
        std::from_chars(offsetText.data(), offsetText.data() + offsetText.size(), offset);
    // An offset equal to the size is accepted, as it marks the end of the text. Text that does not
    // start with a number, or a number too large, comes back unchanged.
    if (error != std::errc() || offset > text.size())
        return offsetText;
    return offsetText + " (" + Tarn::LineColumn(text, static_cast<size_t>(offset)) + ")";
}

// Why the path is not a file to read, or empty: folders, FIFOs (whose reading would wait for a
// writer), devices and sockets are refused before they are opened. A missing file is left to
// the load, which says so.
std::string NotAFile(const std::string& path)
{
    // With an error code, status reports a failure without throwing. It also follows symbolic
    // links, so a link to a regular file passes.
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(Platform::OsFileSystemPath(path), error);
    // A failed query counts as not found, so the load reports the problem; otherwise it would end
    // in the default case under a misleading reason.
    switch (error ? std::filesystem::file_type::not_found : status.type())
    {
    case std::filesystem::file_type::regular:
    case std::filesystem::file_type::not_found:
        return {};
    case std::filesystem::file_type::directory:
        return "is a folder, not a file";
    case std::filesystem::file_type::fifo:
        return "not a regular file (a FIFO)";
    case std::filesystem::file_type::socket:
        return "not a regular file (a socket)";
    case std::filesystem::file_type::character:
        return "not a regular file (a character device)";
    case std::filesystem::file_type::block:
        return "not a regular file (a block device)";
    default:
        return "not a regular file";
    }
}

// Loads and parses; false when the file could not be read or is not well-formed.
bool Load(Tarn::XMLDocument& doc, const std::string& file)
{
    // Parse runs only after a successful load. The document keeps the result either way, and
    // callers read it from there after a false.
    return doc.LoadFile(Platform::FromOsPath(file)) && doc.Parse();
}

// "FILE: ok", or its warnings and then "FILE: ok, with N warnings" (an error with --strict).
bool CheckWarnings(const Tarn::XMLDocument& doc, const std::string& file, bool strict, std::ostream& out)
{
    std::vector<std::string> warnings = LoadWarnings(doc, file);
    for (std::string& warning : RepeatedAttributeWarnings(doc))
        warnings.push_back(std::move(warning));
    for (const std::string& warning : warnings)
        out << file << ": warning: " << warning << "\n";
    if (warnings.empty())
    {
        out << file << ": ok\n";
        return true;
    }
    // One warning gives "1 warning", three give "3 warnings".
    const std::string counted =
        std::to_string(warnings.size()) + (warnings.size() == 1 ? " warning" : " warnings");
    out << file << (strict ? ": error: " + counted + " with --strict\n" : ": ok, with " + counted + "\n");
    return !strict;
}

// Goes on after a bad file, so each file gets its lines. The status never returns to EXIT_OK: one
// bad file among three still gives exit code 1.
int Check(const std::vector<std::string>& files, bool strict, std::ostream& out)
{
    int status = EXIT_OK;
    for (const std::string& file : files)
    {
        if (const std::string reason = NotAFile(file); !reason.empty())
        {
            out << file << ": error: " << reason << "\n";
            status = EXIT_NOT_WELL_FORMED;
            continue;
        }
        // A new document for each file, so no text or result carries over from the one before.
        Tarn::XMLDocument doc;
        if (Load(doc, file))
        {
            if (!CheckWarnings(doc, file, strict, out))
                status = EXIT_NOT_WELL_FORMED;
            continue;
        }
        status = EXIT_NOT_WELL_FORMED;
        // Offsets refer to this ANSI text, so they are resolved before the description becomes
        // UTF-8, where characters may have other lengths. The reference stays valid as long as doc
        // lives.
        const std::string& text = doc.GetText();
        const std::string description =
            doc.DescribeResult([&text](const std::string& offset) { return OffsetLineColumn(text, offset); });
        out << file << ": error: " << Platform::AnsiToUtf8(description) << "\n";
    }
    return status;
}

// Prints the result record for a well-formed file too; only the exit code tells the two outcomes
// apart.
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
    // Escaping runs on the UTF-8 form, where bytes of a multi-byte character are never ASCII. In
    // some ANSI code pages the second byte of a character can equal a backslash and would be
    // escaped by mistake.
    for (const char c : Platform::AnsiToUtf8(ansi))
    {
        switch (c)
        {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

void DumpElement(const Tarn::XMLDocument& doc, uint32_t element, size_t depth, std::ostream& out)
{
    // Depth 3 gives 6 spaces; depth 32 and depth 40 both give 64, so from there the number in
    // brackets is what shows the level.
    out << std::string(std::min(depth, MAX_INDENT_LEVELS) * 2, ' ');
    if (depth >= MAX_INDENT_LEVELS)
        out << "[depth " << depth << "] ";
    out << Platform::AnsiToUtf8(doc.GetTagName(element));
    for (const auto& [name, value] : doc.GetAttributes(element))
        out << ' ' << Platform::AnsiToUtf8(name) << '=' << Quoted(value);
    const std::string text = doc.GetElementText(element);
    if (!text.empty())
        out << " : " << Quoted(text);
    out << "\n";
}

// After a failed load or parse the error goes to err, and the elements the document does hold are
// still printed to out.
int Dump(const std::string& file, std::ostream& out, std::ostream& err)
{
    Tarn::XMLDocument doc;
    const bool wellFormed = Load(doc, file);
    if (!wellFormed)
        err << file << ": error: " << Platform::AnsiToUtf8(doc.DescribeResult()) << "\n";
    // Pre-order walk over the index links, without recursion (documents may nest deeply).
    size_t depth = 0;
    // Record 0 stands above the top elements and is not printed itself. Index 0 can therefore mean
    // "no element" in the links, and it ends the walk.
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
        // Climbs until an ancestor has a next sibling. For a holding b and d, with c inside b: c
        // (depth 2) climbs to b (depth 1), whose next is d; d climbs through a to 0 and the walk
        // ends.
        while (element != 0 && doc.GetRecord(element)->next == 0)
        {
            element = doc.GetRecord(element)->parent;
            // The last climb, from a top element to record 0, starts at depth 0, where a plain
            // decrement would wrap around.
            depth -= depth > 0 ? 1 : 0;
        }
        if (element != 0)
            element = doc.GetRecord(element)->next;
    }
    return wellFormed ? EXIT_OK : EXIT_NOT_WELL_FORMED;
}

} // namespace

// Help wins over version, and both over the command, but a bad --acp is refused before any of
// them.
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
    if (options.version)
    {
        out << "tarn-xml " << TARN_VERSION_STRING << "\n";
        return EXIT_OK;
    }
    if (options.command == "check" && !options.files.empty())
        return Check(options.files, options.strict, out);
    const bool oneFile = options.files.size() == 1;
    if (oneFile && (options.command == "report" || options.command == "dump"))
    {
        if (const std::string reason = NotAFile(options.files[0]); !reason.empty())
        {
            // Goes to err, unlike in Check, whose error lines are its regular output on out.
            err << options.files[0] << ": error: " << reason << "\n";
            return EXIT_NOT_WELL_FORMED;
        }
        return options.command == "report" ? Report(options.files[0], out) : Dump(options.files[0], out, err);
    }
    // Reached with no command, an unknown one, check without files, or report and dump with other
    // than one file.
    err << USAGE;
    return EXIT_USAGE;
}

} // namespace TarnXml
