// The input-method services of this platform, in the shape the IME support asks for them: keyboard
// layouts and their language, the window's input context (composition, result, clause attributes,
// candidate list, open state, conversion mode), IME files with their optional reading functions,
// and the user's IME settings. SDL's text events feed the context through ImeInput.h; the IME files
// and settings exist only when a caller describes them (nothing installs legacy IMEs here).
#pragma once

#include "platform/window/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{

// Low 16 bits: the language; an IME layout has 0xE in its top four bits.
using KeyboardLayout = uintptr_t;

struct InputContextObject; // never defined: a handle is an identifier
using InputContextHandle = InputContextObject*;

// What a composition message (lParam) says has changed.
constexpr uint32_t GCS_COMPSTR = 0x0008;
constexpr uint32_t GCS_COMPATTR = 0x0010;
constexpr uint32_t GCS_RESULTSTR = 0x0800;

// Clause attributes, one byte per composition character.
constexpr uint8_t ATTR_INPUT = 0x00;
constexpr uint8_t ATTR_TARGET_CONVERTED = 0x01;
constexpr uint8_t ATTR_CONVERTED = 0x02;
constexpr uint8_t ATTR_TARGET_NOTCONVERTED = 0x03;

// WM_IME_NOTIFY commands (wParam).
constexpr unsigned IMN_CHANGECANDIDATE = 3;
constexpr unsigned IMN_CLOSECANDIDATE = 4;
constexpr unsigned IMN_OPENCANDIDATE = 5;
constexpr unsigned IMN_SETCONVERSIONMODE = 6;
constexpr unsigned IMN_SETOPENSTATUS = 8;
constexpr unsigned IMN_PRIVATE = 14;

constexpr uint32_t IME_CMODE_NATIVE = 0x0001;
constexpr uint32_t IME_PROP_UNICODE = 0x00080000;

// ---------------------------------------------------------------------------------------------
// Keyboard layouts
// ---------------------------------------------------------------------------------------------

constexpr bool IsImeLayout(KeyboardLayout layout)
{
    return (layout & 0xF0000000u) == 0xE0000000u;
}
// The language identifier in a layout's low word (0x0412 for Korean).
constexpr uint16_t LayoutLanguage(KeyboardLayout layout)
{
    return static_cast<uint16_t>(layout & 0xFFFF);
}

// Chinese, Japanese and Korean are typed through an input method (0xE001xxxx); other languages
// have a plain layout (the language in both halves).
KeyboardLayout LayoutForLanguage(uint16_t language);

// The current layout: the one set last, else the locale's language (LC_ALL, else LANG). SDL does
// not tell which language the input method types, so the locale stands for it.
KeyboardLayout GetKeyboardLayout();
// 0 goes back to the locale. Posts nothing (see ImeSwitchLayout).
void SetKeyboardLayout(KeyboardLayout layout);

// The IME's property word: IME_PROP_UNICODE for an IME layout (the text arrives as UTF-8), else 0.
uint32_t GetImeProperty(KeyboardLayout layout);

// ---------------------------------------------------------------------------------------------
// IME files
// ---------------------------------------------------------------------------------------------

// An IME's reading functions: GetReadingString(context, buffer length, buffer or null, error index,
// vertical flag, maximum reading length) returns the reading's length (with a null buffer, the length
// it needs); ShowReadingWindow(context, show).
using GetReadingStringFunction =
    std::function<uint32_t(InputContextHandle, uint32_t, char16_t*, int*, bool*, uint32_t*)>;
using ShowReadingWindowFunction = std::function<bool(InputContextHandle, bool)>;

// The module of an IME as the IME support inspects it: file name, version and reading entry points.
struct ImeFile
{
    std::string fileName;     // "MSTCIPHA.IME"
    bool hasVersion = true;   // the file has a version resource
    uint32_t versionHigh = 0; // major << 16 | minor
    uint32_t versionLow = 0;
    GetReadingStringFunction getReadingString;   // empty when the file exports none
    ShowReadingWindowFunction showReadingWindow; // empty when the file exports none
};

// A loaded IME file; the file stays loaded while a module refers to it.
using ImeModule = std::shared_ptr<const ImeFile>;

// Describes the IME file behind a layout; an empty file name removes the description.
void SetImeFile(KeyboardLayout layout, const ImeFile& file);
// The file name of the layout's IME, empty when it has none.
std::string GetImeFileName(KeyboardLayout layout);
// Null when no layout's IME has that file name (compared without case).
ImeModule LoadImeFile(const std::string& fileName);
// The file's version resource: false when there is no such file or it has none.
bool GetImeFileVersion(const std::string& fileName, uint32_t& high, uint32_t& low);

// ---------------------------------------------------------------------------------------------
// The user's IME settings (names compared without case)
// ---------------------------------------------------------------------------------------------

void SetUserSetting(const std::string& key, const std::string& value, const std::vector<uint8_t>& data);
// False when the key or the value does not exist.
bool ReadUserSetting(const std::string& key, const std::string& value, std::vector<uint8_t>& out);

// ---------------------------------------------------------------------------------------------
// The input context
// ---------------------------------------------------------------------------------------------

// Every window shares the one input context; null while input contexts are disabled.
InputContextHandle GetInputContext(WindowHandle window);
void SetInputContextEnabled(bool enabled);

// Whether the context's IME is open, and its conversion mode (IME_CMODE_NATIVE: native input).
bool GetOpenStatus(InputContextHandle context);
uint32_t GetConversionMode(InputContextHandle context);

// The composition as one composition message reports it.
struct CompositionParts
{
    std::u16string composition;
    std::u16string result;
    std::vector<uint8_t> attributes; // one per character of the composition
};
// Each composition message posted here carries in its wParam the id of the parts it reports, so
// that messages still queued together each read their own; an unknown id (0) reads the current
// composition with no result.
CompositionParts GetCompositionParts(InputContextHandle context, uintptr_t messageId);

// A candidate list in the platform's byte layout: 32-bit size, style, count, selection, page start,
// page size, then one 32-bit offset per candidate (from the list's start), then the candidates as
// zero-terminated UTF-16 strings.
struct CandidateListInfo
{
    uint32_t style = 1; // read
    uint32_t selection = 0;
    uint32_t pageStart = 0;
    uint32_t pageSize = 9;
    std::vector<std::u16string> candidates;
};
// Lays the candidates out in that byte layout.
std::vector<uint8_t> MakeCandidateList(const CandidateListInfo& info);
// The list of that index; empty when none is open.
std::vector<uint8_t> GetCandidateList(InputContextHandle context, uint32_t index);

// Back to the start: no layout set, no files, no settings, an empty closed composition (tests).
void ResetInputContext();

} // namespace Platform
