// Another X11 client for the window tests, through the Xlib that SDL loaded (nothing links it).
#include "support/Host.h"

#include <cstring>
#include <dlfcn.h>

#include <X11/Xlib.h>

namespace TestHost
{

// The Xlib functions in use, held as pointers because the program is not linked against Xlib. They
// stay null when the library or a name is not found.
struct OtherDisplayClient::Library
{
    void* xlib = nullptr;
    Display* (*open)(const char*) = nullptr;
    int (*close)(Display*) = nullptr;
    Status (*queryTree)(Display*, ::Window, ::Window*, ::Window*, ::Window**, unsigned*) = nullptr;
    Status (*fetchName)(Display*, ::Window, char**) = nullptr;
    int (*free)(void*) = nullptr;
    Status (*send)(Display*, ::Window, int, long, XEvent*) = nullptr;

    template <typename Function> void Find(Function& function, const char* name)
    {
        // The target type comes from the field passed in, so the field's declaration must match
        // the real signature of the Xlib function.
        function = reinterpret_cast<Function>(dlsym(xlib, name));
    }

    ::Window Titled(Display* display, const char* title)
    {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        // Lists the direct children of the root window only; a window nested deeper is not found.
        if (!queryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return 0;
        ::Window found = 0;
        for (unsigned i = 0; i < count && found == 0; ++i)
        {
            char* name = nullptr;
            // A window without a title gives no name and is passed over. A name that is returned
            // was allocated by Xlib and must go back through XFree, as must the list of children.
            if (fetchName(display, children[i], &name) && name)
            {
                found = std::strcmp(name, title) == 0 ? children[i] : 0;
                free(name);
            }
        }
        if (children)
            free(children);
        return found;
    }
};

OtherDisplayClient::OtherDisplayClient() : library_(std::make_unique<Library>())
{
    Library& x = *library_;
    // RTLD_NOLOAD yields a handle only if the library is already in the process. The handle counts
    // as a reference, which the destructor gives back.
    x.xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x.xlib)
        return;
    x.Find(x.open, "XOpenDisplay");
    x.Find(x.close, "XCloseDisplay");
    x.Find(x.queryTree, "XQueryTree");
    x.Find(x.fetchName, "XFetchName");
    x.Find(x.free, "XFree");
    x.Find(x.send, "XSendEvent");
}

// Defined here, where Library is complete, as unique_ptr needs that to delete it.
OtherDisplayClient::~OtherDisplayClient()
{
    if (library_->xlib)
        dlclose(library_->xlib);
}

bool OtherDisplayClient::Usable() const
{
    const Library& x = *library_;
    return x.open && x.close && x.queryTree && x.fetchName && x.free && x.send;
}

bool OtherDisplayClient::SendTo(const char* title)
{
    // The pointers are called unchecked, so Usable() must have returned true before.
    Library& x = *library_;
    Display* display = x.open(nullptr);
    if (!display)
        return false;
    const ::Window target = x.Titled(display, title);
    bool sent = false;
    if (target != 0)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = 1; // an atom the window does not know
        event.xclient.format = 32;
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        sent = x.send(display, target, False, NoEventMask, &event) != 0;
    }
    x.close(display); // flushes
    return sent;
}

} // namespace TestHost
