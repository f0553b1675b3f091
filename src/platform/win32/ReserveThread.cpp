// One request at a time travels through a slot: a caller takes the slot, wakes the thread with an
// event and waits on its request's done flag with short sleeps, which a fault handler may do. A
// thread of the system's: started before any fault, it needs nothing of the runtime afterwards.
//
// Unlike glibc's allocator, the C runtime's heap has one lock for every thread: after a fault
// inside it, the reserve thread's own allocations wait as the faulting thread's would, and the
// watchdog ends the process once the report's other sections are written.
#include "platform/crash/HostThreads.h"

#include <atomic>
#include <windows.h>

namespace Platform
{
namespace
{

using Detail::ReserveRequest;

std::atomic<bool> g_slotTaken{false};
std::atomic<ReserveRequest*> g_request{nullptr};
HANDLE g_wake = nullptr;

DWORD WINAPI Serve(void*)
{
    Detail::BecomeReserveThread();
    for (;;)
    {
        ::WaitForSingleObject(g_wake, INFINITE);
        if (ReserveRequest* request = g_request.exchange(nullptr))
        {
            Detail::RunReserveRequest(*request);
        }
    }
}

} // namespace

namespace Detail
{

bool StartReserveHostThread()
{
    g_wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const HANDLE thread = g_wake ? ::CreateThread(nullptr, 0, &Serve, nullptr, 0, nullptr) : nullptr;
    if (thread)
    {
        ::CloseHandle(thread);
    }
    return thread != nullptr;
}

bool RunOnHostReserveThread(ReserveRequest& request)
{
    while (g_slotTaken.exchange(true))
    {
        ::Sleep(1);
    }
    g_request.store(&request);
    ::SetEvent(g_wake);
    while (!request.done.load())
    {
        ::Sleep(1);
    }
    g_slotTaken.store(false);
    return true;
}

} // namespace Detail
} // namespace Platform
