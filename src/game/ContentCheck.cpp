// The content check: each table through its own loader, the rows the loaders accept silently
// (numbers that are not numbers, repeated or missing Index values, negative stats), the checks
// the tables make across each other, the pictures, sprite and animation files and the font's
// glyphs for every text the game draws, each problem placed at its file, line and column.
#include "game/ContentCheck.h"

#include "core/Paths.h"
#include "excel/DataLoader.h"
#include "excel/LoadReport.h"
#include "game/Character.h"
#include "game/GameMode.h"
#include "game/GameTexts.h"
#include "game/Main.h"
#include "game/SettingMode.h"
#include "game/tables/ClassLoader.h"
#include "game/tables/ImageLoader.h"
#include "game/tables/TableChecks.h"
#include "game/tables/TendencyTestLoader.h"
#include "game/tables/TribeLoader.h"
#include "log/Logger.h"
#include "platform/font/FontFace.h"
#include "platform/render/ImageFile.h"
#include "platform/system/Files.h"
#include "platform/system/System.h"
#include "view/Crop.h"
#include "xml/AttributeTokens.h"
#include "xml/Encodings.h"
#include "xml/LeadBytes.h"
#include "xml/LineColumn.h"
#include "xml/XMLReader.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

namespace OV
{
namespace
{

// Characters named per text that lacks glyphs; the rest are counted.
constexpr size_t LISTED_GLYPHS = 8;
// The key of the check's log callback, apart from the game's own keys.
constexpr int CHECK_LOG_KEY = 703;

// The words around the numbers of the setting mode's stats line and the game mode's scroll line.
constexpr const char* CARD_LABELS = "Class: Tribe: Hp: Agi: Luck: Str: Phy: Int: Wis: Speed: 0123456789-";
// The digits and the minus sign stand in for whatever numbers are drawn, so a font without one of
// them is found whatever the stats or scroll values are.
constexpr const char* SCROLL_LABELS = "ScrollX: ScrollY: 0123456789-";

// ".\Map\Tile.spr" as shown: "Map/Tile.spr".
std::string Shown(const std::string& gamePath)
{
    // Strips one leading ".\" or "./"; a path without it is kept whole.
    // ".\Character\Character.ani" becomes "Character/Character.ani" once the loop below has turned
    // the separators.
    std::string shown =
        gamePath.starts_with(".\\") || gamePath.starts_with("./") ? gamePath.substr(2) : gamePath;
    for (char& c : shown)
    {
        c = c == '\\' ? '/' : c;
    }
    // The report is written in UTF-8, while the game's own paths are in the ANSI code page.
    return Platform::AnsiToUtf8(shown);
}

// The error lines logged while it lives, without the operation that logged them.
class ErrorLines
{
public:
    // The callback captures this, so the object has to stay at one address and unregister before
    // its members go. That is why copying is deleted and the destructor removes the key.
    ErrorLines()
    {
        Tarn::TarnLogger::Instance().RegisterCallback(
            CHECK_LOG_KEY,
            [this](int level, const std::string&, const char* message)
            {
                // Warnings and plain messages are dropped, so that Last gives the reason for a
                // failure and not a remark logged after it.
                if (level != Tarn::LOG_ERROR)
                {
                    return;
                }
                // The lock covers lines_ between the logger's call and Last, whichever thread the
                // message comes from.
                std::lock_guard<std::mutex> hold(lock_);
                lines_.emplace_back(message);
            });
    }
    ~ErrorLines() { Tarn::TarnLogger::Instance().RemoveCallback(CHECK_LOG_KEY); }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

    // The last line, after "Operation, " or "Operation. " when it starts so.
    std::string Last() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (lines_.empty())
        {
            // Stands in as the reason when a reader failed without logging an error.
            return "cannot be read";
        }
        const std::string& line = lines_.back();
        // The prefix is cut when the first comma or full stop is followed by a space and no space
        // comes before it, that is, when one word leads the line. "LoadClass, Execute() Failed."
        // gives "Execute() Failed."; "Open() Failed. Path" stays whole, because its first space
        // comes before the full stop.
        const size_t cut = line.find_first_of(",.");
        const bool operation =
            cut != std::string::npos && line.compare(cut + 1, 1, " ") == 0 && line.find(' ') > cut;
        return Platform::AnsiToUtf8(operation ? line.substr(cut + 2) : line);
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

// Where the attributes of one element lie.
struct ElementPlaces
{
    size_t element = 0;
    // The transparent comparison lets Of look up a string_view without building a string.
    std::map<std::string, size_t, std::less<>> attributes;

    // An attribute the element lacks gives the start of the element, so a message about it still
    // points at the right row.
    size_t Of(std::string_view attribute) const
    {
        const auto found = attributes.find(attribute);
        return found != attributes.end() ? found->second : element;
    }
};

// Offsets count from the start of the document's loaded text, so they must be turned into line and
// column with that same text. An unknown element, or one starting past the end of the text, gives
// offset 0 and no attributes.
ElementPlaces PlacesOf(const Tarn::XMLDocument& doc, uint32_t element)
{
    const std::string& text = doc.GetText();
    const Tarn::ElementRecord* record = doc.GetRecord(element);
    ElementPlaces places;
    if (record == nullptr || record->start >= text.size())
    {
        return places;
    }
    places.element = record->start;
    const std::string_view tag = std::string_view(text).substr(record->start, record->StartTagLength());
    // The name is a view into the document's text, so its distance from the start of the text is
    // its offset. emplace keeps the first place of a repeated name, which matches the value
    // RawAttributes keeps.
    Tarn::AttributeTokens(tag, Tarn::LeadBytes::Ansi())
        .ForEach([&](std::string_view name, std::string_view)
                 { places.attributes.emplace(std::string(name), size_t(name.data() - text.data())); });
    return places;
}

// The raw values of an element's attributes, by name; the first of a repeated name.
std::map<std::string, std::string, std::less<>> RawAttributes(const Tarn::XMLDocument& doc, uint32_t element)
{
    const std::string& text = doc.GetText();
    const Tarn::ElementRecord* record = doc.GetRecord(element);
    std::map<std::string, std::string, std::less<>> values;
    if (record == nullptr || record->start >= text.size())
    {
        return values;
    }
    // The tag is cut out of the loaded text as it is written, so the values are what the file says
    // and not what a loader made of them.
    const std::string_view tag = std::string_view(text).substr(record->start, record->StartTagLength());
    Tarn::AttributeTokens(tag, Tarn::LeadBytes::Ansi())
        .ForEach([&](std::string_view name, std::string_view value)
                 { values.emplace(std::string(name), std::string(value)); });
    return values;
}

// The element children of an element, in document order.
std::vector<uint32_t> Children(const Tarn::XMLDocument& doc, uint32_t element)
{
    std::vector<uint32_t> children;
    const Tarn::ElementRecord* record = doc.GetRecord(element);
    // Element number 0 ends the list of siblings, and an element without a record has no children
    // here.
    for (uint32_t child = record ? record->firstChild : 0; child != 0; child = doc.GetRecord(child)->next)
    {
        children.push_back(child);
    }
    return children;
}

// Element 0 stands for the document itself, whose first child is taken as the root. The result is
// 0 when there is no element at all.
uint32_t RootElement(const Tarn::XMLDocument& doc)
{
    const std::vector<uint32_t> top = Children(doc, 0);
    return top.empty() ? 0 : top.front();
}

// The whole text must be the number. std::from_chars takes neither a leading plus nor leading
// spaces, so the plus is removed by hand: "+12" gives 12, while " 12", "12a", an empty text and
// "2147483648" (one past the largest int) give nothing.
std::optional<int> WholeNumber(std::string_view text)
{
    if (text.starts_with('+'))
    {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
    {
        return std::nullopt;
    }
    return value;
}

// Four hexadecimal digits cover every char16_t: 0xE9 gives "U+00E9", six characters that fit the
// buffer with room to spare.
std::string CodePointName(char16_t c)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", unsigned(c));
    return name;
}

// The outcome of reading one image file, kept so that a picture used in several places is loaded
// once. The reason in why is filled when read is false.
struct Picture
{
    bool read = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string why;
};

// One table's rows as the check found them: the place of each Index's first row.
struct TableRows
{
    // Whether the table's loader accepted the file. The rows below may be filled even when it did
    // not, so later checks that use the loader's records test this first.
    bool loaded = false;
    // Offset of the root element, where a finding about a row that does not exist is placed.
    size_t root = 0;
    std::map<int, ElementPlaces> rows;
};

// Gathers every finding of one run into report_. The tables are read first, because the later
// steps use what that leaves behind: the loaders' records, the row places in tables_ and the texts
// in texts_ that those places are offsets into. The report only grows, so an object serves for one
// Run.
class Checker
{
public:
    ContentReport Run();

private:
    template <typename Loader> void CheckTable(Loader& loader, bool statsNonNegative);
    void CheckRows(const Tarn::XMLDocument& doc, const char* path, const std::set<std::string>& numbers,
                   bool statsNonNegative, TableRows& rows);
    void CheckAcrossTables();
    void CheckPictures();
    void CheckSpriteFile(const std::string& path, bool animation);
    void CheckFrames(const std::string& path, const TarnView::LayerTable& layers,
                     const std::vector<std::string>& textures, const std::map<int32_t, size_t>& layerPlaces,
                     const std::map<int32_t, std::vector<size_t>>& framePlaces, const std::string& text,
                     bool animation);
    void CheckGlyphs();
    void CheckText(const Platform::FontFace& face, const std::string& ansi, const std::string& path,
                   const std::string& place, const std::string& what);
    bool Open(Tarn::XMLReader& reader, const std::string& path);
    void CheckEncoding(const Tarn::XMLDocument& doc, const std::string& path);
    const Picture& Read(const std::string& path);

    // The offset must have been measured in the text given here, since line and column are counted
    // from it. A finding with error false is a warning.
    void Add(const std::string& path, const std::string& text, size_t offset, bool error, std::string message)
    {
        report_.problems.push_back({Shown(path), Tarn::LineColumn(text, offset), error, std::move(message)});
    }
    // For a finding about the file as a whole, which has no better place than its first character.
    void AddWhole(const std::string& path, bool error, std::string message)
    {
        report_.problems.push_back({Shown(path), "1:1", error, std::move(message)});
    }

    ContentReport report_;
    // A set, so a file opened by several checks counts once in the summary.
    std::set<std::string> filesRead_;
    std::map<std::string, Picture> pictures_;
    std::map<std::string, std::string> texts_; // table path -> loaded text, for placing rows
    // A registry of the check's own, so the game's process-wide loaders are neither run nor
    // changed. It is declared before the loaders because they enlist in it when constructed and
    // leave it when destroyed; members are destroyed in reverse order, so it outlives them.
    TarnExcel::DataLoader registry_;
    TarnExcel::TendencyTestLoader tendency_{registry_};
    TarnExcel::ImageLoader images_{registry_};
    TarnExcel::TribeLoader tribes_{registry_};
    TarnExcel::ClassLoader classes_{registry_};
    // Looking up a path with [] adds an entry with loaded false, so a table that never opened
    // reads as not loaded.
    std::map<std::string, TableRows> tables_;
};

ContentReport Checker::Run()
{
    // The four tables come first: the checks across tables need three of them, the picture check
    // needs the image table and the glyph check needs the tribe and class names. The class table
    // alone has its numbers tested for being negative.
    CheckTable(tendency_, false);
    CheckTable(images_, false);
    CheckTable(tribes_, false);
    CheckTable(classes_, true);
    CheckAcrossTables();
    CheckPictures();
    CheckSpriteFile(GameMode::TILE_SPRITE_FILE, false);
    CheckSpriteFile(SettingMode::CARD_SPRITE_FILE, false);
    CheckSpriteFile(Character::ANIMATION_FILE, true);
    CheckGlyphs();
    // Taken after the last check, since nearly every step may add files. Files that failed to open
    // are counted too.
    report_.files = filesRead_.size();
    return report_;
}

// ---------------------------------------------------------------------------------------------
// Files as XML
// ---------------------------------------------------------------------------------------------

// Opens as the loaders do; a file that does not open is reported with the loaders' own words.
bool Checker::Open(Tarn::XMLReader& reader, const std::string& path)
{
    // Noted before opening, so that a file that cannot be read still counts as checked.
    filesRead_.insert(path);
    if (reader.Open(path))
    {
        CheckEncoding(reader.GetDocument(), path);
        return true;
    }
    const std::string shown = Shown(path);
    // The shown path is passed in so that the description begins with a prefix of known length,
    // which is cut off below. The last argument asks for line and column beside the offsets in the
    // reason.
    const std::string failure =
        Platform::AnsiToUtf8(TarnExcel::DescribeOpenFailure(reader.GetDocument(), shown, true));
    // The smaller of the two lengths keeps substr from throwing if the description is shorter than
    // the path.
    std::string rest = failure.substr(std::min(shown.size(), failure.size()));
    std::string place = "1:1";
    // A digit right after the colon means a position follows. From ":3:14: bad tag" the search
    // finds ": " at 5, so place becomes "3:14" and rest becomes ": bad tag", whose leading ": " is
    // dropped when the problem is added. A reason without a position keeps 1:1.
    if (rest.size() > 2 && rest[0] == ':' && rest[1] >= '0' && rest[1] <= '9')
    {
        const size_t end = rest.find(": ", 1);
        place = rest.substr(1, end - 1);
        rest = end == std::string::npos ? std::string() : rest.substr(end);
    }
    report_.problems.push_back({shown, place, true, rest.starts_with(": ") ? rest.substr(2) : rest});
    return false;
}

// A declaration that names another encoding than the bytes are in, and characters the load lost.
void Checker::CheckEncoding(const Tarn::XMLDocument& doc, const std::string& path)
{
    // The bytes are read again from the disk because the document holds the text after loading,
    // when it may already have been converted.
    std::ifstream in(Platform::FileSystemPath(path), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string declared = Tarn::FindDeclaredEncoding(bytes);
    // The marks of UTF-8 and of the two byte orders of UTF-16. A file that starts with one is not
    // compared with its declaration.
    const bool marked =
        bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    if (!declared.empty() && !marked)
    {
        // Points at the encoding's name in the declaration, or at the start of the file if the
        // name is not found as written.
        const size_t at = bytes.find(declared);
        const std::string place = Tarn::LineColumn(bytes, at == std::string::npos ? 0 : at);
        const int codePage = Tarn::EncodingToCodePage(declared);
        const Tarn::Utf8Detection utf8 = Tarn::DetectUtf8(bytes.data(), bytes.size());
        const bool declaredUtf8 = codePage == int(Platform::CP_UTF8_CODEPAGE);
        // Two mismatches are reported: declared UTF-8 with bytes that are not, and declared
        // otherwise with bytes that are UTF-8. The second needs at least one multi-byte sequence,
        // since a file of plain ASCII is valid UTF-8 as well and reads the same either way. Names
        // that give no positive code page are passed over.
        if (declaredUtf8 && !utf8.valid)
        {
            report_.problems.push_back(
                {Shown(path), place, true,
                 "declared " + declared + ", but the bytes are not UTF-8 (saved in another encoding?)"});
        }
        else if (!declaredUtf8 && codePage > 0 && utf8.valid && utf8.multiByteSequences > 0)
        {
            report_.problems.push_back({Shown(path), place, true,
                                        "declared " + declared + ", but the bytes are UTF-8 (" +
                                            std::to_string(utf8.multiByteSequences) +
                                            " multi-byte characters): the texts read wrong"});
        }
    }
    const TarnExcel::LoadLoss loss = TarnExcel::FindLoss(doc);
    if (!loss.what.empty())
    {
        // The offset belongs to the loaded text, not to the raw bytes read above, so the
        // document's text is used to place it. A loss whose place is unknown goes to the start of
        // the file.
        Add(path, doc.GetText(), loss.offset.value_or(0), false, "characters lost: " + loss.what);
    }
}

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

template <typename Loader> void Checker::CheckTable(Loader& loader, bool statsNonNegative)
{
    const char* path = Loader::Path();
    // Taken before the file is opened, so the entry exists with loaded false even when the
    // function returns early.
    TableRows& rows = tables_[path];
    // The table is read twice: through this reader for the places of rows and attributes, and by
    // its loader for the records. The loader keeps no positions.
    Tarn::XMLReader reader;
    if (!Open(reader, path))
    {
        return;
    }
    {
        // Lives just around the load, so the last error it holds belongs to this table. Last has
        // to be asked before the block ends.
        ErrorLines errors;
        rows.loaded = loader.Load();
        if (!rows.loaded)
        {
            AddWhole(path, true, errors.Last());
        }
    }
    const Tarn::XMLDocument& doc = reader.GetDocument();
    // Copied because the reader goes away with this function, while later checks still turn the
    // row offsets into line and column.
    texts_[path] = doc.GetText();
    std::set<std::string> numbers;
    // Only the fields stored as int are collected; text fields such as names may hold anything.
    for (const auto& field : Loader::TableTraits::fields)
    {
        if (std::holds_alternative<int Loader::TableRecord::*>(field.member))
        {
            numbers.insert(field.name);
        }
    }
    // Runs even if the loader refused the file, so problems in single rows are listed beside the
    // failure.
    CheckRows(doc, path, numbers, statsNonNegative, rows);
}

// Rows the loader reads without complaint and the game then shows wrong.
void Checker::CheckRows(const Tarn::XMLDocument& doc, const char* path, const std::set<std::string>& numbers,
                        bool statsNonNegative, TableRows& rows)
{
    const std::string& text = doc.GetText();
    const uint32_t root = RootElement(doc);
    rows.root = root != 0 ? doc.GetRecord(root)->start : 0;
    for (const uint32_t row : Children(doc, root))
    {
        // The loaders bind "Data" elements, so other children of the root are no rows.
        if (doc.GetTagName(row) != "Data")
        {
            continue;
        }
        const auto values = RawAttributes(doc, row);
        const ElementPlaces places = PlacesOf(doc, row);
        // The map goes through the attributes by name, so the problems of one row come in that
        // order and not as written in the file.
        for (const auto& [name, value] : values)
        {
            // Attributes the table does not read, and those it reads as text, are left alone.
            if (!numbers.count(name))
            {
                continue;
            }
            const std::optional<int> number = WholeNumber(value);
            if (!number)
            {
                Add(path, text, places.Of(name), true,
                    name + " \"" + Platform::AnsiToUtf8(value) + "\" is not a whole number");
            }
            else if (statsNonNegative && name != "Index" && *number < 0)
            {
                // The value parsed as a whole number, so it is plain ASCII and needs no
                // conversion. Index is exempt from this test because it is a key and not a stat.
                Add(path, text, places.Of(name), true, name + " " + value + " is negative");
            }
        }
        const auto index = values.find("Index");
        if (index == values.end())
        {
            // The loader refills one bound row and leaves what an element lacks. After a row with
            // Index 4, a row without Index is added as 4 again and dropped as a repeat, so it
            // never reaches the table.
            Add(path, text, places.element, true, "row without Index: it takes the Index of the row before");
            continue;
        }
        const std::optional<int> key = WholeNumber(index->second);
        if (!key)
        {
            // Without a number there is no key to file the row under, so it gets no place in rows.
            continue;
        }
        // emplace leaves an existing entry alone, so the map keeps the place of the first row, as
        // the loader keeps the first row itself. When nothing was added, first points at that
        // earlier row and the message can name where it is.
        const auto [first, added] = rows.rows.emplace(*key, places);
        if (!added)
        {
            Add(path, text, places.element, true,
                "Index " + std::to_string(*key) + " repeats the row at " +
                    Tarn::LineColumn(text, first->second.element) + " (the game keeps the first)");
        }
    }
}

// What the tables' own start-up checks find, placed at the rows concerned.
void Checker::CheckAcrossTables()
{
    for (const char* path :
         {TarnExcel::ImageTable::path, TarnExcel::TribeTable::path, TarnExcel::ClassTable::path})
    {
        // A table that failed to load holds no rows, and each row wanted from it would be reported
        // as missing. One failure among the three therefore ends all the checks across tables, as
        // its own error is already in the report.
        if (!tables_[path].loaded)
        {
            return;
        }
    }
    for (const TarnExcel::MissingRows& missing : TarnExcel::FindMissingRows(registry_))
    {
        for (const int key : missing.keys)
        {
            const std::string index = std::to_string(key);
            // No needing table means that the row is wanted by the game itself. There is no row to
            // point at, so the finding goes to the root element of the table that lacks it.
            if (missing.needingPath == nullptr)
            {
                Add(missing.path, texts_[missing.path], tables_[missing.path].root, false,
                    "no row with Index " + index + " (" + missing.why + ")");
                continue;
            }
            // Here a row of another table asks for the key, so the finding is placed at that row,
            // in the file that has it, and the message names the table without it.
            const TableRows& needing = tables_[missing.needingPath];
            const auto row = needing.rows.find(key);
            Add(missing.needingPath, texts_[missing.needingPath],
                row != needing.rows.end() ? row->second.element : 0, false,
                "Index " + index + " has no row of the same Index in " + Shown(missing.path) +
                    " (the game draws both with one key)");
        }
    }
    const TableRows& classRows = tables_[TarnExcel::ClassTable::path];
    for (const TarnExcel::ReversedRange& range : TarnExcel::FindReversedRanges(classes_))
    {
        const std::string stat = range.stat;
        // Placed at the lower bound's attribute, or at the row if that attribute is absent. A stat
        // Hp with bounds 90 and 60 reads "Hp_Min 90 > Hp_Max 60" and is a warning, since the game
        // can still draw a value.
        const auto row = classRows.rows.find(range.index);
        Add(TarnExcel::ClassTable::path, texts_[TarnExcel::ClassTable::path],
            row != classRows.rows.end() ? row->second.Of(stat + "_Min") : 0, false,
            stat + "_Min " + std::to_string(range.min) + " > " + stat + "_Max " + std::to_string(range.max) +
                " (a stat is drawn between the two bounds)");
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures, sprite and animation files
// ---------------------------------------------------------------------------------------------

const Picture& Checker::Read(const std::string& path)
{
    filesRead_.insert(path);
    const auto known = pictures_.find(path);
    // Failures are remembered as well as successes, so a missing picture is looked for once and
    // gives the same reason each time.
    if (known != pictures_.end())
    {
        return known->second;
    }
    // References into a std::map stay valid while other entries are added, so callers may hold the
    // returned picture during further reads.
    Picture& picture = pictures_[path];
    std::error_code error;
    // Asked separately to give a plain reason for a missing file. With the error_code, exists
    // returns false instead of throwing when the path cannot be examined.
    if (!std::filesystem::exists(Platform::ToOsPath(path), error))
    {
        picture.why = "no such file";
        return picture;
    }
    Platform::ArgbImage image;
    picture.read = Platform::LoadArgbImage(path, 0, image);
    picture.width = image.width;
    picture.height = image.height;
    picture.why = picture.read ? std::string() : Platform::AnsiToUtf8(Platform::LastImageError());
    return picture;
}

// Every card picture the image table names, beside the card sprite that shows it.
void Checker::CheckPictures()
{
    const char* path = TarnExcel::ImageTable::path;
    if (!tables_[path].loaded)
    {
        return;
    }
    // Names in the image table are relative to the folder of the card sprite file. The result is
    // put straight before the name, so it has to end with its separator.
    const std::string folder = Tarn::FolderOf(SettingMode::CARD_SPRITE_FILE, "\\");
    for (const auto& [index, row] : images_.Records())
    {
        const Picture& picture = Read(folder + row.Name);
        if (picture.read)
        {
            continue;
        }
        const auto places = tables_[path].rows.find(index);
        // Points at the Name attribute, or at the row itself if it has none.
        Add(path, texts_[path], places != tables_[path].rows.end() ? places->second.Of("Name") : 0, true,
            "picture " + Shown(folder + row.Name) + " cannot be read: " + picture.why);
    }
}

void Checker::CheckSpriteFile(const std::string& path, bool animation)
{
    // The file is read twice, as a table is: here as XML for the places, and below through Crop
    // for the values the game would use. CheckFrames joins the two by layer number and by the
    // order of frames in a layer.
    Tarn::XMLReader reader;
    if (!Open(reader, path))
    {
        return;
    }
    const Tarn::XMLDocument& doc = reader.GetDocument();
    // Where each layer and each of its frames is written; Layer carries over as the reader reads.
    std::map<int32_t, size_t> layerPlaces;
    // Entry i of a layer is the place of its FrameInfo number i, to be matched with record i of
    // the same layer.
    std::map<int32_t, std::vector<size_t>> framePlaces;
    int32_t layer = 0;
    const std::string layerElement =
        animation ? TarnView::Crop::ANIMATION_LAYER : TarnView::Crop::SPRITE_LAYER;
    for (const uint32_t element : Children(doc, RootElement(doc)))
    {
        if (doc.GetTagName(element) != layerElement)
        {
            continue;
        }
        const auto values = RawAttributes(doc, element);
        if (const auto number = values.find("Layer"); number != values.end())
        {
            // A Layer that is not a whole number leaves the current number standing, just as a
            // missing one does. Layers written as 2, then without the attribute, both count as 2.
            layer = WholeNumber(number->second).value_or(layer);
        }
        // The first element with a number gives the layer's place. Frames of a later element with
        // the same number are appended to the same list below.
        layerPlaces.emplace(layer, doc.GetRecord(element)->start);
        for (const uint32_t frame : Children(doc, element))
        {
            if (doc.GetTagName(frame) == "FrameInfo")
            {
                framePlaces[layer].push_back(doc.GetRecord(frame)->start);
            }
        }
    }
    TarnView::LayerTable layers;
    std::vector<std::string> textures;
    {
        ErrorLines errors;
        // Both readers fill layers with the frame records and textures with the image files,
        // indexed by layer number.
        const bool read = animation ? TarnView::Crop::ReadAni(layers, path, textures)
                                    : TarnView::Crop::ReadSprite(layers, path, textures);
        if (!read)
        {
            AddWhole(path, true, errors.Last());
            return;
        }
    }
    CheckFrames(path, layers, textures, layerPlaces, framePlaces, doc.GetText(), animation);
}

void Checker::CheckFrames(const std::string& path, const TarnView::LayerTable& layers,
                          const std::vector<std::string>& textures,
                          const std::map<int32_t, size_t>& layerPlaces,
                          const std::map<int32_t, std::vector<size_t>>& framePlaces, const std::string& text,
                          bool animation)
{
    std::set<std::string> unreadable;
    for (const auto& [layer, records] : layers)
    {
        const auto layerPlace = layerPlaces.find(layer);
        const size_t layerAt = layerPlace != layerPlaces.end() ? layerPlace->second : 0;
        const std::string number = std::to_string(layer);
        // The layer number is the index into textures, so it must be tested for sign and range
        // before the lookup below. Its frames are skipped, because there is no picture to measure
        // them against.
        if (layer < 0 || size_t(layer) >= textures.size())
        {
            Add(path, text, layerAt, true, "layer " + number + " has no texture: it draws the null texture");
            continue;
        }
        const Picture& picture = Read(textures[size_t(layer)]);
        if (!picture.read)
        {
            // Once per file: the layers after the first that use it add nothing.
            if (unreadable.insert(textures[size_t(layer)]).second)
            {
                Add(path, text, layerAt, true,
                    "texture " + Shown(textures[size_t(layer)]) + " cannot be read: " + picture.why);
            }
            // Without a picture the size is unknown, and testing the cuts against 0x0 would report
            // every frame.
            continue;
        }
        const auto places = framePlaces.find(layer);
        for (size_t i = 0; i < records.size(); ++i)
        {
            const TarnView::FrameInfo& frame = records[i];
            // Falls back to the layer's place when the XML pass found fewer frames than the reader
            // gave.
            const size_t at =
                places != framePlaces.end() && i < places->second.size() ? places->second[i] : layerAt;
            const std::string which = "frame " + std::to_string(frame.frame) + " of layer " + number;
            // The right and bottom edges lie just outside the cut, so they may equal the picture's
            // size: in a 64x64 picture, 0,0 to 64,64 passes and 0,0 to 65,64 does not. An empty or
            // reversed cut is reported too. The sizes are widened to a signed type so that a
            // negative edge is not compared as a huge unsigned number.
            if (frame.cutLeft < 0 || frame.cutTop < 0 || frame.cutRight > int64_t(picture.width) ||
                frame.cutBottom > int64_t(picture.height) || frame.cutLeft >= frame.cutRight ||
                frame.cutTop >= frame.cutBottom)
            {
                Add(path, text, at, true,
                    which + " cuts " + std::to_string(frame.cutLeft) + "," + std::to_string(frame.cutTop) +
                        " to " + std::to_string(frame.cutRight) + "," + std::to_string(frame.cutBottom) +
                        ", not inside " + Shown(textures[size_t(layer)]) + " (" +
                        std::to_string(picture.width) + "x" + std::to_string(picture.height) + ")");
            }
            // Each key frame must be greater than the one before, so with keys 0, 10, 10 the third
            // is reported. Sprite files are not held to an order.
            if (animation && i > 0 && frame.frame <= records[i - 1].frame)
            {
                Add(path, text, at, true,
                    "key " + which + " follows key frame " + std::to_string(records[i - 1].frame) +
                        ": key frames must be in order");
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------------------------

void Checker::CheckGlyphs()
{
    const std::string font = Main::kFontFile;
    filesRead_.insert(font);
    std::unique_ptr<Platform::FontLibrary> library;
    // Declared after the library it is opened from, so it is destroyed first.
    std::unique_ptr<Platform::FontFace> face;
    // The order matters: the library is used only once its creation has succeeded.
    if (Platform::FontLibrary::Create(library) != Platform::FONT_OK ||
        Platform::FontFace::Open(*library, font, 0, face) != Platform::FONT_OK)
    {
        AddWhole(font, true, "the font cannot be read: the game does not start without it");
        return;
    }
    const auto& story = StoryLines();
    for (size_t i = 0; i < story.size(); ++i)
    {
        // These texts are built into the program and have no place in a data file, so the problem
        // is put on the font. Lines are counted from 1 in the message.
        CheckText(*face, story[i], font, "1:1", "the opening's line " + std::to_string(i + 1));
    }
    CheckText(*face, OpeningPrompt(), font, "1:1", "the opening's prompt");
    CheckText(*face, SettingTitle(), font, "1:1", "the setting screen's title");
    CheckText(*face, SettingInstruction(), font, "1:1", "the setting screen's instruction");
    CheckText(*face, SettingListHeading(), font, "1:1", "the setting screen's list heading");
    CheckText(*face, CARD_LABELS, font, "1:1", "the card labels");
    CheckText(*face, SCROLL_LABELS, font, "1:1", "the map's scroll line");
    for (const char* path : {TarnExcel::TribeTable::path, TarnExcel::ClassTable::path})
    {
        const TableRows& rows = tables_[path];
        // A table that did not load has no records to take names from, though places for its rows
        // may exist.
        if (!rows.loaded)
        {
            continue;
        }
        auto name = [&](int index) -> const std::string&
        {
            // The paths are compared as text, since two pointers to equal text may differ. at
            // throws for an Index the loader does not hold, so this relies on the loader and
            // CheckRows having read the same Indexes.
            return std::string_view(path) == TarnExcel::TribeTable::path ? tribes_.Records().at(index).Name
                                                                         : classes_.Records().at(index).Name;
        };
        for (const auto& [index, places] : rows.rows)
        {
            // The name comes from the loader's record and its place from CheckRows, with the text
            // kept in texts_ turning the offset into line and column.
            CheckText(*face, name(index), path, Tarn::LineColumn(texts_[path], places.Of("Name")), "Name");
        }
    }
}

// One problem per text with characters the font lacks (each drawn as nothing).
void Checker::CheckText(const Platform::FontFace& face, const std::string& ansi, const std::string& path,
                        const std::string& place, const std::string& what)
{
    // The texts are in the ANSI code page, while glyphs are looked up by UTF-16 unit.
    const std::u16string wide = Platform::MultiByteToWide(Platform::GetAnsiCodePage(), ansi).text;
    std::set<char16_t> seen;
    std::string listed;
    size_t lacking = 0;
    for (const char16_t c : wide)
    {
        // Control characters such as line breaks need no glyph. A character already seen is
        // skipped before the font is asked, so a repeated one is counted once.
        if (c < 0x20 || !seen.insert(c).second || face.HasGlyph(c))
        {
            continue;
        }
        // lacking counts on past the limit while the list stops. With ten characters missing,
        // eight are named and the message ends with ", ... (10 in all)".
        if (lacking++ < LISTED_GLYPHS)
        {
            listed += (listed.empty() ? "'" : ", '") +
                      Platform::WideToMultiByte(Platform::CP_UTF8_CODEPAGE, std::u16string(1, c)).text +
                      "' (" + CodePointName(c) + ")";
        }
    }
    if (lacking == 0)
    {
        return;
    }
    if (lacking > LISTED_GLYPHS)
    {
        listed += ", ... (" + std::to_string(lacking) + " in all)";
    }
    report_.problems.push_back({Shown(path), place, true,
                                "the font " + std::string(Main::kFontFile) + " has no glyph for " + listed +
                                    " in " + what + ": drawn as nothing"});
}

} // namespace

// Each call uses a new Checker, so the tables are loaded afresh and nothing carries over from an
// earlier check.
ContentReport CheckContent()
{
    return Checker().Run();
}

// The place already holds line and column, so a line reads "data/Map/Tile.spr:3:5: error: ..."
// with the prefix "data/".
std::string FormatProblem(const ContentProblem& problem, const std::string& folderPrefix)
{
    return folderPrefix + problem.path + ":" + problem.place + ": " +
           (problem.error ? "error: " : "warning: ") + problem.text;
}

std::string Summary(const ContentReport& report, const std::string& folder)
{
    size_t errors = 0;
    for (const ContentProblem& problem : report.problems)
    {
        errors += problem.error ? 1 : 0;
    }
    const size_t warnings = report.problems.size() - errors;
    // Adds the plural s for every count but one: "0 files", "1 error", "2 warnings".
    auto counted = [](size_t n, const char* what)
    { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); };
    const std::string found = report.problems.empty()
                                  ? std::string("no problems")
                                  : counted(errors, "error") + ", " + counted(warnings, "warning");
    return folder + ": " + counted(report.files, "file") + " checked, " + found;
}

// The game's paths are relative, so the check enters the folder first. This changes the working
// directory of the whole process, and it is not set back on return.
int RunContentCheck(const std::string& folder, std::ostream& out, std::ostream& err)
{
    std::string prefix;
    if (!folder.empty())
    {
        std::error_code error;
        std::filesystem::current_path(folder, error);
        if (error)
        {
            err << "cannot enter the folder " << folder << ": " << error.message() << "\n";
            // Returned before anything is checked, so a folder that cannot be entered is told
            // apart from one with problems.
            return CHECK_USAGE;
        }
        // Put before each path, so the lines name the files as seen from where the caller started
        // and not from inside the folder.
        prefix = folder.ends_with('/') ? folder : folder + "/";
    }
    const ContentReport report = CheckContent();
    for (const ContentProblem& problem : report.problems)
    {
        out << FormatProblem(problem, prefix) << "\n";
    }
    std::error_code error;
    // Without a folder the summary names the current directory. If that cannot be found out,
    // current_path gives an empty path instead of throwing, and "." is shown for an empty name.
    const std::string shown =
        folder.empty() ? Platform::OsPathOf(std::filesystem::current_path(error)) : folder;
    out << Summary(report, shown.empty() ? std::string(".") : shown) << "\n";
    // Warnings count as problems here: a report holding nothing else still gives CHECK_PROBLEMS.
    return report.problems.empty() ? CHECK_CLEAN : CHECK_PROBLEMS;
}

} // namespace OV
