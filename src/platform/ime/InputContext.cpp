// The input context and what surrounds it: layouts, IME files, user settings, composition parts
// and candidate lists.
#include "platform/ime/InputContext.h"

#include "platform/ime/ContextState.h"
#include "platform/ime/KeyboardLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace Platform
{
namespace Detail
{

// Holds the single input context and answers queries about it; ImeInput.cpp changes the same
// object through this accessor. Composition parts wait in a short queue ordered by message id,
// which GetCompositionParts trims as messages are read. Layouts come from an explicit setting or
// the locale, while IME files and user settings are maps that callers fill. The state has no lock,
// so access must stay on the main thread.
ContextState& Context()
{
    static ContextState state;
    return state;
}

// Enough for every message one frame can queue; an older id is a message nobody took.
constexpr size_t kPostedKept = 64;

uintptr_t RememberPosted(const CompositionParts& parts)
{
    ContextState& state = Context();
    // Ids are incremented before use and so start at 1, which leaves 0 free to mean no stored
    // message. Appending keeps the queue in ascending id order.
    state.posted.emplace_back(++state.lastMessageId, parts);
    if (state.posted.size() > kPostedKept)
    {
        // The 65th entry pushes out the oldest; a message still carrying that id then reads the
        // current composition instead.
        state.posted.pop_front();
    }
    return state.lastMessageId;
}

} // namespace Detail

namespace
{

using Detail::Context;

// The single input context's handle: any non-null identifier.
InputContextHandle TheContextHandle()
{
    // Only the address matters: it is unique and non-null, and nothing is read through it.
    static char identity;
    return reinterpret_cast<InputContextHandle>(&identity);
}

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a signed char could produce.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const char* LocaleName()
{
    for (const char* name : {"LC_ALL", "LANG"})
    {
        const char* value = std::getenv(name);
        // A variable that is set but empty is skipped like an unset one, so an empty LC_ALL still
        // lets LANG decide.
        if (value && *value)
        {
            return value;
        }
    }
    return "";
}

std::shared_ptr<ImeFile> FindFileByName(const std::string& fileName)
{
    const std::string wanted = Lower(fileName);
    // The map is keyed by layout, so a name needs a scan. If several layouts name the same file,
    // the lowest layout value wins.
    for (const auto& [layout, file] : Context().imeFiles)
    {
        if (Lower(file->fileName) == wanted)
        {
            return file;
        }
    }
    return nullptr;
}

// Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void AppendUint32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Overwrites four existing bytes in the same order as AppendUint32; the vector must already reach
// offset + 4.
void PutUint32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        bytes[offset++] = static_cast<uint8_t>(value >> shift);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Keyboard layouts
// ---------------------------------------------------------------------------------------------

KeyboardLayout LayoutForLanguage(uint16_t language)
{
    switch (PrimaryLanguage(language))
    {
    case 0x04: // Chinese
    case 0x11: // Japanese
    case 0x12: // Korean
        // Korean 0x0412 becomes 0xE0010412, whose top four bits are what IsImeLayout tests.
        return 0xE0010000u | language;
    default:
        // 0x0409 becomes 0x04090409. The language is widened first so that the shift is not done
        // in a signed int.
        return (KeyboardLayout{language} << 16) | language;
    }
}

KeyboardLayout GetKeyboardLayout()
{
    const std::optional<KeyboardLayout>& layout = Context().layout;
    // The locale is looked up again on each call and not stored, so only an explicit layout is
    // fixed.
    return layout ? *layout : LayoutForLanguage(LanguageFromLocaleName(LocaleName()));
}

void SetKeyboardLayout(KeyboardLayout layout)
{
    Context().layout = layout ? std::optional<KeyboardLayout>(layout) : std::nullopt;
}

uint32_t GetImeProperty(KeyboardLayout layout)
{
    return IsImeLayout(layout) ? IME_PROP_UNICODE : 0;
}

// ---------------------------------------------------------------------------------------------
// IME files
// ---------------------------------------------------------------------------------------------

void SetImeFile(KeyboardLayout layout, const ImeFile& file)
{
    if (file.fileName.empty())
    {
        Context().imeFiles.erase(layout);
        return;
    }
    // Stores a new object instead of editing the old one, so modules loaded earlier keep the
    // description they were given.
    Context().imeFiles[layout] = std::make_shared<ImeFile>(file);
}

std::string GetImeFileName(KeyboardLayout layout)
{
    const auto found = Context().imeFiles.find(layout);
    return found == Context().imeFiles.end() ? std::string() : found->second->fileName;
}

ImeModule LoadImeFile(const std::string& fileName)
{
    return FindFileByName(fileName);
}

bool GetImeFileVersion(const std::string& fileName, uint32_t& high, uint32_t& low)
{
    const std::shared_ptr<ImeFile> file = FindFileByName(fileName);
    // On failure `high` and `low` keep the caller's values.
    if (!file || !file->hasVersion)
    {
        return false;
    }
    high = file->versionHigh;
    low = file->versionLow;
    return true;
}

// ---------------------------------------------------------------------------------------------
// User settings
// ---------------------------------------------------------------------------------------------

void SetUserSetting(const std::string& key, const std::string& value, const std::vector<uint8_t>& data)
{
    // Lower-casing the joined name makes lookups ignore case: "IME" with "Mode" is stored as
    // "ime\mode". ReadUserSetting must build its key in exactly the same way. Setting a name again
    // replaces its data.
    Context().settings[Lower(key + "\\" + value)] = data;
}

bool ReadUserSetting(const std::string& key, const std::string& value, std::vector<uint8_t>& out)
{
    const auto found = Context().settings.find(Lower(key + "\\" + value));
    if (found == Context().settings.end())
    {
        return false;
    }
    out = found->second;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The input context
// ---------------------------------------------------------------------------------------------

InputContextHandle GetInputContext(WindowHandle)
{
    // Disabling keeps the stored state but hands out null, for which the queries below answer
    // false, zero or empty.
    return Context().enabled ? TheContextHandle() : nullptr;
}

void SetInputContextEnabled(bool enabled)
{
    Context().enabled = enabled;
}

bool GetOpenStatus(InputContextHandle context)
{
    return context && Context().open;
}

uint32_t GetConversionMode(InputContextHandle context)
{
    return context ? Context().conversionMode : 0;
}

CompositionParts GetCompositionParts(InputContextHandle context, uintptr_t messageId)
{
    if (!context)
    {
        return {};
    }
    auto& posted = Context().posted;
    const auto found = std::find_if(posted.begin(), posted.end(),
                                    [messageId](const auto& entry) { return entry.first == messageId; });
    if (found == posted.end())
    {
        return Context().current;
    }
    // Messages are taken in order: the ones before this were read already or are lost.
    posted.erase(posted.begin(), found);
    // The erase stops before the matching entry, so a handler can ask for the same id repeatedly.
    // With 4, 5 and 6 queued, asking for 5 leaves 5 and 6, and a later request for 4 gets the
    // current composition. The erase invalidates `found`, hence front().
    return posted.front().second;
}

// Builds the list in one pass and fills in sizes and offsets as they become known. Two one-unit
// candidates give a 24-byte header, offsets at 24 and 28, strings at 32 and 36, and a total size
// of 40.
std::vector<uint8_t> MakeCandidateList(const CandidateListInfo& info)
{
    const uint32_t count = static_cast<uint32_t>(info.candidates.size());
    std::vector<uint8_t> bytes;
    // The leading zero holds the place of the total size, which is written last.
    for (uint32_t field : {0u, info.style, count, info.selection, info.pageStart, info.pageSize})
    {
        AppendUint32(bytes, field);
    }
    const size_t offsetsAt = bytes.size();
    bytes.resize(offsetsAt + 4 * size_t{count});
    for (uint32_t i = 0; i < count; ++i)
    {
        // The current size is where the next string will start, so the offset has to be stored
        // before its units are appended.
        PutUint32(bytes, offsetsAt + 4 * i, static_cast<uint32_t>(bytes.size()));
        for (char16_t unit : info.candidates[i])
        {
            bytes.push_back(static_cast<uint8_t>(unit));
            bytes.push_back(static_cast<uint8_t>(unit >> 8));
        }
        bytes.insert(bytes.end(), {0, 0});
    }
    PutUint32(bytes, 0, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

std::vector<uint8_t> GetCandidateList(InputContextHandle context, uint32_t index)
{
    // Only list 0 exists; any other index gives an empty result.
    return context && index == 0 ? Context().candidates : std::vector<uint8_t>();
}

void ResetInputContext()
{
    // This also enables the context again and restarts message ids at 1, so messages posted
    // earlier should be taken from the queue before a reset, or their ids could match newer parts.
    Context() = Detail::ContextState();
}

} // namespace Platform
