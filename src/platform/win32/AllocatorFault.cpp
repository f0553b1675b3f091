// The C runtime's heap locked as its allocator locks it, and a null write while it is held.
#include "platform/crash/AllocatorFault.h"

#include <malloc.h>
#include <windows.h>

namespace Platform
{
namespace
{

volatile int* volatile g_nowhere = nullptr;

} // namespace

void FaultInsideAllocator()
{
    const auto heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    if (!heap || !::HeapLock(heap))
    {
        return;
    }
    *g_nowhere = 1;
    ::HeapUnlock(heap);
}

} // namespace Platform
