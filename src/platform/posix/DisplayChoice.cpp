// The display a POSIX host names in its environment: X11's DISPLAY, Wayland's WAYLAND_DISPLAY.
#include "platform/window/Window.h"
#include "platform/window/WindowRecords.h"

#include <cstdlib>

namespace Platform
{
namespace
{

bool EnvironmentSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

std::string ConfiguredDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    {
        if (EnvironmentSet(name))
        {
            return std::getenv(name);
        }
    }
    return {};
}

namespace Detail
{

bool DisplayConfigured()
{
    return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

const char* DisplayDrivers()
{
    const bool x11 = EnvironmentSet("DISPLAY");
    const bool wayland = EnvironmentSet("WAYLAND_DISPLAY");
    return x11 && wayland ? "x11,wayland" : wayland ? "wayland" : "x11";
}

} // namespace Detail
} // namespace Platform
