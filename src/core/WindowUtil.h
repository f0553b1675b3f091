// The window plumbing of the SDK: the registry that maps window-message numbers to dispatchers,
// the class's window procedure, window creation and placement helpers.
#pragma once

#include "platform/window/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace Tarn
{

using WindowHandle = Platform::WindowHandle;
using WindowRect = Platform::Rect;
using WindowPoint = Platform::Point;

namespace _private
{
namespace _dispatcher
{
// Fills the argument slots a signature does not use.
struct na
{
};

template <typename... Kept> struct TypeList
{
};

// The function type of a slot list: bool(arguments) with every na left out.
template <typename List, typename... Rest> struct FunctionOf;
template <typename... Kept> struct FunctionOf<TypeList<Kept...>>
{
    using Type = std::function<bool(Kept...)>;
};
template <typename... Kept, typename Head, typename... Rest>
struct FunctionOf<TypeList<Kept...>, Head, Rest...>
    : FunctionOf<std::conditional_t<std::is_same_v<Head, na>, TypeList<Kept...>, TypeList<Kept..., Head>>,
                 Rest...>
{
};
} // namespace _dispatcher

// One function per key; the first one stored for a key stays.
template <typename Key, typename A1 = _dispatcher::na, typename A2 = _dispatcher::na,
          typename A3 = _dispatcher::na, typename A4 = _dispatcher::na, typename A5 = _dispatcher::na>
class DispatcherImpl
{
public:
    using Function = typename _dispatcher::FunctionOf<_dispatcher::TypeList<>, A1, A2, A3, A4, A5>::Type;

    // False (and nothing changed) when the key already has a function.
    bool Add(const Key& key, const Function& function) { return functions_.emplace(key, function).second; }

    // The function of the key, null when there is none or it is empty.
    const Function* Find(const Key& key) const
    {
        const auto found = functions_.find(key);
        return found == functions_.end() || !found->second ? nullptr : &found->second;
    }

private:
    std::unordered_map<Key, Function> functions_;
};

using MessageDispatcherImpl = DispatcherImpl<unsigned int, WindowHandle, unsigned int, long>;
} // namespace _private

// Called as (window, wParam, lParam); true means handled.
using MessageDispatcher = _private::MessageDispatcherImpl::Function;

class WindowUtil
{
public:
    // ---- dispatch ----
    // The first dispatcher of a message wins; a later one is refused with an error line.
    static bool AddDispatcher(unsigned int message, MessageDispatcher dispatcher);
    // False when the message has no dispatcher, else the dispatcher's answer.
    static bool Dispatch(unsigned int message, WindowHandle window, unsigned int wParam, long lParam);
    // The class's window procedure: 0 for a handled message, else the default processing.
    static intptr_t WindowProc(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam);

    // ---- creation ----
    // Registers the SDK's window class under the name; without an icon the standard one is used.
    static bool RegisterWindowClass(Platform::IconHandle icon, const std::string& className);
    // Creates the application's main window with a client area of the rectangle's size and
    // records it as the main window.
    static WindowHandle CreateMainWindow(Platform::ModuleHandle instance, const std::string& title,
                                         const std::string& className, const WindowRect& clientRect);
    static WindowHandle CreateStyledWindow(uint32_t exStyle, void* createData, uint32_t style,
                                           const std::string& title, const std::string& className,
                                           const WindowRect& rect, Platform::ModuleHandle instance);
    // Child windows are created at (0, 0) with the adjusted size of the rectangle; place them with Move.
    static WindowHandle CreateChildWindow(const std::string& className, const std::string& title,
                                          uint32_t style, WindowHandle parent, intptr_t controlId,
                                          const WindowRect& rect, void* createData);
    static WindowHandle CreateButton(WindowHandle parent, intptr_t controlId, const std::string& text,
                                     const WindowRect& rect, uint32_t style, void* createData);
    static WindowHandle CreateEdit(WindowHandle parent, intptr_t controlId, const WindowRect& rect,
                                   uint32_t style, void* createData);

    // ---- placement ----
    static bool Show(WindowHandle window);
    // To the rectangle's left and top; the size stays.
    static bool Move(WindowHandle window, const WindowRect& rect);
    // Centres a client area of the main window's size on the primary screen.
    static bool CenterWindow(WindowHandle window);
    static bool WindowToScreen(WindowPoint& point, WindowHandle window);
    static bool ScreenToWindow(WindowPoint& point, WindowHandle window);
    static bool WindowToClient(WindowPoint& point, WindowHandle window);
    static bool ClientToWindow(WindowPoint& point, WindowHandle window);

    // ---- the main window, recorded when it is created ----
    static WindowHandle GetMainWindow();
    static WindowRect GetMainWindowRect();
    static void SetMainWindow(WindowHandle window, const WindowRect& clientRect);

    // The main window's style and extended style.
    static constexpr uint32_t kMainWindowStyle =
        0x06C80000; // clip siblings and children, caption, system menu
    static constexpr uint32_t kMainWindowExStyle = 0x00040000; // an application window
    static constexpr uint32_t kClassStyle = 0x2B;              // redraw on resize, double clicks, own DC
    static constexpr int kWindowExtraBytes = 30;

private:
    static std::shared_ptr<_private::MessageDispatcherImpl>& Registry();
};

} // namespace Tarn
