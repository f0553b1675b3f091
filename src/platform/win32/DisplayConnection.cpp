// The display watch of the window layer: Windows has no display connection apart from the window
// system, whose every change comes as an SDL event, so there is nothing to watch or wait on.
#include "platform/window/WindowRecords.h"

namespace Platform
{

bool DisplayConnectionLost()
{
    return false;
}

namespace Detail
{

void WatchDisplayConnection(SDL_Window*) {}

void ForgetDisplayConnection() {}

// No such display: the caller waits in SDL.
bool WaitOnDisplay(uint32_t)
{
    return false;
}

void WakeDisplayWait() {}

} // namespace Detail
} // namespace Platform
