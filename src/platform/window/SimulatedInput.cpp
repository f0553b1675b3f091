// Simulated input: SDL events pushed into SDL's own queue.
#include "platform/window/SimulatedInput.h"

#include "platform/window/WindowRecords.h"

#include <algorithm>
#include <cstring>

namespace Platform
{
namespace
{

// Builds SDL events by hand and pushes them into SDL's queue, where the next pump or wait finds
// them and translates them like real input. Nothing is posted at the moment of the call, so a
// caller sees the effect after messages are taken again. Apart from the quit signal, each call
// needs the SDL id found here; it is 0 for a handle without a native window, and the call then
// returns false. SDL's own keyboard and mouse state does not change with pushed events.
uint32_t NativeId(WindowHandle window)
{
    SDL_Window* native = GetNativeWindow(window);
    return native ? SDL_GetWindowID(native) : 0;
}

// SDL_PushEvent returns 1 when it has queued a copy, 0 when a filter dropped the event and a
// negative value on failure; just the first counts as success.
bool Push(SDL_Event& event)
{
    return SDL_PushEvent(&event) == 1;
}

bool PushWindowEvent(WindowHandle window, SDL_WindowEventID id)
{
    const uint32_t windowId = NativeId(window);
    if (windowId == 0)
    {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = static_cast<uint8_t>(id);
    return Push(event);
}

// Searches by running the real translation on one scan code after another, so both directions
// agree under the current layout. When several keys give the same virtual-key code, the lowest
// scan code wins.
SDL_Scancode ScancodeForVirtualKey(unsigned virtualKey)
{
    for (int code = SDL_SCANCODE_A; code < SDL_NUM_SCANCODES; ++code)
    {
        const auto scancode = static_cast<SDL_Scancode>(code);
        if (Detail::VirtualKeyFromSdl(scancode, SDL_GetKeyFromScancode(scancode)) == virtualKey)
        {
            return scancode;
        }
    }
    return SDL_SCANCODE_UNKNOWN;
}

uint8_t SdlButton(MouseButton button)
{
    switch (button)
    {
    case MouseButton::Right:
        return SDL_BUTTON_RIGHT;
    case MouseButton::Middle:
        return SDL_BUTTON_MIDDLE;
    default:
        return SDL_BUTTON_LEFT;
    }
}

// Cuts the text to N - 1 bytes to leave room for the terminator: in a 32-byte buffer a 40-byte
// text keeps 31.
template <size_t N> void CopyText(char (&target)[N], const std::string& text)
{
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

} // namespace

bool SimulateCloseBox(WindowHandle window)
{
    return PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
}

bool SimulateFocus(WindowHandle window, bool gained)
{
    return PushWindowEvent(window, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

// Shift and Alt exist just in this event's modifiers; no press of those keys is pushed.
// TranslateKey reads Alt there, so alt = true yields WM_SYSKEYDOWN or WM_SYSKEYUP.
bool SimulateKey(WindowHandle window, unsigned virtualKey, bool down, bool shift, bool alt)
{
    const uint32_t windowId = NativeId(window);
    const SDL_Scancode scancode = ScancodeForVirtualKey(virtualKey);
    if (windowId == 0 || scancode == SDL_SCANCODE_UNKNOWN)
    {
        return false;
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod =
        static_cast<uint16_t>((shift ? KMOD_LSHIFT : KMOD_NONE) | (alt ? KMOD_LALT : KMOD_NONE));
    return Push(event);
}

bool SimulateMouseMove(WindowHandle window, int x, int y)
{
    const uint32_t windowId = NativeId(window);
    if (windowId == 0)
    {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId;
    event.motion.x = x;
    event.motion.y = y;
    return Push(event);
}

bool SimulateMouseButton(WindowHandle window, MouseButton button, bool down, int clicks, int x, int y)
{
    const uint32_t windowId = NativeId(window);
    if (windowId == 0)
    {
        return false;
    }
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.button = SdlButton(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The field has 8 bits: without the clamp 256 would become 0, and TranslateButton takes an
    // even count as a double click. 0 becomes 1 and 300 becomes 255.
    event.button.clicks = static_cast<uint8_t>(std::clamp(clicks, 1, 255));
    event.button.x = x;
    event.button.y = y;
    return Push(event);
}

bool SimulateWheel(WindowHandle window, int steps)
{
    const uint32_t windowId = NativeId(window);
    if (windowId == 0)
    {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId;
    event.wheel.y = steps;
    // TranslateWheel reads preciseY and not y, so a wheel event without it would be dropped as no
    // movement.
    event.wheel.preciseY = static_cast<float>(steps);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(event);
}

bool SimulateTextInput(WindowHandle window, const std::string& utf8)
{
    const uint32_t windowId = NativeId(window);
    if (windowId == 0)
    {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowId;
    CopyText(event.text.text, utf8);
    return Push(event);
}

bool SimulateTextEditing(WindowHandle window, const std::string& utf8, int start, int length)
{
    const uint32_t windowId = NativeId(window);
    if (windowId == 0)
    {
        return false;
    }
    SDL_Event event{};
    // The buffer must also hold the terminator, so a text of exactly its size already goes the
    // long way.
    if (utf8.size() >= sizeof(event.edit.text)) // as SDL sends a long composition: a copy to free
    {
        event.type = SDL_TEXTEDITING_EXT;
        event.editExt.windowID = windowId;
        event.editExt.text = SDL_strdup(utf8.c_str());
        event.editExt.start = start;
        event.editExt.length = length;
        const bool pushed = Push(event);
        // A queued event owns the copy, and Translate frees it after use; a refused one leaves it
        // to be freed here.
        if (!pushed)
        {
            SDL_free(event.editExt.text);
        }
        return pushed;
    }
    event.type = SDL_TEXTEDITING;
    event.edit.windowID = windowId;
    CopyText(event.edit.text, utf8);
    event.edit.start = start;
    event.edit.length = length;
    return Push(event);
}

bool SimulateQuitSignal()
{
    // SDL_QUIT names no window, so running video is the condition here; PumpSdlEvents does nothing
    // without it.
    if (!IsVideoActive())
    {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_QUIT;
    return Push(event);
}

} // namespace Platform
