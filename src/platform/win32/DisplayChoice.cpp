// A Windows program always has its desktop to draw on; SDL's windows driver opens it.
#include "platform/window/Window.h"
#include "platform/window/WindowRecords.h"

namespace Platform
{

std::string ConfiguredDisplay()
{
    return "of this desktop";
}

namespace Detail
{

bool DisplayConfigured()
{
    return true;
}

const char* DisplayDrivers()
{
    return "windows";
}

} // namespace Detail
} // namespace Platform
