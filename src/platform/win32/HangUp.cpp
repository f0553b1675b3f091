// The console window closing (CTRL_CLOSE_EVENT), noted for the event pump as SIGHUP is on POSIX.
// Only a program attached to a console gets it.
#include "platform/window/WindowRecords.h"

#include <windows.h>

#include <atomic>

namespace Platform
{
namespace
{

std::atomic<bool> g_hangUp{false};
bool g_hangUpHandled = false;

// Runs on a thread of its own. Returning would let the system end the process at once: the handler
// waits instead, while the program shuts down through its close box and ends itself (the system
// ends it anyway some seconds after the close).
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (event != CTRL_CLOSE_EVENT)
    {
        return FALSE; // Ctrl+C and the rest go to the handlers before this one
    }
    g_hangUp = true;
    Detail::WakeSdlWait();
    Sleep(INFINITE);
    return TRUE;
}

} // namespace

namespace Detail
{

void HandleHangUp()
{
    if (g_hangUpHandled || GetConsoleWindow() == nullptr)
    {
        return;
    }
    g_hangUpHandled = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}

void StopHandlingHangUp()
{
    if (g_hangUpHandled)
    {
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        g_hangUpHandled = false;
    }
}

bool TakeHangUp()
{
    return g_hangUp.exchange(false);
}

} // namespace Detail
} // namespace Platform
