// Large-page memory over the C runtime's aligned allocation: Windows gives large pages only to a
// process holding the lock-memory privilege, which a game's user does not have.
#include "platform/system/LargePages.h"

#include <malloc.h>

namespace Platform
{

// Every block, small ones too, comes from _aligned_malloc, so that FreeLargePages frees each the
// one way (_aligned_free does not take what malloc gave).
void* AllocateLargePages(size_t bytes)
{
    if (bytes < LARGE_PAGE_BYTES)
    {
        return _aligned_malloc(bytes == 0 ? 1 : bytes, alignof(std::max_align_t));
    }
    const size_t rounded = (bytes + LARGE_PAGE_BYTES - 1) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES;
    return _aligned_malloc(rounded, LARGE_PAGE_BYTES);
}

void FreeLargePages(void* memory)
{
    _aligned_free(memory);
}

} // namespace Platform
