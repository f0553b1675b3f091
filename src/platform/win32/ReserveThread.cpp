// One request at a time travels through a slot: a caller takes the slot, wakes the thread with an
// event and waits on its request's done flag with short sleeps, which a fault handler may do. A
// thread of the system's: started before any fault, it needs nothing of the runtime afterwards.
//
// Unlike glibc's allocator, the C runtime's heap has one lock for every thread: after a fault
// inside it, the reserve thread's own allocations wait as the faulting thread's would, and the
// watchdog ends the process once the report's other sections are written.
#include "platform/crash/ReserveThread.h"

#include <atomic>
#include <windows.h>

namespace Platform
{
namespace
{

struct Request
{
    void (*task)(void*) = nullptr;
    void* argument = nullptr;
    std::atomic<bool> done{false};
};

thread_local bool t_isReserve = false;
std::atomic<bool> g_started{false};
std::atomic<bool> g_running{false};
std::atomic<bool> g_slotTaken{false};
std::atomic<Request*> g_request{nullptr};
HANDLE g_wake = nullptr;

DWORD WINAPI Serve(void*)
{
    t_isReserve = true;
    for (;;)
    {
        ::WaitForSingleObject(g_wake, INFINITE);
        if (Request* request = g_request.exchange(nullptr))
        {
            request->task(request->argument);
            request->done.store(true);
        }
    }
}

} // namespace

bool StartReserveThread()
{
    if (g_started.exchange(true))
    {
        return g_running.load();
    }
    g_wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const HANDLE thread = g_wake ? ::CreateThread(nullptr, 0, &Serve, nullptr, 0, nullptr) : nullptr;
    if (thread)
    {
        ::CloseHandle(thread);
    }
    g_running.store(thread != nullptr);
    return thread != nullptr;
}

bool RunOnReserveThread(void (*task)(void*), void* argument)
{
    if (!g_running.load() || t_isReserve)
    {
        return false;
    }
    while (g_slotTaken.exchange(true))
    {
        ::Sleep(1);
    }
    Request request;
    request.task = task;
    request.argument = argument;
    g_request.store(&request);
    ::SetEvent(g_wake);
    while (!request.done.load())
    {
        ::Sleep(1);
    }
    g_slotTaken.store(false);
    return true;
}

} // namespace Platform
