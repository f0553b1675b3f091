// The settings file: <Settings> holding <Setting Name=".." Value=".."/> elements, read through the
// document parser (which logs nothing of its own) and written through the XML writer.
#include "xml/SettingsStore.h"

#include "core/Log.h"
#include "platform/system/Files.h"
#include "platform/system/System.h"
#include "xml/XMLDocument.h"
#include "xml/XMLWriter.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Tarn
{
namespace
{

// Both names are used by Read and by Save. A changed ROOT would make Load refuse the files already
// saved, and a changed ENTRY would make it pass over their settings in silence.
constexpr const char* ROOT = "Settings";
constexpr const char* ENTRY = "Setting";

// why continues the sentence after the path, so each caller passes a phrase that starts with a
// verb, such as "is damaged (...)".
void Alarm(const std::string& path, const std::string& why)
{
    LogAlarm("%s settings file [%s] %s: the defaults are used", "Tarn::SettingsStore::Load",
             Platform::ToOsPath(path).c_str(), why.c_str());
}

} // namespace

// Empty when there is no user configuration folder, rather than a path that starts at the root.
std::string SettingsStore::DefaultPath(const std::string& game, const std::string& file)
{
    const std::string folder = Platform::UserConfigDir();
    return folder.empty() ? std::string() : folder + "\\" + Platform::UserFolderName(game) + "\\" + file;
}

// True with an empty store when the file does not exist. After false the store is empty too and
// unchanged, so a Save that follows leaves the refused file alone until Set has changed something.
bool SettingsStore::Load()
{
    values_.clear();
    changed_ = false;
    const std::filesystem::path file = Platform::FileSystemPath(path_);
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error && !std::filesystem::exists(file, error))
    {
        return true; // a first start: nothing kept yet
    }
    // The size is tested before the read, so an oversized file is never taken into memory.
    if (error || size > MAX_FILE_BYTES)
    {
        Alarm(path_, error ? "cannot be read (" + error.message() + ")"
                           : "is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // A failed open sets the fail bit without the end-of-file bit; without this test it would go
    // on to Read as an empty text.
    if (!in && !in.eof())
    {
        Alarm(path_, "cannot be read");
        return false;
    }
    if (const std::string why = Read(text); !why.empty())
    {
        // Read may have stored some entries before it met the bad one; a file counts as a whole or
        // not at all.
        values_.clear();
        Alarm(path_, why);
        return false;
    }
    return true;
}

// Fills values_ and returns an empty string, or returns the reason for refusal, worded for Alarm.
std::string SettingsStore::Read(const std::string& text)
{
    XMLDocument document;
    if (!document.SetText(std::string_view(text)) || !document.Parse() || !document.IsWellFormed())
    {
        return "is damaged (" + document.DescribeResult() + ")";
    }
    document.ResetPosition();
    if (!document.FindElement(nullptr) || document.GetTagName(document.GetCurrent()) != ROOT)
    {
        return std::string("is not a settings file (no <") + ROOT + "> element)";
    }
    while (document.FindChildElement(nullptr))
    {
        if (document.GetTagName(document.GetChild()) != ENTRY)
        {
            continue; // another version's element: not ours to judge
        }
        // Tested before the name is known, so once the store is full a further entry is refused
        // even if it repeats a name.
        if (values_.size() == MAX_ENTRIES)
        {
            return "holds more than " + std::to_string(MAX_ENTRIES) + " settings";
        }
        const std::string name = document.GetChildAttribute("Name");
        // An empty value is accepted, an empty name is not.
        if (name.empty() || name.size() > MAX_NAME_BYTES ||
            document.GetChildAttribute("Value").size() > MAX_VALUE_BYTES)
        {
            return "holds a setting without a name or past the size limits";
        }
        // Of two entries with the same name the later one wins.
        values_[name] = document.GetChildAttribute("Value");
    }
    return {};
}

// The game saves its settings as it ends, where a player would not look into its log: the line is
// kept for the caller to show too.
bool SettingsStore::SaveFailed(const std::string& why)
{
    saveProblem_ = "settings file [" + Platform::ToOsPath(path_) + "] cannot be saved: " + why;
    LogError("%s %s", "Tarn::SettingsStore::Save", saveProblem_.c_str());
    return false;
}

// Writes all values anew, not just the changed ones. After a failure changed_ stays set, so the
// next call tries again.
bool SettingsStore::Save()
{
    saveProblem_.clear();
    if (!changed_)
    {
        return true;
    }
    std::error_code error;
    const std::filesystem::path file = Platform::FileSystemPath(path_);
    const std::filesystem::path folder = file.parent_path();
    // create_directories also returns false when the folder is already there; only false together
    // with an error is a failure.
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error)
    {
        LogError("%s cannot make the folder [%s]: %s", "Tarn::SettingsStore::Save",
                 Platform::OsPathOf(folder).c_str(), error.message().c_str());
        return SaveFailed("its folder [" + Platform::OsPathOf(folder) + "] cannot be made (" +
                          error.message() + ")");
    }
    if (std::filesystem::is_directory(file, error))
    {
        return SaveFailed("a folder is in its place");
    }
    XMLWriter writer;
    if (!writer.Open(path_, ROOT))
    {
        return SaveFailed(Platform::ErrorText(Platform::LastErrorNumber()));
    }
    XMLDocument& document = writer.GetDocument();
    for (const auto& [name, value] : values_)
    {
        // The attributes below go to the document's current element, so the new element has to be
        // added first.
        writer.AddElem(ENTRY);
        document.SetAttribute(document.GetCurrent(), "Name", name.c_str());
        document.SetAttribute(document.GetCurrent(), "Value", value.c_str());
    }
    if (!writer.Close())
    {
        return SaveFailed(Platform::ErrorText(Platform::LastErrorNumber()));
    }
    // Cleared only once Close has succeeded, as the file is not known to be complete before that.
    changed_ = false;
    return true;
}

std::optional<std::string> SettingsStore::Get(const std::string& name) const
{
    const auto found = values_.find(name);
    return found == values_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// A number out of range gives the fallback and is not clamped: with low 0 and high 100, "150"
// yields fallback, not 100.
int SettingsStore::GetInt(const std::string& name, int fallback, int low, int high) const
{
    const std::optional<std::string> text = Get(name);
    int value = 0;
    if (!text)
    {
        return fallback;
    }
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be the number: "12x" stops at the x, short of the end, and is refused,
    // as are an empty text and a number too large for int.
    if (error != std::errc() || end != text->data() + text->size() || value < low || value > high)
    {
        return fallback;
    }
    return value;
}

// Only "1" and "0" count; a missing name or a text such as "true" gives the fallback.
bool SettingsStore::GetBool(const std::string& name, bool fallback) const
{
    const std::optional<std::string> text = Get(name);
    if (text == "1")
    {
        return true;
    }
    if (text == "0")
    {
        return false;
    }
    return fallback;
}

// Keeps the limits that Read checks, so that a saved store is not refused for its sizes at the
// next Load. A full store still takes new values for names it holds.
bool SettingsStore::Set(const std::string& name, const std::string& value)
{
    if (name.empty() || name.size() > MAX_NAME_BYTES || value.size() > MAX_VALUE_BYTES ||
        (!values_.count(name) && values_.size() == MAX_ENTRIES))
    {
        return false;
    }
    // try_emplace leaves an existing entry as it was, so the old value can be compared; setting an
    // equal value does not mark the store as changed.
    auto [entry, added] = values_.try_emplace(name, value);
    if (added || entry->second != value)
    {
        entry->second = value;
        changed_ = true;
    }
    return true;
}

} // namespace Tarn
