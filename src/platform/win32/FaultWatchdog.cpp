// The watchdog thread waits on an event with the time left as its time-out; arming sets the event
// so that it takes the new deadline. It reads the real tick count: an installed manual clock does
// not move while a report hangs. A thread of the system's, not of the runtime: starting and
// running it allocates nothing of the runtime's heap.
#include "platform/crash/HostThreads.h"

#include <cstdint>
#include <windows.h>

namespace Platform
{
namespace
{

constexpr SIZE_T kWatchdogStack = 64 * 1024;

HANDLE g_wake = nullptr;

void WriteAll(HANDLE file, const char* text, size_t size)
{
    while (file && file != INVALID_HANDLE_VALUE && size > 0)
    {
        DWORD written = 0;
        if (!::WriteFile(file, text, static_cast<DWORD>(size), &written, nullptr) || written == 0)
        {
            return;
        }
        text += written;
        size -= written;
    }
}

DWORD WINAPI Watch(void*)
{
    Detail::WatchFaultReports();
}

} // namespace

namespace Detail
{

bool MakeWatchdogWake()
{
    g_wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return g_wake != nullptr;
}

bool StartWatchdogThread()
{
    const HANDLE thread =
        ::CreateThread(nullptr, kWatchdogStack, &Watch, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread)
    {
        return false;
    }
    ::CloseHandle(thread);
    return true;
}

int64_t WatchdogClockMs()
{
    return static_cast<int64_t>(::GetTickCount64());
}

void WakeWatchdog()
{
    ::SetEvent(g_wake);
}

void AwaitWatchdogWake(int timeoutMs)
{
    ::WaitForSingleObject(g_wake, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
}

void WriteToReport(int report, const char* text, size_t size)
{
    WriteAll(reinterpret_cast<HANDLE>(static_cast<intptr_t>(report)), text, size);
}

void WriteToStandardError(const char* text, size_t size)
{
    WriteAll(::GetStdHandle(STD_ERROR_HANDLE), text, size);
}

} // namespace Detail
} // namespace Platform
