// Who may hand the reserve thread a task, and how a task runs there, the same on every host; each
// host gives the thread and carries the requests to it (HostThreads.h).
#include "platform/crash/ReserveThread.h"

#include "platform/crash/HostThreads.h"

#include <atomic>

namespace Platform
{
namespace
{

thread_local bool t_isReserve = false;
std::atomic<bool> g_started{false};
std::atomic<bool> g_running{false};

} // namespace

void Detail::BecomeReserveThread()
{
    t_isReserve = true;
}

void Detail::RunReserveRequest(ReserveRequest& request)
{
    request.task(request.argument);
    request.done.store(true);
}

bool StartReserveThread()
{
    if (g_started.exchange(true))
    {
        return g_running.load();
    }
    const bool started = Detail::StartReserveHostThread();
    g_running.store(started);
    return started;
}

bool RunOnReserveThread(void (*task)(void*), void* argument)
{
    if (!g_running.load() || t_isReserve)
    {
        return false;
    }
    Detail::ReserveRequest request;
    request.task = task;
    request.argument = argument;
    return Detail::RunOnHostReserveThread(request);
}

} // namespace Platform
