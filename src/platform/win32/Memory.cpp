// Memory hints for large buffers: none that Windows offers helps here.
#include "platform/system/System.h"

namespace Platform
{

// Windows commits a heap block's pages when it hands the block out, and gives no call that puts a
// fresh page in place before its first write (PrefetchVirtualMemory reads in pages that were paged
// out, not new ones): the writes take their faults as they come.
void PrepareForWriting(void* buffer, size_t bytes)
{
    (void)buffer;
    (void)bytes;
}

} // namespace Platform
