// Windows of the application: window classes (a name -> window-procedure table), top-level windows
// over SDL2 windows, child windows as plain records, placement, default processing and screen size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

namespace Platform
{

struct WindowObject; // never defined: a handle is an identifier, not a pointer to read through
using WindowHandle = WindowObject*;

using ModuleHandle = uintptr_t;
using IconHandle = uintptr_t;
using CursorHandle = uintptr_t;
using BrushHandle = uintptr_t;

// A rectangle in pixels: left, top, right, bottom.
struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const Rect&) const = default;
};

// A point in window or screen pixels.
struct Point
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// The window procedure: (window, message, wParam, lParam) -> result.
using WindowProcedure = std::function<intptr_t(WindowHandle, unsigned, uintptr_t, intptr_t)>;

// The extended class record.
struct WindowClass
{
    uint32_t size = 48;
    uint32_t style = 0;
    WindowProcedure procedure;
    int classExtra = 0;
    int windowExtra = 0;
    ModuleHandle instance = 0;
    IconHandle icon = 0;
    CursorHandle cursor = 0;
    BrushHandle background = 0;
    std::string menuName;
    std::string className;
    IconHandle smallIcon = 0;
};

// What a window is created with: class, title, style, placement, parent and creation data.
struct CreateWindowParams
{
    uint32_t exStyle = 0;
    std::string className;
    std::string title; // ANSI code page
    uint32_t style = 0;
    int x = 0;
    int y = 0;
    int width = 0; // outer size, frame included (see AdjustWindowRect)
    int height = 0;
    WindowHandle parent = nullptr;
    intptr_t menuOrId = 0; // the control id of a child window
    ModuleHandle instance = 0;
    void* createData = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Stock resources and the module
// ---------------------------------------------------------------------------------------------

// Stand-in handles for the module and stock resources, which window classes record.
ModuleHandle GetModuleHandle();
IconHandle LoadStandardIcon(uint32_t id);
CursorHandle LoadStandardCursor(uint32_t id);
BrushHandle GetStockBrush(int id);

// ---------------------------------------------------------------------------------------------
// Window classes. Names compare without case; "button" and "edit" exist from the start.
// ---------------------------------------------------------------------------------------------

// Returns the class atom, 0 when the name is empty, the procedure missing or the name taken.
uint16_t RegisterClass(const WindowClass& windowClass);
bool UnregisterClass(const std::string& className);
bool GetClassInfo(const std::string& className, WindowClass& out);

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

// Grows a client rectangle to the outer rectangle of a window of that style.
bool AdjustWindowRect(Rect& rect, uint32_t style, bool hasMenu, uint32_t exStyle = 0);

// Creates a window of a registered class and sends it WM_CREATE (lParam: the params' address);
// a WM_CREATE result of -1 cancels the creation. Top-level windows (no WS_CHILD) are SDL windows,
// created hidden with a client area of the outer size less the style's frame; child windows are
// records placed in their parent's client coordinates. Null on failure.
WindowHandle CreateWindow(const CreateWindowParams& params);
// Sends WM_DESTROY to the window, then its children are destroyed, then the window itself.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

// Returns whether the window was visible before.
bool ShowWindow(WindowHandle window, int command);
bool IsWindowVisible(WindowHandle window);
bool UpdateWindow(WindowHandle window);

// Moves and sizes the outer rectangle (SWP_NOSIZE, SWP_NOMOVE; the Z order is not kept here).
bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int width, int height,
                  uint32_t flags);
// Outer rectangle in screen coordinates.
bool GetWindowRect(WindowHandle window, Rect& out);
// Client rectangle: (0, 0, width, height).
bool GetClientRect(WindowHandle window, Rect& out);
bool ClientToScreen(WindowHandle window, Point& point);
bool ScreenToClient(WindowHandle window, Point& point);

// A window's record: its parent, control id, class name and title (ANSI).
WindowHandle GetParent(WindowHandle window);
intptr_t GetControlId(WindowHandle window);
std::string GetClassName(WindowHandle window);
std::string GetWindowText(WindowHandle window);
bool SetWindowText(WindowHandle window, const std::string& ansiText);

// The SDL window behind a top-level window (for the render layer), null otherwise.
SDL_Window* GetNativeWindow(WindowHandle window);

// What SDL itself reports of a top-level window's native window.
struct NativeWindowInfo
{
    int clientWidth = 0;
    int clientHeight = 0;
    bool shown = false;
    std::string titleUtf8;
};
// False when the window is not a top-level one.
bool GetNativeWindowInfo(WindowHandle window, NativeWindowInfo& out);

// Calls the window's procedure now and returns its result; 0 for a handle that is not a window.
intptr_t SendMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam);

// What a window does with a message nobody handled: WM_SYSCOMMAND with SC_CLOSE sends WM_CLOSE,
// WM_CLOSE destroys the window, Alt+F4 (WM_SYSKEYDOWN) sends WM_SYSCOMMAND with SC_CLOSE;
// everything else is accepted with result 0.
intptr_t DefWindowProc(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam);

// ---------------------------------------------------------------------------------------------
// Screen and video
// ---------------------------------------------------------------------------------------------

// SM_CXSCREEN, SM_CYSCREEN: the primary screen's size; 0 when unknown or for another index.
int GetSystemMetrics(int index);
// Replaces the reported screen size (tests); a size of 0 by 0 goes back to the real one.
void SetScreenSize(int width, int height);

// Headless: SDL's dummy video driver. Chosen when asked here, when TARN_HEADLESS is set to anything
// but "0", or when there is no display (neither DISPLAY nor WAYLAND_DISPLAY). Takes effect when
// video starts, that is with the first top-level window after none was open.
void SetHeadless(bool headless);
bool IsHeadless();
// True while SDL video runs (from the first top-level window to the destruction of the last).
bool IsVideoActive();
// SDL's name of the video driver in use ("x11", "wayland", "dummy"), empty while video is stopped.
std::string GetVideoDriverName();
// The configured display (DISPLAY, else WAYLAND_DISPLAY), empty when there is none. Video uses only
// that display's drivers: a display that cannot be opened fails the first window rather than
// leaving the program running on a driver with no screen.
std::string ConfiguredDisplay();
// Why video last failed to start ("cannot open the display :1"); empty when it did not fail.
std::string VideoStartFailure();
// The connection to the display broke under open windows. The event pump closes the application
// through its close box (once); drawing goes on answering nothing until the windows are gone.
bool DisplayConnectionLost();

} // namespace Platform
