// Warnings about a well-formed document: load changes and repeated attributes.
#include "LoadWarnings.h"

#include "platform/system/Files.h"
#include "platform/system/System.h"
#include "xml/AttributeTokens.h"
#include "xml/DocumentFlags.h"
#include "xml/Encodings.h"
#include "xml/LeadBytes.h"
#include "xml/LineColumn.h"
#include "xml/ResultReport.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace TarnXml
{
namespace
{

// What the load's result records say.
struct LoadRecords
{
    std::string encoding; // of the file as read
    std::string nulls;    // count removed, empty when none
    bool lost = false;
};

// The load leaves its results as XML text, so they are parsed as a small document of their own and
// walked element by element.
LoadRecords ReadRecords(const Tarn::XMLDocument& doc)
{
    LoadRecords found;
    Tarn::XMLDocument records(doc.GetResult().c_str());
    while (records.FindElement(nullptr))
    {
        const uint32_t r = records.GetCurrent();
        // A tag that is no known result code gives an empty optional, which equals none of the
        // codes below, so the record is passed over.
        const std::optional<Tarn::ResultCode> code = Tarn::FindResultCode(records.GetTagName(r));
        if (code == Tarn::ResultCode::Read)
            found.encoding = records.GetAttribute(r, "encoding");
        else if (code == Tarn::ResultCode::NullsRemoved)
            found.nulls = records.GetAttribute(r, "count");
        else if (code == Tarn::ResultCode::ConversionLoss)
            found.lost = true;
    }
    return found;
}

// The file's characters as UTF-16 (invalid bytes become U+FFFD), for finding places in it;
// nothing when its encoding is not one read here.
std::optional<std::u16string> Decode(std::string_view bytes, uint32_t flags, const std::string& encoding)
{
    // The document's flags decide on UTF-16 before the encoding name is looked at.
    if (flags & (Tarn::DOC_UTF16LE | Tarn::DOC_UTF16BE))
    {
        const bool bigEndian = (flags & Tarn::DOC_UTF16BE) != 0;
        // The byte order mark is dropped so that index 0 is the first real character and columns
        // do not count it.
        if (bytes.starts_with(bigEndian ? "\xFE\xFF" : "\xFF\xFE"))
            bytes.remove_prefix(2);
        std::u16string wide;
        // Takes whole pairs only; an odd last byte is left out. The bytes 41 00 in little-endian
        // order, or 00 41 in big-endian, both give 0x0041.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        {
            const auto first = static_cast<unsigned char>(bytes[i]);
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            wide += static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
        }
        return wide;
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const int codePage = Tarn::EncodingToCodePage(encoding);
    // UTF-32 is not decoded here, so its warnings go out without a place.
    if (codePage == Tarn::EncodingToCodePage("UTF-32"))
        return std::nullopt;
    // When the name yields no code page above 0, the bytes are read in the ANSI code page.
    const unsigned from = codePage > 0 ? static_cast<unsigned>(codePage) : Platform::GetAnsiCodePage();
    Platform::ConvertedWide wide = Platform::MultiByteToWide(from, bytes);
    return wide.ok ? std::optional(std::move(wide.text)) : std::nullopt;
}

// Converts the text only to learn whether something was lost; the result is thrown away.
bool Lost(std::u16string_view text)
{
    return Platform::WideToMultiByte(Platform::GetAnsiCodePage(), text).lossy;
}

// The first character that the ANSI code page cannot hold: a line at a time, then a character
// at a time within the line that loses one.
size_t FirstLost(const std::u16string& wide)
{
    for (size_t start = 0; start < wide.size();)
    {
        // On a last line without a newline find gives npos, which min turns into the text's
        // length; start then moves past it and ends the loop.
        const size_t end = std::min(wide.find(u'\n', start), wide.size());
        if (Lost(std::u16string_view(wide).substr(start, end - start)))
        {
            for (size_t i = start; i < end;)
            {
                // A high surrogate is tested together with the unit after it, since half a pair is
                // no character: U+1F600, stored as D83D DE00, is one step of length 2.
                const size_t length = (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < end) ? 2 : 1;
                if (Lost(std::u16string_view(wide).substr(i, length)))
                    return i;
                i += length;
            }
        }
        start = end + 1;
    }
    // FirstAt takes this as an unknown place, because it is never below the text's length.
    return std::u16string::npos;
}

std::string WideLineColumn(const std::u16string& wide, size_t index)
{
    // The search starts before index, so a newline counts as the end of its own line. Index 0 is
    // set apart because index - 1 would wrap around.
    const size_t lineStart = index == 0 ? std::u16string::npos : wide.rfind(u'\n', index - 1);
    size_t line = 1;
    for (size_t i = 0; i < index; ++i)
        line += wide[i] == u'\n';
    // Both numbers count from 1, columns in UTF-16 units. In "ab\ncd", index 4 has its line start
    // at 2 and gives 2:2; index 1 has no newline before it and gives 1:2.
    const size_t column = lineStart == std::u16string::npos ? index + 1 : index - lineStart;
    return std::to_string(line) + ":" + std::to_string(column);
}

// ", the first at L:C", or nothing when the place is not known.
std::string FirstAt(const std::optional<std::u16string>& wide, size_t index)
{
    return wide && index < wide->size() ? ", the first at " + WideLineColumn(*wide, index) : std::string();
}

} // namespace

// The result records say whether something was lost or removed; the file is then read again,
// because the places are looked for in its own bytes.
std::vector<std::string> LoadWarnings(const Tarn::XMLDocument& doc, const std::string& osPath)
{
    const LoadRecords records = ReadRecords(doc);
    // Spares documents without such records the second read of the file.
    if (!records.lost && records.nulls.empty())
        return {};
    std::ifstream in(Platform::OsFileSystemPath(osPath), std::ios::binary);
    // If the file could not be opened this stays empty, and the warnings are still given, only
    // without a place.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::optional<std::u16string> wide = Decode(bytes, doc.GetFlags(), records.encoding);
    std::vector<std::string> warnings;
    // The 0 is a mere filler: without decoded text FirstAt ignores the index.
    if (records.lost)
        warnings.push_back("characters lost in the conversion to code page " +
                           std::to_string(Platform::GetAnsiCodePage()) +
                           FirstAt(wide, wide ? FirstLost(*wide) : 0));
    if (!records.nulls.empty())
        warnings.push_back(records.nulls + " NUL characters removed" +
                           FirstAt(wide, wide ? wide->find(u'\0') : 0));
    return warnings;
}

std::vector<std::string> RepeatedAttributeWarnings(const Tarn::XMLDocument& doc)
{
    const std::string& text = doc.GetText();
    std::vector<std::string> warnings;
    size_t repeats = 0;
    // Elements are numbered from 1, so the count itself is the last valid index.
    for (uint32_t element = 1; element <= doc.GetElementCount(); ++element)
    {
        const Tarn::ElementRecord* record = doc.GetRecord(element);
        // Also guards the substr below, which throws when the start lies beyond the text.
        if (record == nullptr || record->start >= text.size())
            continue;
        // A view into the document's text, not a copy: the offset of a repeated name is worked out
        // from its address below.
        const std::string_view tag = std::string_view(text).substr(record->start, record->StartTagLength());
        // Fresh for each element, so the same name on two elements is no repeat.
        std::unordered_set<std::string_view> names;
        Tarn::AttributeTokens(tag, Tarn::LeadBytes::Ansi())
            .ForEach(
                [&](std::string_view name, std::string_view)
                {
                    // The order matters: a new name returns before the counter moves, while a
                    // repeat is counted even past the limit, which the closing line needs. Three
                    // equal names in one tag make two repeats.
                    if (names.insert(name).second || ++repeats > MAX_LISTED_REPEATS)
                        return;
                    warnings.push_back(
                        "attribute '" + Platform::AnsiToUtf8(std::string(name)) + "' repeated at " +
                        Tarn::LineColumn(text, static_cast<size_t>(name.data() - text.data())) +
                        " (a reader takes the first)");
                });
    }
    // Sums up what was counted but not listed: three repeats over the limit give "3 more repeated
    // attributes".
    if (repeats > MAX_LISTED_REPEATS)
        warnings.push_back(std::to_string(repeats - MAX_LISTED_REPEATS) + " more repeated attributes");
    return warnings;
}

} // namespace TarnXml
