// Memory hints for large buffers.
#include "platform/system/System.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace Platform
{

void PrepareForWriting(void* buffer, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    // Below a few pages the faults cost less than the call.
    constexpr size_t SMALLEST = 64 * 1024;
    if (buffer == nullptr || bytes < SMALLEST)
    {
        return;
    }
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(buffer) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(page - 1);
    if (end > begin)
    {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
#else
    (void)buffer;
    (void)bytes;
#endif
}

} // namespace Platform
