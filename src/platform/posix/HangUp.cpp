// SIGHUP, the terminal closing, noted for the event pump. Not when SIGHUP is ignored (nohup).
#include "platform/window/WindowRecords.h"

#include <csignal>

namespace Platform
{
namespace
{

volatile std::sig_atomic_t g_hangUp = 0;
struct sigaction g_previousHangUp = {};
bool g_hangUpHandled = false;

void OnHangUp(int)
{
    g_hangUp = 1;
}

} // namespace

namespace Detail
{

void HandleHangUp()
{
    struct sigaction previous = {};
    if (sigaction(SIGHUP, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL)
    {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = OnHangUp;
    sigemptyset(&action.sa_mask);
    g_hangUpHandled = sigaction(SIGHUP, &action, &g_previousHangUp) == 0;
}

void StopHandlingHangUp()
{
    if (g_hangUpHandled)
    {
        sigaction(SIGHUP, &g_previousHangUp, nullptr);
        g_hangUpHandled = false;
    }
}

bool TakeHangUp()
{
    if (!g_hangUp)
    {
        return false;
    }
    g_hangUp = 0;
    return true;
}

} // namespace Detail
} // namespace Platform
