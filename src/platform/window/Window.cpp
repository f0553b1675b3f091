// Window classes, window records and their placement, default processing and the screen size.
#include "platform/window/Window.h"

#include "platform/system/System.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowRecords.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <vector>

namespace Platform
{
namespace
{

// Keeps window classes and windows in one Registry and backs a window without WS_CHILD with an SDL
// window that covers its client area. A handle is the record's key in the map, so a null or stale
// one is not found and the calls return false, 0 or empty. CreateWindow copies the class into a
// record, stores it and sends WM_CREATE; DestroyWindow sends WM_DESTROY, destroys the children and
// erases the record. The frame exists as numbers alone: the outer rectangle includes it, and
// FrameInsets leads from there to the client area and SDL's coordinates.
constexpr ModuleHandle kModuleHandle = 0x00400000;
constexpr int kCaptionHeight = 23;
constexpr int kMenuHeight = 20;
constexpr int kThickFrame = 8;
constexpr int kDialogFrame = 3;
constexpr int kThinBorder = 1;
constexpr int kClientEdge = 2;

// std::tolower is undefined for negative values, so the lambda takes the bytes, which may be above
// 0x7F, as unsigned.
std::string LowerCase(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

struct ClassEntry
{
    WindowClass windowClass;
    uint16_t atom = 0;
};

// Window ids count up and are not reused, so an old handle does not come to mean a newer window,
// and map order is the order of creation.
struct Registry
{
    std::map<std::string, ClassEntry> classes; // by lower-cased name
    std::map<uintptr_t, std::unique_ptr<Detail::WindowRecord>> windows;
    uintptr_t nextWindowId = 0x10010;
    uint16_t nextAtom = 0xC000;
    int screenWidth = 0;
    int screenHeight = 0;

    Registry()
    {
        // The system classes exist from the start and take atoms 0xC000 and 0xC001, so the first
        // class the application registers gets 0xC002.
        for (const char* name : {"button", "edit"})
        {
            WindowClass system;
            system.className = name;
            system.procedure = &DefWindowProc;
            classes[name] = {system, nextAtom++};
        }
    }
};

Registry& State()
{
    // Built at the first call, so code that runs during static initialisation elsewhere can
    // already use it.
    static Registry registry;
    return registry;
}

WindowHandle ToHandle(uintptr_t id)
{
    return reinterpret_cast<WindowHandle>(id);
}

uintptr_t ToId(WindowHandle window)
{
    return reinterpret_cast<uintptr_t>(window);
}

int Width(const Rect& rect)
{
    return rect.right - rect.left;
}

int Height(const Rect& rect)
{
    return rect.bottom - rect.top;
}

// Screen position of the client area's top left corner. Needs a live window: the record is used
// without a test.
Point ClientOrigin(WindowHandle window)
{
    Rect outer;
    GetWindowRect(window, outer);
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    const Rect insets = Detail::FrameInsets(record->style, record->exStyle);
    return {outer.left + insets.left, outer.top + insets.top};
}

// Never negative: an outer width of 10 inside two 8-pixel frames gives 0, not -6.
Point ClientSize(const Detail::WindowRecord& record)
{
    const Rect insets = Detail::FrameInsets(record.style, record.exStyle);
    return {std::max(0, Width(record.outer) - insets.left - insets.right),
            std::max(0, Height(record.outer) - insets.top - insets.bottom)};
}

// SDL gets the position and size of the client area, at least 1 by 1, and the window stays hidden
// until ShowWindow. Success keeps one use of video, which DestroyWindow gives back; a failed
// SDL_CreateWindow gives it back here.
bool CreateNativeWindow(Detail::WindowRecord& record)
{
    if (!Detail::AcquireVideo())
    {
        return false;
    }
    const Rect insets = Detail::FrameInsets(record.style, record.exStyle);
    const Point size = ClientSize(record);
    record.native = SDL_CreateWindow(AnsiToUtf8(record.title).c_str(), record.outer.left + insets.left,
                                     record.outer.top + insets.top, std::max(1, size.x), std::max(1, size.y),
                                     SDL_WINDOW_HIDDEN);
    if (!record.native)
    {
        Detail::ReleaseVideo();
        return false;
    }
    Detail::WatchDisplayConnection(record.native);
    return true;
}

void PlaceNativeWindow(WindowHandle window)
{
    Detail::WindowRecord* record = Detail::FindRecord(window);
    if (!record || !record->native)
    {
        return;
    }
    const Point origin = ClientOrigin(window);
    const Point size = ClientSize(*record);
    SDL_SetWindowPosition(record->native, origin.x, origin.y);
    SDL_SetWindowSize(record->native, std::max(1, size.x), std::max(1, size.y));
}

// Returns a copy of the handles because DestroyWindow erases records from the map while it goes
// through them.
std::vector<WindowHandle> ChildrenOf(WindowHandle parent)
{
    std::vector<WindowHandle> children;
    for (const auto& [id, record] : State().windows)
    {
        if (record->parent == parent)
        {
            children.push_back(ToHandle(id));
        }
    }
    return children;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Records (shared with the rest of the layer)
// ---------------------------------------------------------------------------------------------

namespace Detail
{

// The pointer stays valid while other windows come and go, but dies with its own window. Look the
// record up again after a call that may run a window procedure.
WindowRecord* FindRecord(WindowHandle window)
{
    auto& windows = State().windows;
    const auto found = windows.find(ToId(window));
    return found == windows.end() ? nullptr : found->second.get();
}

WindowHandle FindByNativeId(uint32_t sdlWindowId)
{
    SDL_Window* native = SDL_GetWindowFromID(sdlWindowId);
    for (const auto& [id, record] : State().windows)
    {
        // Child records have no native window. Without the test for null, an unknown SDL id would
        // match the first of them.
        if (native && record->native == native)
        {
            return ToHandle(id);
        }
    }
    return nullptr;
}

// A native window marks a top-level one. The map is sorted by id, so this is the oldest still
// alive.
WindowHandle FirstTopLevelWindow()
{
    for (const auto& [id, record] : State().windows)
    {
        if (record->native)
        {
            return ToHandle(id);
        }
    }
    return nullptr;
}

// The widest frame style present decides, and the client edge is added to it. The caption needs
// all bits of WS_CAPTION, since parts of it also serve as border styles. A thick frame with a
// caption gives 8 left, 31 top, 8 right and 8 bottom.
Rect FrameInsets(uint32_t style, uint32_t exStyle)
{
    int frame = 0;
    if (style & WS_THICKFRAME)
    {
        frame = kThickFrame;
    }
    else if (style & WS_DLGFRAME)
    {
        frame = kDialogFrame;
    }
    else if (style & WS_BORDER)
    {
        frame = kThinBorder;
    }
    if (exStyle & WS_EX_CLIENTEDGE)
    {
        frame += kClientEdge;
    }
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
    return {frame, frame + caption, frame, frame};
}

// Takes the client position SDL reports and moves the outer rectangle to match, keeping its size.
// With a thick frame and a caption, client (108, 131) puts the outer corner at (100, 100). It does
// not call SDL, so no further move event follows.
void NoteNativeMoved(WindowHandle window, int clientX, int clientY)
{
    WindowRecord* record = FindRecord(window);
    if (!record)
    {
        return;
    }
    const Rect insets = FrameInsets(record->style, record->exStyle);
    const int width = Width(record->outer);
    const int height = Height(record->outer);
    record->outer.left = clientX - insets.left;
    record->outer.top = clientY - insets.top;
    record->outer.right = record->outer.left + width;
    record->outer.bottom = record->outer.top + height;
}

} // namespace Detail

// ---------------------------------------------------------------------------------------------
// Stock resources
// ---------------------------------------------------------------------------------------------

ModuleHandle GetModuleHandle()
{
    return kModuleHandle;
}

// The high part tells the kinds of handle apart: id 5 gives 0x10005 as an icon and 0x20005 as a
// cursor. This holds for ids below 0x10000.
IconHandle LoadStandardIcon(uint32_t id)
{
    return 0x10000u | id;
}

CursorHandle LoadStandardCursor(uint32_t id)
{
    return 0x20000u | id;
}

BrushHandle GetStockBrush(int id)
{
    return 0x30000u | static_cast<uint32_t>(id + 1);
}

// ---------------------------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------------------------

uint16_t RegisterClass(const WindowClass& windowClass)
{
    Registry& state = State();
    const std::string key = LowerCase(windowClass.className);
    // The key is lower-cased, so "Button" collides with the system class "button" and is refused
    // with 0 like other duplicates.
    if (key.empty() || !windowClass.procedure || state.classes.count(key))
    {
        return 0;
    }
    const uint16_t atom = state.nextAtom++;
    state.classes[key] = {windowClass, atom};
    return atom;
}

// Windows of the class live on, because their records hold copies of its procedure and style.
bool UnregisterClass(const std::string& className)
{
    return State().classes.erase(LowerCase(className)) == 1;
}

bool GetClassInfo(const std::string& className, WindowClass& out)
{
    const auto& classes = State().classes;
    const auto found = classes.find(LowerCase(className));
    if (found == classes.end())
    {
        return false;
    }
    out = found->second.windowClass;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

bool AdjustWindowRect(Rect& rect, uint32_t style, bool hasMenu, uint32_t exStyle)
{
    // Grows a client rectangle to the outer one. For 640 x 480 at (0, 0), a thick frame and a
    // caption give (-8, -31, 648, 488); a menu moves the top to -51.
    const Rect insets = Detail::FrameInsets(style, exStyle);
    rect.left -= insets.left;
    rect.top -= insets.top + (hasMenu ? kMenuHeight : 0);
    rect.right += insets.right;
    rect.bottom += insets.bottom;
    return true;
}

WindowHandle CreateWindow(const CreateWindowParams& params)
{
    WindowClass windowClass;
    const bool child = (params.style & WS_CHILD) != 0;
    // A child needs a live parent. Another window may name a dead one and is then created without
    // a parent.
    if (!GetClassInfo(params.className, windowClass) || (child && !IsWindow(params.parent)))
    {
        return nullptr;
    }
    auto record = std::make_unique<Detail::WindowRecord>();
    record->className = windowClass.className;
    record->procedure = windowClass.procedure;
    record->classStyle = windowClass.style;
    record->title = params.title;
    record->style = params.style;
    record->exStyle = params.exStyle;
    record->parent = IsWindow(params.parent) ? params.parent : nullptr;
    record->controlId = child ? params.menuOrId : 0;
    record->outer = {params.x, params.y, params.x + std::max(0, params.width),
                     params.y + std::max(0, params.height)};
    if (!child && !CreateNativeWindow(*record))
    {
        return nullptr;
    }
    const WindowHandle window = ToHandle(State().nextWindowId++);
    // Stored before WM_CREATE goes out, so the procedure can already use the handle for its size,
    // its text or children of its own.
    State().windows[ToId(window)] = std::move(record);

    // The procedure refuses the window with -1; it still gets WM_DESTROY. The params pointer in
    // lParam is good just for this call.
    if (SendMessage(window, WM_CREATE, 0, reinterpret_cast<intptr_t>(&params)) == -1)
    {
        DestroyWindow(window);
        return nullptr;
    }
    if (params.style & WS_VISIBLE)
    {
        ShowWindow(window, SW_SHOW);
    }
    return window;
}

bool DestroyWindow(WindowHandle window)
{
    Detail::WindowRecord* record = Detail::FindRecord(window);
    if (!record || record->destroying)
    {
        return false;
    }
    // Set before WM_DESTROY goes out: if the procedure calls DestroyWindow for this window again,
    // it gets false, and the record survives until the erase below.
    record->destroying = true;
    SendMessage(window, WM_DESTROY, 0, 0);
    // Children go after the parent's WM_DESTROY but before its record, so their procedures can
    // still ask for the parent.
    for (WindowHandle child : ChildrenOf(window))
    {
        DestroyWindow(child);
    }
    record = Detail::FindRecord(window);
    if (record->native)
    {
        // On a broken display SDL would wait for the server to confirm, forever: the window is
        // left to the end of the process.
        if (!DisplayConnectionLost())
        {
            SDL_DestroyWindow(record->native);
        }
        Detail::ReleaseVideo();
    }
    State().windows.erase(ToId(window));
    return true;
}

bool IsWindow(WindowHandle window)
{
    return Detail::FindRecord(window) != nullptr;
}

// Returns whether the window was visible before, not whether the call worked. On a lost display
// the record changes but SDL is left alone.
bool ShowWindow(WindowHandle window, int command)
{
    Detail::WindowRecord* record = Detail::FindRecord(window);
    if (!record)
    {
        return false;
    }
    const bool wasVisible = record->visible;
    record->visible = command != SW_HIDE;
    if (record->native && !DisplayConnectionLost())
    {
        if (record->visible)
        {
            SDL_ShowWindow(record->native);
        }
        else
        {
            SDL_HideWindow(record->native);
        }
    }
    return wasVisible;
}

bool IsWindowVisible(WindowHandle window)
{
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    return record && record->visible;
}

bool UpdateWindow(WindowHandle window)
{
    return IsWindow(window);
}

bool SetWindowPos(WindowHandle window, WindowHandle /*insertAfter*/, int x, int y, int width, int height,
                  uint32_t flags)
{
    Detail::WindowRecord* record = Detail::FindRecord(window);
    if (!record)
    {
        return false;
    }
    Rect& outer = record->outer;
    // The size is set from the old corner first, then the move carries it along. From (10, 10,
    // 110, 60), position (50, 50) and size 200 x 100 give (10, 10, 210, 110), then (50, 50, 250,
    // 150).
    if (!(flags & SWP_NOSIZE))
    {
        outer.right = outer.left + std::max(0, width);
        outer.bottom = outer.top + std::max(0, height);
    }
    if (!(flags & SWP_NOMOVE))
    {
        outer = {x, y, x + Width(outer), y + Height(outer)};
    }
    PlaceNativeWindow(window);
    return true;
}

// A record with a parent is stored relative to the parent's client area, so the parent's origin is
// added. ClientOrigin calls back here for the parent, which walks up the whole chain. With a
// parent origin of (101, 101), a left edge of 10 becomes 111.
bool GetWindowRect(WindowHandle window, Rect& out)
{
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    if (!record)
    {
        return false;
    }
    out = record->outer;
    if (record->parent)
    {
        const Point origin = ClientOrigin(record->parent);
        out = {out.left + origin.x, out.top + origin.y, out.right + origin.x, out.bottom + origin.y};
    }
    return true;
}

bool GetClientRect(WindowHandle window, Rect& out)
{
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    if (!record)
    {
        return false;
    }
    const Point size = ClientSize(*record);
    out = {0, 0, size.x, size.y};
    return true;
}

bool ClientToScreen(WindowHandle window, Point& point)
{
    if (!IsWindow(window))
    {
        return false;
    }
    const Point origin = ClientOrigin(window);
    point = {point.x + origin.x, point.y + origin.y};
    return true;
}

bool ScreenToClient(WindowHandle window, Point& point)
{
    if (!IsWindow(window))
    {
        return false;
    }
    const Point origin = ClientOrigin(window);
    point = {point.x - origin.x, point.y - origin.y};
    return true;
}

WindowHandle GetParent(WindowHandle window)
{
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    return record ? record->parent : nullptr;
}

intptr_t GetControlId(WindowHandle window)
{
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    return record ? record->controlId : 0;
}

std::string GetClassName(WindowHandle window)
{
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    return record ? record->className : std::string();
}

std::string GetWindowText(WindowHandle window)
{
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    return record ? record->title : std::string();
}

bool SetWindowText(WindowHandle window, const std::string& ansiText)
{
    Detail::WindowRecord* record = Detail::FindRecord(window);
    if (!record)
    {
        return false;
    }
    record->title = ansiText;
    if (record->native)
    {
        SDL_SetWindowTitle(record->native, AnsiToUtf8(ansiText).c_str());
    }
    return true;
}

SDL_Window* GetNativeWindow(WindowHandle window)
{
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    return record ? record->native : nullptr;
}

// Asks SDL instead of the record, so it tells what the native window really has.
bool GetNativeWindowInfo(WindowHandle window, NativeWindowInfo& out)
{
    SDL_Window* native = GetNativeWindow(window);
    if (!native)
    {
        return false;
    }
    SDL_GetWindowSize(native, &out.clientWidth, &out.clientHeight);
    out.shown = (SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN) != 0;
    out.titleUtf8 = SDL_GetWindowTitle(native);
    return true;
}

intptr_t SendMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    if (!record)
    {
        return 0;
    }
    // A copy: the procedure may destroy the window and its record while it runs.
    const WindowProcedure procedure = record->procedure;
    return procedure(window, message, wParam, lParam);
}

intptr_t DefWindowProc(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t /*lParam*/)
{
    switch (message)
    {
    case WM_SYSCOMMAND:
        // The close command, WM_CLOSE and DestroyWindow are separate steps, so a procedure can
        // stop the close by handling either message itself. The mask drops low bits that are not
        // part of the command.
        if ((wParam & SC_COMMAND_MASK) == SC_CLOSE)
        {
            SendMessage(window, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt and F10 also arrive as WM_SYSKEYDOWN, so the key is checked as well as bit 15 of
        // Alt's state.
        if (wParam == VK_F4 && (GetKeyState(VK_MENU) & 0x8000))
        {
            SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Screen
// ---------------------------------------------------------------------------------------------

int GetSystemMetrics(int index)
{
    if (index != SM_CXSCREEN && index != SM_CYSCREEN)
    {
        return 0;
    }
    const Registry& state = State();
    // A size from SetScreenSize counts when both values are above 0; otherwise the first display's
    // desktop size is used, or 0 without video.
    if (state.screenWidth > 0 && state.screenHeight > 0)
    {
        return index == SM_CXSCREEN ? state.screenWidth : state.screenHeight;
    }
    SDL_DisplayMode mode;
    if (!IsVideoActive() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
    {
        return 0;
    }
    return index == SM_CXSCREEN ? mode.w : mode.h;
}

void SetScreenSize(int width, int height)
{
    State().screenWidth = width;
    State().screenHeight = height;
}

} // namespace Platform
