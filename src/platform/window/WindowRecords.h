// Inside the window layer only: the records behind window handles, SDL video start and stop, and
// the translation of SDL events into queued messages.
#pragma once

#include "platform/window/ContentScaling.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <cstdint>
#include <string>

namespace Platform::Detail
{

struct WindowRecord
{
    std::string className;
    WindowProcedure procedure;
    uint32_t classStyle = 0;
    std::string title;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    WindowHandle parent = nullptr;
    intptr_t controlId = 0;
    Rect outer;                   // screen coordinates, or the parent's client coordinates for a child
    SDL_Window* native = nullptr; // top-level windows only
    bool visible = false;
    bool destroying = false;
    // Content of a fixed size scaled into the native window (0 by 0: drawn one to one).
    int contentWidth = 0;
    int contentHeight = 0;
    ScalingMode scaling = ScalingMode::Fit;
    // The windowed size and position to come back to from full screen.
    Point windowedSize;
    Point windowedPosition;
};

// Main thread only. Null for a handle that is not (or no longer) a window.
WindowRecord* FindRecord(WindowHandle window);
WindowHandle FindByNativeId(uint32_t sdlWindowId);
WindowHandle FirstTopLevelWindow();
// Frame thickness on each side of the client area for a style.
Rect FrameInsets(uint32_t style, uint32_t exStyle);
// A top-level window that SDL reports moved (client position in screen coordinates).
void NoteNativeMoved(WindowHandle window, int clientX, int clientY);
// A window with scaled content that SDL reports moved, resized or switched to or from full screen:
// its placement is kept as the last preferences.
void NotePlacement(WindowHandle window);
// F11 and Alt+Enter on a window with scaled content: taken from the program (true), and with
// `toggle` (a first press) full screen goes on or off.
bool TakeFullScreenKey(WindowHandle window, SDL_Keycode key, uint16_t modifiers, bool toggle);
// A point of the native window's client area in the coordinates of its content.
Point NativeToContent(WindowHandle window, int x, int y);

// Whether the host names a display to open (posix: DISPLAY or WAYLAND_DISPLAY; a Windows desktop
// always has one), and SDL's drivers for it: SDL would otherwise fall back to one without a screen.
bool DisplayConfigured();
const char* DisplayDrivers();

// SDL video is started by the first top-level window and stopped with the last one.
bool AcquireVideo();
void ReleaseVideo();

// Notices a break of the X11 connection under the window instead of letting Xlib end the process
// (nothing for other drivers); forgotten when video stops.
void WatchDisplayConnection(SDL_Window* window);
void ForgetDisplayConnection();
// Sleeps on the watched display's connection until it has something to read, WakeDisplayWait is
// called (from any thread) or the time-out passes. False, at once, when there is no such display.
bool WaitOnDisplay(uint32_t timeoutMs);
void WakeDisplayWait();

// The terminal closing (SIGHUP where there is one) ends the application as SIGTERM does: through
// its close box, so that it shuts down and keeps what it writes at the end. Handled while video
// runs; TakeHangUp tells once that it happened.
void HandleHangUp();
void StopHandlingHangUp();
bool TakeHangUp();

// Game controllers start and stop with video; their events become key messages (true when the
// event was a controller's).
void StartGamepads();
void StopGamepads();
bool TranslateGamepadEvent(const SDL_Event& event);

// Turns the pending SDL events into queued messages (nothing while video is stopped).
void PumpSdlEvents();
// Whether the video driver can sleep until its next event. The dummy driver cannot (SDL would poll
// it every millisecond); its events only come from SDL_PushEvent and are taken at the next pump.
bool VideoCanWait();
// Whether SDL holds events not pumped yet (pushed since the last pump); asks no driver.
bool SdlEventsQueued();
// Waits (real time) on the X11 display's connection, or else in SDL for one event, which it
// translates; true when it took one. `skipWait`, asked once a post would wake the wait, says
// there is no need to wait. Events that woke a wait on the display are left to the next pump.
bool WaitSdlEvent(uint32_t timeoutMs, bool (*skipWait)());
// Wakes a waiting WaitSdlEvent from another thread.
void WakeSdlWait();

// Virtual-key code of an SDL key, 0 when it has none.
unsigned VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode keycode);
// The character a key gives with the modifier state (US layout), -1 when none.
int CharacterForKey(unsigned virtualKey, bool shift, bool capsLock, bool ctrl);

} // namespace Platform::Detail
