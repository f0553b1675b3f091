// The connection to an X11 display under the windows. Xlib ends the process when that connection
// breaks (the server quit or was killed); here the break becomes a flag that the event pump turns
// into the close box, so the application shuts down as it does when closed. The idle wait sleeps on
// the connection itself. Xlib is reached through the copy SDL loaded, so nothing links against it.
#include "platform/window/WindowRecords.h"

#include <SDL_syswm.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Platform
{
namespace
{

using ExitHandler = void (*)(Display*, void*);
using SetExitHandler = void (*)(Display*, ExitHandler, void*);
using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

using Pending = int (*)(Display*);
using ConnectionNumber = int (*)(Display*);

std::atomic<bool> g_lost{false};
Display* g_watched = nullptr;
Pending g_pending = nullptr;
int g_displayFd = -1;
std::atomic<int> g_wakeFd{-1}; // written by another thread to end a wait on the display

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
    const auto pending = Lookup<Pending>(xlib, "XPending");
    const auto connectionNumber = Lookup<ConnectionNumber>(xlib, "XConnectionNumber");
    if (setExitHandler && setIoErrorHandler)
    {
        g_watched = info.info.x11.display;
        setExitHandler(g_watched, OnConnectionBroken, nullptr);
        setIoErrorHandler(OnIoError);
        g_pending = pending;
        g_displayFd = pending && connectionNumber ? connectionNumber(g_watched) : -1;
    }
    dlclose(xlib); // only the reference taken here: SDL keeps the library loaded
}

void ForgetDisplayConnection()
{
    g_watched = nullptr;
    g_pending = nullptr;
    g_displayFd = -1;
    g_lost = false;
}

// SDL's own wait pumps every event source twice before it sleeps; the frame loop has just pumped.
bool WaitOnDisplay(uint32_t timeoutMs)
{
    if (g_displayFd < 0 || g_lost)
    {
        return false;
    }
    if (g_wakeFd < 0)
    {
        g_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); // kept for the process's life
        if (g_wakeFd < 0)
        {
            return false;
        }
    }
    if (g_pending(g_watched) > 0) // read already, or readable now (it flushes what we sent)
    {
        return true;
    }
    const int wakeFd = g_wakeFd;
    pollfd sources[2] = {{g_displayFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int timeout = timeoutMs > INT_MAX ? INT_MAX : static_cast<int>(timeoutMs);
    while (poll(sources, 2, timeout) < 0 && errno == EINTR)
    {
    }
    if (sources[1].revents != 0)
    {
        eventfd_t ignored = 0;
        eventfd_read(wakeFd, &ignored);
    }
    return true;
}

void WakeDisplayWait()
{
    const int wakeFd = g_wakeFd;
    if (wakeFd >= 0)
    {
        eventfd_write(wakeFd, 1);
    }
}

} // namespace Detail
} // namespace Platform
