// glibc's malloc_stats prints through stderr while it holds every arena's lock: a stream whose
// write faults makes the fault happen there.
#include "platform/crash/AllocatorFault.h"

#include <cstdio>
#include <malloc.h>

namespace Platform
{
namespace
{

volatile int* volatile g_nowhere = nullptr;
std::FILE* g_standardError = nullptr;

ssize_t FaultingWrite(void*, const char*, size_t)
{
    stderr = g_standardError; // for whatever runs after the fault
    *g_nowhere = 1;
    return 0;
}

} // namespace

void FaultInsideAllocator()
{
    static const cookie_io_functions_t kFaulting{nullptr, &FaultingWrite, nullptr, nullptr};
    std::FILE* faulting = fopencookie(nullptr, "w", kFaulting);
    if (!faulting)
    {
        return;
    }
    std::setvbuf(faulting, nullptr, _IONBF, 0); // every print writes at once, inside the lock
    g_standardError = stderr;
    stderr = faulting;
    malloc_stats();
    stderr = g_standardError;
}

} // namespace Platform
