// Large-page memory over aligned_alloc and madvise (transparent huge pages, where enabled).
#include "platform/system/LargePages.h"

#include <cstdlib>
#include <sys/mman.h>

namespace Platform
{

void* AllocateLargePages(size_t bytes)
{
    if (bytes < LARGE_PAGE_BYTES)
    {
        return std::malloc(bytes);
    }
    const size_t rounded = (bytes + LARGE_PAGE_BYTES - 1) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES;
    void* memory = std::aligned_alloc(LARGE_PAGE_BYTES, rounded);
    if (memory != nullptr)
    {
        // Only advice: where large pages are off or refused the memory works with small ones.
        ::madvise(memory, rounded, MADV_HUGEPAGE);
    }
    return memory;
}

void FreeLargePages(void* memory)
{
    std::free(memory);
}

} // namespace Platform
