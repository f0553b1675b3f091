// The text-input dispatchers: each message's effect on the text-input state.
#include "ime/ImeDispatchers.h"

#include "core/InputDispatchers.h"
#include "ime/IME.h"
#include "ime/ImeLayout.h"
#include "ime/ImeReading.h"
#include "ime/ImeState.h"
#include "platform/ime/ImeInput.h"
#include "platform/window/WindowMessages.h"

namespace
{

using Tarn::WindowHandle;

// The layout is asked from the platform here, because the creation message is not used as a source
// for it. Later changes arrive through OnInputLanguageChange.
bool OnCreate(WindowHandle window, unsigned int, long)
{
    IME::Instance().Load();
    SetupLayout(ImeState::Instance(), window, Platform::GetKeyboardLayout());
    return false;
}

bool OnInputLanguageChange(WindowHandle window, unsigned int, long lParam)
{
    // The message carries the new layout in lParam. The cast to 32 bits drops the upper half of a
    // wider long, so a sign-extended 0xFFFFFFFFE0080404 becomes 0xE0080404.
    SetupLayout(ImeState::Instance(), window,
                static_cast<Platform::KeyboardLayout>(static_cast<uint32_t>(lParam)));
    return false;
}

bool OnChar(WindowHandle, unsigned int wParam, long)
{
    ImeState::Instance().TypeCharacter(wParam);
    return true;
}

// The start of a composition changes no state. Its text arrives with the messages that
// OnComposition handles.
bool OnStartComposition(WindowHandle, unsigned int, long)
{
    return true;
}

// wParam names the composition parts this message reports (see Platform::GetCompositionParts).
bool OnComposition(WindowHandle window, unsigned int wParam, long lParam)
{
    const Platform::CompositionParts parts =
        Platform::GetCompositionParts(Platform::GetInputContext(window), wParam);
    // lParam goes along with the parts, so TakeComposition gets the message's own flags as well as
    // the text read from the input context.
    ImeState::Instance().TakeComposition(static_cast<uint32_t>(lParam), parts);
    return true;
}

bool OnEndComposition(WindowHandle, unsigned int, long)
{
    ImeState::Instance().EndComposition();
    return true;
}

bool OnNotify(WindowHandle window, unsigned int wParam, long lParam)
{
    ImeState& state = ImeState::Instance();
    switch (wParam)
    {
    case Platform::IMN_CHANGECANDIDATE:
    case Platform::IMN_OPENCANDIDATE:
        // The reading is emptied when candidates open or change, so the old reading does not stay
        // beside the new list. Only candidate list 0 is read.
        state.reading.clear();
        state.candidates = Platform::GetCandidateList(Platform::GetInputContext(window), 0);
        return true;
    case Platform::IMN_CLOSECANDIDATE:
        state.candidates.clear();
        return true;
    case Platform::IMN_SETCONVERSIONMODE:
    case Platform::IMN_SETOPENSTATUS:
        // A mode change needs only the indicator and status again. The full SetupLayout would also
        // discard the committed text.
        RefreshImeStatus(state, window);
        return false;
    case Platform::IMN_PRIVATE:
        // The reading is refreshed whatever the outcome. The identified IME and lParam then decide
        // whether the notification is consumed.
        RefreshReadingString(state, window);
        return ConsumesPrivateNotify(state.imeId, lParam);
    default:
        return false;
    }
}

} // namespace

Tarn::MessageDispatcher ImeDispatcherFor(unsigned int message)
{
    switch (message)
    {
    case Platform::WM_CREATE:
        return &OnCreate;
    case Platform::WM_INPUTLANGCHANGE:
        return &OnInputLanguageChange;
    case Platform::WM_CHAR:
        return &OnChar;
    case Platform::WM_IME_STARTCOMPOSITION:
        return &OnStartComposition;
    case Platform::WM_IME_COMPOSITION:
        return &OnComposition;
    case Platform::WM_IME_ENDCOMPOSITION:
        return &OnEndComposition;
    case Platform::WM_IME_NOTIFY:
        return &OnNotify;
    default:
        return {};
    }
}

// The function itself is handed over, not a set of dispatchers, so each one is looked up by its
// message. The source is in place before the platform layer is told to produce IME messages.
void InstallImeSupport()
{
    Tarn::SetTextInputDispatchers(&ImeDispatcherFor);
    Platform::InstallImeTextInput();
}
