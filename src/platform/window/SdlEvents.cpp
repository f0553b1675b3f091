// SDL video start and stop (with the headless choice) and the translation of SDL events into
// window messages: keys, mouse, wheel, close box, focus and text input.
#include "platform/system/System.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowRecords.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Platform
{
namespace
{

// Counts the AcquireVideo calls not yet matched by ReleaseVideo. SDL video starts on the step from
// 0 to 1 and stops on the step back to 0.
int g_videoUsers = 0;
bool g_videoCanWait = false;
bool g_headlessAsked = false;
// Event type registered at video start for WakeSdlWait to push. The value (uint32_t)-1 means SDL
// had no number left, and then nothing is pushed.
uint32_t g_wakeEvent = 0;
// True while WaitSdlEvent may be blocked. Atomic because the thread that wakes the wait need not
// be the one waiting.
std::atomic<bool> g_waiting{false};
unsigned g_buttons = 0; // MK_ flags of the buttons held, as the button events tell them
TextInputHook g_textInputHook;
std::string g_videoStartFailure;
bool g_lossReported = false;

// The environment is asked first, then SetHeadless, then the lack of a display. TARN_HEADLESS=0 or
// an empty value only withdraws the variable's vote: SetHeadless(true) or a missing display still
// gives a headless run.
bool HeadlessWanted()
{
    const char* asked = std::getenv("TARN_HEADLESS");
    if (asked && *asked && std::strcmp(asked, "0") != 0)
    {
        return true;
    }
    return g_headlessAsked || !Detail::DisplayConfigured();
}

// Falls back to the first top-level window, so input whose id matches no window (0 when none has
// the focus) still gets delivered.
WindowHandle TargetWindow(uint32_t sdlWindowId)
{
    const WindowHandle window = Detail::FindByNativeId(sdlWindowId);
    return window ? window : Detail::FirstTopLevelWindow();
}

// Reads SDL's modifier state at the time of translation; the mouse events carry none of their own.
unsigned ModifierFlags()
{
    const SDL_Keymod mods = SDL_GetModState();
    return ((mods & KMOD_SHIFT) ? MK_SHIFT : 0u) | ((mods & KMOD_CTRL) ? MK_CONTROL : 0u);
}

unsigned ButtonFlag(uint8_t button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return MK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return MK_MBUTTON;
    default:
        return 0;
    }
}

// Message numbers of one button: down, up, double click.
struct ButtonMessages
{
    unsigned down;
    unsigned up;
    unsigned doubleClick;
};

// False for buttons without messages here, such as the side buttons; TranslateButton then drops
// the event before g_buttons changes.
bool ButtonMessagesFor(uint8_t button, ButtonMessages& out)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        out = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
        return true;
    case SDL_BUTTON_RIGHT:
        out = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
        return true;
    case SDL_BUTTON_MIDDLE:
        out = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
        return true;
    default:
        return false;
    }
}

// Has no fallback to another window, unlike TargetWindow: a late close event of a destroyed window
// must not close a different one.
void TranslateWindowEvent(const SDL_WindowEvent& event)
{
    const WindowHandle window = Detail::FindByNativeId(event.windowID);
    if (!window)
    {
        return;
    }
    switch (event.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        PostMessage(window, WM_ACTIVATEAPP, 1, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        PostMessage(window, WM_ACTIVATEAPP, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        Detail::NoteNativeMoved(window, event.data1, event.data2);
        Detail::NotePlacement(window);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Detail::NotePlacement(window);
        break;
    default:
        break;
    }
}

void TranslateKey(const SDL_KeyboardEvent& event)
{
    const unsigned virtualKey = Detail::VirtualKeyFromSdl(event.keysym.scancode, event.keysym.sym);
    if (virtualKey == 0)
    {
        return;
    }
    const bool down = event.type == SDL_KEYDOWN;
    // Asked before any message is built, so a key it takes reaches no window. The last argument is
    // true for a first press only, not for auto-repeat or a release.
    if (Detail::TakeFullScreenKey(TargetWindow(event.windowID), event.keysym.sym, event.keysym.mod,
                                  down && !event.repeat))
    {
        return;
    }
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    // Alt+F4 thus arrives as WM_SYSKEYDOWN, which DefWindowProc turns into a close. VK_MENU is
    // tested as well because Alt's own release may no longer have the Alt modifier set.
    const bool system = alt || virtualKey == VK_MENU || virtualKey == VK_F10;

    Message message;
    message.window = TargetWindow(event.windowID);
    message.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    message.wParam = virtualKey;
    // Repeat count 1, the scan code, bit 30 for a repeat or a release, bit 31 for a release.
    uint32_t flags = 1u | (static_cast<uint32_t>(event.keysym.scancode & 0xFF) << 16);
    // Example with SDL scan code 4: the first press gives 0x00040001, a repeat 0x40040001, the
    // release 0xC0040001.
    if (event.repeat || !down)
    {
        flags |= 1u << 30;
    }
    if (!down)
    {
        flags |= 1u << 31;
    }
    message.lParam = static_cast<intptr_t>(flags);
    // With text input active, a printable key also yields SDL_TEXTINPUT, so the mark prevents a
    // second WM_CHAR. Enter (13), Backspace (8), Tab (9) and Escape (27) lie below 0x20 and bring
    // no text event; they stay unmarked and get their character from TranslateMessage. Ctrl and
    // Alt combinations stay unmarked too.
    if (down && SDL_IsTextInputActive() && !ctrl && !alt)
    {
        const bool shift = (event.keysym.mod & KMOD_SHIFT) != 0;
        const bool caps = (event.keysym.mod & KMOD_CAPS) != 0;
        message.charFromTextInput = Detail::CharacterForKey(virtualKey, shift, caps, false) >= 0x20;
    }
    PostMessage(message);
}

void TranslateMotion(const SDL_MouseMotionEvent& event)
{
    const WindowHandle window = TargetWindow(event.windowID);
    const Point point = Detail::NativeToContent(window, event.x, event.y);
    PostMessage(window, WM_MOUSEMOVE, g_buttons | ModifierFlags(), MakeLParam(point.x, point.y));
}

void TranslateButton(const SDL_MouseButtonEvent& event)
{
    ButtonMessages messages;
    if (!ButtonMessagesFor(event.button, messages))
    {
        return;
    }
    const WindowHandle window = TargetWindow(event.windowID);
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    unsigned message = down ? messages.down : messages.up;
    // With CS_DBLCLKS every second press of a series is the double click.
    if (down && record && (record->classStyle & CS_DBLCLKS) && event.clicks % 2 == 0)
    {
        // Clicks 1, 2, 3, 4 give down, double click, down, double click; the message replaces the
        // down message and does not follow it.
        message = messages.doubleClick;
    }
    // Updated before posting, so a press includes its own button and a release does not. With left
    // held, pressing right reports both flags; releasing left then leaves MK_RBUTTON.
    g_buttons = down ? (g_buttons | ButtonFlag(event.button)) : (g_buttons & ~ButtonFlag(event.button));
    const Point point = Detail::NativeToContent(window, event.x, event.y);
    PostMessage(window, message, g_buttons | ModifierFlags(), MakeLParam(point.x, point.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& event)
{
    float steps = event.preciseY;
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED)
    {
        steps = -steps;
    }
    // Fractions of a step survive: with a WHEEL_DELTA of 120, half a step gives 60. A movement
    // that rounds to 0 is dropped, not saved for the next event.
    const int delta = static_cast<int>(std::lround(steps * WHEEL_DELTA));
    if (delta == 0)
    {
        return;
    }
    const WindowHandle window = TargetWindow(event.windowID);
    // The wheel message carries the cursor in screen coordinates.
    Point cursor;
    SDL_GetMouseState(&cursor.x, &cursor.y);
    cursor = Detail::NativeToContent(window, cursor.x, cursor.y);
    ClientToScreen(window, cursor);
    // The delta goes through uint16_t so that a negative one fills just the high word: -120
    // becomes 0xFF88. Without that cast its sign would spread into the bits above. The low word
    // holds the button and modifier flags.
    const uintptr_t wParam =
        (static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16) | (g_buttons | ModifierFlags());
    PostMessage(window, WM_MOUSEWHEEL, wParam, MakeLParam(cursor.x, cursor.y));
}

// Posts one WM_CHAR per ANSI byte. The unsigned loop variable keeps bytes from 0x80 up as 128 to
// 255 instead of sign-extending them into wParam.
void PostCharacters(WindowHandle window, const std::string& utf8)
{
    for (unsigned char byte : Utf8ToAnsi(utf8))
    {
        PostMessage(window, WM_CHAR, byte, 1);
    }
}

void TranslateText(WindowHandle window, const char* text, bool editing, int start, int length)
{
    // Copies the text into a std::string, so SDL's buffer is not needed once this function
    // returns.
    const TextInputEvent event{window, text, editing, start, length};
    if (g_textInputHook && g_textInputHook(event))
    {
        return;
    }
    if (!editing)
    {
        PostCharacters(window, event.utf8);
    }
}

// SDL_QUIT comes only from a signal here (the last window's close box is a window event):
// it closes the application the way its close box would.
void TranslateQuit()
{
    const WindowHandle window = Detail::FirstTopLevelWindow();
    if (window)
    {
        PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    else
    {
        // No window can take the close command, so the message loop is ended directly with exit
        // code 0.
        PostQuitMessage(0);
    }
}

// Each SDL event taken from the queue passes through here, from the pump and from the wait alike.
// The wake event of WakeSdlWait falls into the default branch.
void Translate(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key);
        break;
    case SDL_MOUSEMOTION:
        TranslateMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel);
        break;
    case SDL_TEXTINPUT:
        TranslateText(TargetWindow(event.text.windowID), event.text.text, false, 0, 0);
        break;
    case SDL_TEXTEDITING:
        TranslateText(TargetWindow(event.edit.windowID), event.edit.text, true, event.edit.start,
                      event.edit.length);
        break;
    case SDL_TEXTEDITING_EXT: // a composition too long for the event's own buffer; ours to free
        TranslateText(TargetWindow(event.editExt.windowID), event.editExt.text ? event.editExt.text : "",
                      true, event.editExt.start, event.editExt.length);
        // Freed after the translation, which has copied the text by then; SDL_free accepts null.
        SDL_free(event.editExt.text);
        break;
    case SDL_QUIT:
        TranslateQuit();
        break;
    default:
        Detail::TranslateGamepadEvent(event);
        break;
    }
}

} // namespace

void SetHeadless(bool headless)
{
    g_headlessAsked = headless;
}

// Answers from the present settings, not from the running driver: a SetHeadless call after video
// has started changes this result but not the driver.
bool IsHeadless()
{
    return HeadlessWanted();
}

bool IsVideoActive()
{
    return g_videoUsers > 0;
}

std::string VideoStartFailure()
{
    return g_videoStartFailure;
}

std::string GetVideoDriverName()
{
    const char* name = IsVideoActive() ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

TextInputHook SetTextInputHook(TextInputHook hook)
{
    TextInputHook previous = std::move(g_textInputHook);
    g_textInputHook = std::move(hook);
    return previous;
}

namespace Detail
{

// A busy X server can refuse a new connection for a moment; a display that is not there at all
// still fails within half a second.
bool StartVideo(bool headless)
{
    // Five attempts have four pauses between them, 400 ms in all. The last failure returns before
    // the delay; a headless start is not retried.
    const int attempts = headless ? 1 : 5;
    for (int attempt = 1;; ++attempt)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        {
            return true;
        }
        if (attempt == attempts)
        {
            return false;
        }
        SDL_Delay(100);
    }
}

// Each success needs one ReleaseVideo; a failure leaves the count unchanged and needs none. The
// hints are set before StartVideo because SDL reads the driver choice while it initialises.
bool AcquireVideo()
{
    if (g_videoUsers > 0)
    {
        ++g_videoUsers;
        return true;
    }
    const bool headless = HeadlessWanted();
    // A driver named in SDL_VIDEODRIVER still wins over these.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, headless ? "dummy" : Detail::DisplayDrivers());
    // Otherwise SDL would add an SDL_QUIT after the last window's close event, and one click would
    // ask for closing twice.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1"); // whole compositions, however long
    g_videoStartFailure.clear();
    if (!StartVideo(headless))
    {
        g_videoStartFailure = headless ? std::string("cannot start video: ") + SDL_GetError()
                                       : "cannot open the display " + ConfiguredDisplay();
        return false;
    }
    ForgetDisplayConnection();
    g_lossReported = false;
    g_wakeEvent = SDL_RegisterEvents(1);
    const char* driver = SDL_GetCurrentVideoDriver();
    g_videoCanWait = driver && std::strcmp(driver, "dummy") != 0;
    // Releases that happened while video was stopped were never seen, so no button counts as held.
    g_buttons = 0;
    ++g_videoUsers;
    HandleHangUp();
    StartGamepads();
    return true;
}

// A call with no user left does nothing, so the count cannot go below zero. The last user's
// release stops hang-up handling and gamepads before SDL video.
void ReleaseVideo()
{
    if (g_videoUsers > 0 && --g_videoUsers == 0)
    {
        StopHandlingHangUp();
        StopGamepads();
        if (!DisplayConnectionLost()) // SDL would wait on the broken display
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
}

void PumpSdlEvents()
{
    if (!IsVideoActive())
    {
        return;
    }
    if (TakeHangUp())
    {
        TranslateQuit();
    }
    if (DisplayConnectionLost() && !g_lossReported)
    {
        // Makes a lost display ask for closing once per video start, however many pumps follow.
        g_lossReported = true;
        TranslateQuit();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        Translate(event);
    }
}

bool VideoCanWait()
{
    return IsVideoActive() && g_videoCanWait;
}

// Only looks at SDL's queue: it neither collects new system events nor removes any.
bool SdlEventsQueued()
{
    return IsVideoActive() && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

// True only when SDL's own wait returned an event, which has then been translated. False also
// covers a skipped wait and one handled by WaitOnDisplay, so the caller must still check for
// messages.
bool WaitSdlEvent(uint32_t timeoutMs, bool (*skipWait)())
{
    if (!IsVideoActive())
    {
        return false;
    }
    SDL_Event event{};
    // Raised before the last look at the queue: a message posted after that look wakes the wait.
    g_waiting = true;
    bool got = false;
    if (!skipWait() && !WaitOnDisplay(timeoutMs))
    {
        got = SDL_WaitEventTimeout(&event, static_cast<int>(timeoutMs)) == 1;
    }
    // Lowered before the translation, so a WakeSdlWait during it pushes no event for a wait
    // already over.
    g_waiting = false;
    if (got)
    {
        Translate(event);
    }
    return got;
}

// Does nothing unless a wait is under way, which keeps needless wake events out of SDL's queue. It
// wakes both the display wait and SDL's wait, since WaitSdlEvent may be in either.
void WakeSdlWait()
{
    if (!g_waiting)
    {
        return;
    }
    WakeDisplayWait();
    if (g_wakeEvent != static_cast<uint32_t>(-1))
    {
        SDL_Event wake{};
        wake.type = g_wakeEvent;
        SDL_PushEvent(&wake);
    }
}

} // namespace Detail
} // namespace Platform
