// The input dispatchers: activation, mouse buttons, wheel, cursor and keys.
#include "core/InputDispatchers.h"

#include "core/KeyState.h"
#include "core/Log.h"
#include "core/MouseState.h"
#include "platform/window/Gamepad.h"
#include "platform/window/WindowMessages.h"

#include <array>

namespace Tarn
{
namespace
{

using namespace Platform; // the message numbers

TextInputDispatcherSource& TextInputSource()
{
    static TextInputDispatcherSource source;
    return source;
}

bool OnActivateApp(WindowHandle, unsigned int wParam, long)
{
    if (wParam == 0)
    {
        KeyState::Reset();
        MouseState::Reset();
    }
    return true;
}

bool OnLeftDoubleClick(WindowHandle, unsigned int, long)
{
    MouseState::SetLeftDouble(true);
    return true;
}

// The press position is where the last WM_MOUSEMOVE left the cursor, not the message's own.
bool OnLeftDown(WindowHandle, unsigned int, long)
{
    MouseState::SetLeftDown(true);
    MouseState::SetLeftPress(MouseState::GetCursor());
    return true;
}

bool OnLeftUp(WindowHandle, unsigned int, long)
{
    MouseState::SetLeftDown(false);
    MouseState::SetLeftDouble(false);
    return true;
}

bool OnRightDoubleClick(WindowHandle, unsigned int, long)
{
    MouseState::SetRightDouble(true);
    return true;
}

bool OnRightDown(WindowHandle, unsigned int, long)
{
    MouseState::SetRightDown(true);
    MouseState::SetRightPress(MouseState::GetCursor());
    return true;
}

bool OnRightUp(WindowHandle, unsigned int, long)
{
    MouseState::SetRightDown(false);
    MouseState::SetRightDouble(false);
    return true;
}

bool OnMouseWheel(WindowHandle, unsigned int wParam, long)
{
    MouseState::SetWheel(SignedHighWord(wParam) >= 0 ? 1 : -1);
    return true;
}

// Left unhandled on purpose: the default processing still sees the message.
bool OnMouseMove(WindowHandle, unsigned int, long lParam)
{
    MouseState::SetCursor({SignedLowWord(lParam), SignedHighWord(lParam)});
    return false;
}

// Left unhandled so that the key is still translated into its character message.
bool OnKeyDown(WindowHandle, unsigned int wParam, long)
{
    KeyState::SetDown(wParam);
    return false;
}

bool OnKeyUp(WindowHandle, unsigned int wParam, long)
{
    KeyState::SetUp(wParam);
    return false;
}

struct Slot
{
    unsigned int message;
    bool (*input)(WindowHandle, unsigned int, long); // null for a text-input slot
};

constexpr std::array<Slot, 18> kSlots{{
    {WM_ACTIVATEAPP, &OnActivateApp},
    {WM_CREATE, nullptr},
    {WM_LBUTTONDBLCLK, &OnLeftDoubleClick},
    {WM_LBUTTONDOWN, &OnLeftDown},
    {WM_LBUTTONUP, &OnLeftUp},
    {WM_RBUTTONDBLCLK, &OnRightDoubleClick},
    {WM_RBUTTONDOWN, &OnRightDown},
    {WM_RBUTTONUP, &OnRightUp},
    {WM_MOUSEWHEEL, &OnMouseWheel},
    {WM_MOUSEMOVE, &OnMouseMove},
    {WM_KEYDOWN, &OnKeyDown},
    {WM_KEYUP, &OnKeyUp},
    {WM_CHAR, nullptr},
    {WM_IME_NOTIFY, nullptr},
    {WM_IME_COMPOSITION, nullptr},
    {WM_IME_STARTCOMPOSITION, nullptr},
    {WM_IME_ENDCOMPOSITION, nullptr},
    {WM_INPUTLANGCHANGE, nullptr},
}};

} // namespace

void AddInputDispatchers()
{
    // A controller's arrival and removal go to the log, as the keyboard's keys go to the key state.
    Platform::SetGamepadNotice(
        [](const std::string& line)
        { LogInfo("%s game controller %s", "Tarn::AddInputDispatchers", line.c_str()); });
    for (const Slot& slot : kSlots)
    {
        if (slot.input)
        {
            WindowUtil::AddDispatcher(slot.message, slot.input);
            continue;
        }
        const TextInputDispatcherSource& source = TextInputSource();
        MessageDispatcher textInput = source ? source(slot.message) : MessageDispatcher();
        if (textInput)
        {
            WindowUtil::AddDispatcher(slot.message, std::move(textInput));
        }
    }
}

TextInputDispatcherSource SetTextInputDispatchers(TextInputDispatcherSource source)
{
    TextInputDispatcherSource previous = std::move(TextInputSource());
    TextInputSource() = std::move(source);
    return previous;
}

} // namespace Tarn
