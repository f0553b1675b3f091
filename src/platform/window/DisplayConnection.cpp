// The connection to an X11 display under the windows. Xlib ends the process when that connection
// breaks (the server quit or was killed); here the break becomes a flag that the event pump turns
// into the close box, so the application shuts down as it does when closed. Xlib is reached
// through the copy SDL loaded, so nothing links against it.
#include "platform/window/WindowRecords.h"

#include <SDL_syswm.h>

#include <atomic>
#include <dlfcn.h>

namespace Platform
{
namespace
{

using ExitHandler = void (*)(Display*, void*);
using SetExitHandler = void (*)(Display*, ExitHandler, void*);
using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

std::atomic<bool> g_lost{false};
Display* g_watched = nullptr;

// Xlib would exit after this; returning lets the program go on with a display that answers nothing.
void OnConnectionBroken(Display*, void*)
{
    g_lost = true;
}

// Xlib's own handler prints a few lines on every break; the application logs the loss itself.
int OnIoError(Display*)
{
    return 0;
}

template <typename Function> Function Lookup(void* library, const char* name)
{
    return reinterpret_cast<Function>(dlsym(library, name));
}

} // namespace

bool DisplayConnectionLost()
{
    return g_lost;
}

namespace Detail
{

void WatchDisplayConnection(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == g_watched)
    {
        return;
    }
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib)
    {
        return;
    }
    const auto setExitHandler = Lookup<SetExitHandler>(xlib, "XSetIOErrorExitHandler"); // libX11 1.7 on
    const auto setIoErrorHandler = Lookup<SetIoErrorHandler>(xlib, "XSetIOErrorHandler");
    if (setExitHandler && setIoErrorHandler)
    {
        g_watched = info.info.x11.display;
        setExitHandler(g_watched, OnConnectionBroken, nullptr);
        setIoErrorHandler(OnIoError);
    }
    dlclose(xlib); // only the reference taken here: SDL keeps the library loaded
}

void ForgetDisplayConnection()
{
    g_watched = nullptr;
    g_lost = false;
}

} // namespace Detail
} // namespace Platform
