// Memory hints for large buffers.
#include "platform/system/System.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace Platform
{

namespace
{

// Memory that the allocator hands out again is mostly in place already: asking for it once more
// walks its pages for nothing.
bool EndsAreInPlace(uintptr_t begin, uintptr_t end, uintptr_t page)
{
    unsigned char first = 0;
    unsigned char last = 0;
    return mincore(reinterpret_cast<void*>(begin), page, &first) == 0 && (first & 1) != 0 &&
           mincore(reinterpret_cast<void*>(end - page), page, &last) == 0 && (last & 1) != 0;
}

} // namespace

void PrepareForWriting(void* buffer, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    // Below a few pages the faults cost less than the call.
    constexpr size_t SMALLEST = 64 * 1024;
    if (buffer == nullptr || bytes < SMALLEST)
    {
        return;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(buffer);
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (start + page - 1) & ~(page - 1);
    const uintptr_t end = (start + bytes) & ~(page - 1);
    if (end <= begin || EndsAreInPlace(begin, end, page))
    {
        return;
    }
    // Whole large pages inside the range are asked for as such first: a fresh page costs most
    // where the system is itself virtual, and one large page replaces 512 small ones.
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t LARGE = LARGE_PAGE_SIZE;
    const uintptr_t largeBegin = (start + LARGE - 1) & ~(LARGE - 1);
    const uintptr_t largeEnd = (start + bytes) & ~(LARGE - 1);
    if (largeEnd > largeBegin)
    {
        madvise(reinterpret_cast<void*>(largeBegin), largeEnd - largeBegin, MADV_HUGEPAGE);
    }
#endif
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)buffer;
    (void)bytes;
#endif
}

} // namespace Platform
