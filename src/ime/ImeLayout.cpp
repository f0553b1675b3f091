// The keyboard-layout set-up, in its four steps.
#include "ime/ImeLayout.h"

#include "platform/ime/KeyboardLanguage.h"

namespace
{

bool IsLegacyChineseLayout(Platform::KeyboardLayout layout)
{
    return layout == kLayoutChtLegacy1 || layout == kLayoutChtLegacy2 || layout == kLayoutChsLegacy;
}

// (major << 24) | (minor << 16) from the high half of a file version (major << 16 | minor).
uint32_t ImeVersion(uint32_t fileVersionHigh)
{
    // Version 5.2 comes in as 0x00050002 and gives 0x05020000. Each part is cut to eight bits, and
    // the low 16 bits stay zero so that IdentifyLegacyIme can put the language there.
    return ((fileVersionHigh >> 16) & 0xFF) << 24 | (fileVersionHigh & 0xFF) << 16;
}

void ChooseIndicator(ImeState& state)
{
    switch (Platform::PrimaryLanguage(state.language))
    {
    case LANG_CHINESE:
        state.verticalCandidates = true;
        switch (Platform::SubLanguage(state.language))
        {
        case 1:
            state.indicator = kIndicatorTraditional;
            break;
        case 2:
            state.indicator = kIndicatorSimplified;
            // Simplified Chinese lists its candidates vertically unless a legacy IME has been
            // identified, that is, while imeId is 0.
            state.verticalCandidates = state.imeId == 0;
            break;
        default:
            state.indicator = LocaleIndicator(state.language);
            break;
        }
        break;
    case LANG_JAPANESE:
        state.verticalCandidates = true;
        state.indicator = kIndicatorJapanese;
        break;
    case LANG_KOREAN:
        state.verticalCandidates = false;
        state.indicator = kIndicatorKorean;
        break;
    default:
        state.indicator = LocaleIndicator(state.language);
        break;
    }
}

// Gives 0 without an input context or an IME layout. For Chinese the conversion mode decides: 1
// for native input, 2 for any other mode. Other languages use the open status: 1 when open, 0 when
// closed.
uint32_t ImeStatus(const ImeState& state, Platform::WindowHandle window)
{
    const Platform::InputContextHandle context = Platform::GetInputContext(window);
    if (!context)
    {
        return 0;
    }
    const bool ime = Platform::IsImeLayout(state.layout);
    if (Platform::PrimaryLanguage(state.language) != LANG_CHINESE)
    {
        return ime && Platform::GetOpenStatus(context) ? 1 : 0;
    }
    if (!ime)
    {
        return 0;
    }
    return (Platform::GetConversionMode(context) & Platform::IME_CMODE_NATIVE) ? 1 : 2;
}

} // namespace

void SetupLayout(ImeState& state, Platform::WindowHandle window, Platform::KeyboardLayout layout)
{
    // Layout and language come first because the later steps read them from the state: the code
    // page, the indicator, the status and the IME identification.
    state.layout = layout;
    state.language = Platform::LayoutLanguage(layout);
    state.codePage = CharsetToCodePage(LanguageToCharset(state.language));
    state.committed.clear();
    // A lead byte waiting for its second half belongs to the old code page and must not pair with
    // a byte typed under the new one.
    state.ForgetLeadByte();
    state.unicodeIme =
        (Platform::GetImeProperty(Platform::GetKeyboardLayout()) & Platform::IME_PROP_UNICODE) != 0;
    RefreshImeStatus(state, window);
    // Identification comes before LoadReadingFunctions, which replaces the function that it tests.
    // Swapping the two calls would change which IMEs are accepted.
    IdentifyLegacyIme(state);
    LoadReadingFunctions(state, window);
}

void RefreshImeStatus(ImeState& state, Platform::WindowHandle window)
{
    ChooseIndicator(state);
    state.imeState = ImeStatus(state, window);
}

void IdentifyLegacyIme(ImeState& state)
{
    // Both values are cleared first, so each early return below leaves the state without a legacy
    // IME.
    state.imeId = 0;
    state.imeVersionLow = 0;
    if (!IsLegacyChineseLayout(state.layout))
    {
        return;
    }
    const std::string fileName = Platform::GetImeFileName(state.layout);
    const bool readingKnown = static_cast<bool>(state.getReadingString);
    // A known reading function is enough to accept the IME. Without one, the file name must be on
    // the legacy list here and the id must be known further down.
    if (fileName.empty() || (!readingKnown && !IsLegacyImeFileName(fileName)))
    {
        return;
    }
    uint32_t high = 0;
    uint32_t low = 0;
    if (!Platform::GetImeFileVersion(fileName, high, low))
    {
        return;
    }
    // The version fills the upper half and the language the lower: version 5.1 with language
    // 0x0404 gives 0x05010404. IsHorizontalReading masks the version out again.
    const uint32_t id = ImeVersion(high) | state.language;
    if (!readingKnown && !IsKnownImeId(id))
    {
        return;
    }
    state.imeId = id;
    state.imeVersionLow = low;
}

void LoadReadingFunctions(ImeState& state, Platform::WindowHandle window)
{
    // The functions are cleared before their module is released, so no pointer into the old module
    // remains. A failed load leaves both null, and RefreshReadingString then works without them.
    state.getReadingString = nullptr;
    state.showReadingWindow = nullptr;
    const std::string fileName = Platform::GetImeFileName(state.layout);
    if (fileName.empty())
    {
        return;
    }
    // The old module is let go before the new file is loaded, so the two are not held at the same
    // time.
    state.imeModule.reset();
    state.imeModule = Platform::LoadImeFile(fileName);
    if (!state.imeModule)
    {
        return;
    }
    state.getReadingString = state.imeModule->getReadingString;
    state.showReadingWindow = state.imeModule->showReadingWindow;
    const Platform::InputContextHandle context = Platform::GetInputContext(window);
    if (state.showReadingWindow && context)
    {
        state.showReadingWindow(context, false);
    }
}
