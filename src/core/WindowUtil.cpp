// The dispatcher registry, the window procedure and the window helpers.
#include "core/WindowUtil.h"

#include "core/Log.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowMessages.h"

namespace Tarn
{
namespace
{

// Routes window messages to registered dispatchers and gathers the helpers that create, place and
// measure windows. Windows of a class registered here send their messages to WindowProc, which
// asks Dispatch, which looks the number up in the one registry; what no dispatcher handles goes on
// to the default processing. The creation helpers all end in CreateAdjusted, so a caller's
// rectangle means the client area, not the outer frame. The main window's handle and client
// rectangle are shared state: SetMainWindow writes both, and CenterWindow takes its size from the
// rectangle.
WindowHandle g_mainWindow = nullptr;
WindowRect g_mainWindowRect;

int Width(const WindowRect& rect)
{
    return rect.right - rect.left;
}

int Height(const WindowRect& rect)
{
    return rect.bottom - rect.top;
}

// Grows the client rectangle by the frame that the styles call for and passes on only the
// resulting width and height. If a client area of 800 x 600 becomes (-8, -31, 808, 608), the
// window is created 816 wide and 639 high. The rectangle's left and top do not become the
// position. The false argument means that no room is added for a menu bar.
WindowHandle CreateAdjusted(uint32_t exStyle, void* createData, uint32_t style, const std::string& title,
                            const std::string& className, const WindowRect& rect, WindowHandle parent,
                            intptr_t menuOrId, Platform::ModuleHandle instance)
{
    WindowRect outer = rect;
    Platform::AdjustWindowRect(outer, style, false, exStyle);
    Platform::CreateWindowParams params;
    params.exStyle = exStyle;
    params.className = className;
    params.title = title;
    params.style = style;
    params.width = Width(outer);
    params.height = Height(outer);
    params.parent = parent;
    params.menuOrId = menuOrId;
    params.instance = instance;
    params.createData = createData;
    return Platform::CreateWindow(params);
}

// The window's outer top-left corner in screen coordinates.
bool WindowCorner(WindowHandle window, WindowPoint& corner)
{
    WindowRect outer;
    if (!Platform::GetWindowRect(window, outer))
    {
        return false;
    }
    corner = {outer.left, outer.top};
    return true;
}

} // namespace

std::shared_ptr<_private::MessageDispatcherImpl>& WindowUtil::Registry()
{
    // Built on the first call, so a dispatcher can be added from another file's static
    // initialiser, whatever the order in which those run.
    static std::shared_ptr<_private::MessageDispatcherImpl> registry =
        std::make_shared<_private::MessageDispatcherImpl>();
    return registry;
}

bool WindowUtil::AddDispatcher(unsigned int message, MessageDispatcher dispatcher)
{
    // An empty function also takes the slot: Dispatch then treats the message as having no
    // dispatcher, yet a later Add for it is refused.
    if (!Registry()->Add(message, dispatcher))
    {
        LogError("%s [%d] [%p]", "Tarn::WindowUtil::AddDispatcher", static_cast<int>(message),
                 static_cast<const void*>(&dispatcher));
        return false;
    }
    return true;
}

bool WindowUtil::Dispatch(unsigned int message, WindowHandle window, unsigned int wParam, long lParam)
{
    // The pointer leads into the map's own element. An unordered_map keeps its elements in place
    // when it grows, so a dispatcher may add others while it runs.
    const MessageDispatcher* dispatcher = Registry()->Find(message);
    return dispatcher && (*dispatcher)(window, wParam, lParam);
}

intptr_t WindowUtil::WindowProc(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (Dispatch(message, window, static_cast<unsigned int>(wParam), static_cast<long>(lParam)))
    {
        // Handled messages always answer 0. A dispatcher for a message that needs another result
        // must return false and leave the answer to the default processing.
        return 0;
    }
    return Platform::DefWindowProc(window, message, wParam, lParam);
}

bool WindowUtil::RegisterWindowClass(Platform::IconHandle icon, const std::string& className)
{
    Platform::WindowClass windowClass;
    windowClass.size = 48;
    windowClass.style = kClassStyle;
    // Ties the dispatcher registry to every window of this class; without it, added dispatchers
    // would not be reached through these windows.
    windowClass.procedure = &WindowUtil::WindowProc;
    windowClass.classExtra = 0;
    windowClass.windowExtra = kWindowExtraBytes;
    windowClass.instance = Platform::GetModuleHandle();
    windowClass.icon = icon ? icon : Platform::LoadStandardIcon(Platform::IDI_APPLICATION);
    windowClass.cursor = Platform::LoadStandardCursor(Platform::IDC_ARROW);
    windowClass.background = Platform::GetStockBrush(Platform::WHITE_BRUSH);
    windowClass.className = className;
    // Taken from the field set above, so the fallback to the standard icon covers the small icon
    // too.
    windowClass.smallIcon = windowClass.icon;
    return Platform::RegisterClass(windowClass) != 0;
}

WindowHandle WindowUtil::CreateMainWindow(Platform::ModuleHandle instance, const std::string& title,
                                          const std::string& className, const WindowRect& clientRect)
{
    const WindowHandle window = CreateAdjusted(kMainWindowExStyle, nullptr, kMainWindowStyle, title,
                                               className, clientRect, nullptr, 0, instance);
    // Runs once creation has returned, so a dispatcher called while the window is being created
    // still gets the earlier handle from GetMainWindow.
    SetMainWindow(window, clientRect);
    return window;
}

WindowHandle WindowUtil::CreateStyledWindow(uint32_t exStyle, void* createData, uint32_t style,
                                            const std::string& title, const std::string& className,
                                            const WindowRect& rect, Platform::ModuleHandle instance)
{
    return CreateAdjusted(exStyle, createData, style, title, className, rect, nullptr, 0, instance);
}

WindowHandle WindowUtil::CreateChildWindow(const std::string& className, const std::string& title,
                                           uint32_t style, WindowHandle parent, intptr_t controlId,
                                           const WindowRect& rect, void* createData)
{
    // For a child window the menu parameter carries the control id, which is why controlId is
    // passed in that place.
    return CreateAdjusted(0, createData, style, title, className, rect, parent, controlId, 0);
}

WindowHandle WindowUtil::CreateButton(WindowHandle parent, intptr_t controlId, const std::string& text,
                                      const WindowRect& rect, uint32_t style, void* createData)
{
    // "button", like "edit" below, is a class that Windows itself provides, so it needs no
    // RegisterWindowClass, and its messages go to the system's procedure instead of WindowProc.
    return CreateChildWindow("button", text, style, parent, controlId, rect, createData);
}

WindowHandle WindowUtil::CreateEdit(WindowHandle parent, intptr_t controlId, const WindowRect& rect,
                                    uint32_t style, void* createData)
{
    return CreateChildWindow("edit", "", style, parent, controlId, rect, createData);
}

bool WindowUtil::Show(WindowHandle window)
{
    // ShowWindow tells whether the window was visible before, not whether it succeeded, so its
    // result is not used. UpdateWindow then has a pending paint done at once and supplies the
    // answer.
    Platform::ShowWindow(window, Platform::SW_SHOW);
    return Platform::UpdateWindow(window);
}

bool WindowUtil::Move(WindowHandle window, const WindowRect& rect)
{
    // SWP_NOSIZE makes the two zeros for the size ignored. The null second argument equals
    // HWND_TOP, and as no flag keeps the Z order, the window also comes to the top.
    return Platform::SetWindowPos(window, nullptr, rect.left, rect.top, 0, 0, Platform::SWP_NOSIZE);
}

bool WindowUtil::CenterWindow(WindowHandle window)
{
    // The size is that of the recorded main rectangle, not of the window passed in. With a screen
    // of 1920 x 1080 and a recorded (0, 0, 800, 600), the window's corner goes to (560, 240).
    const WindowRect& main = g_mainWindowRect;
    const int screenWidth = Platform::GetSystemMetrics(Platform::SM_CXSCREEN);
    const int screenHeight = Platform::GetSystemMetrics(Platform::SM_CYSCREEN);
    const int x = (screenWidth + main.left - Width(main)) / 2;
    const int y = (screenHeight + main.top - Height(main)) / 2;
    return Platform::SetWindowPos(window, nullptr, x, y, 0, 0, Platform::SWP_NOSIZE);
}

bool WindowUtil::WindowToScreen(WindowPoint& point, WindowHandle window)
{
    WindowPoint corner;
    if (!WindowCorner(window, corner))
    {
        return false;
    }
    // Window coordinates count from the outer corner, frame included: with the corner at (100,
    // 50), the point (10, 40) becomes (110, 90). On failure the point is left as it was.
    point = {point.x + corner.x, point.y + corner.y};
    return true;
}

bool WindowUtil::ScreenToWindow(WindowPoint& point, WindowHandle window)
{
    WindowPoint corner;
    if (!WindowCorner(window, corner))
    {
        return false;
    }
    point = {point.x - corner.x, point.y - corner.y};
    return true;
}

bool WindowUtil::WindowToClient(WindowPoint& point, WindowHandle window)
{
    // Goes through screen coordinates, the one system both steps share; the second step runs only
    // if the first succeeded.
    return WindowToScreen(point, window) && Platform::ScreenToClient(window, point);
}

bool WindowUtil::ClientToWindow(WindowPoint& point, WindowHandle window)
{
    // If the window's corner cannot be read in the second step, the point is left in screen
    // coordinates, so a caller must not use it after false.
    return Platform::ClientToScreen(window, point) && ScreenToWindow(point, window);
}

WindowHandle WindowUtil::GetMainWindow()
{
    return g_mainWindow;
}

WindowRect WindowUtil::GetMainWindowRect()
{
    return g_mainWindowRect;
}

void WindowUtil::SetMainWindow(WindowHandle window, const WindowRect& clientRect)
{
    g_mainWindow = window;
    g_mainWindowRect = clientRect;
}

} // namespace Tarn
