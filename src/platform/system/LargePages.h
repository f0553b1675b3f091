// Memory for large buffers that are filled soon after they are made (the log writer's queue):
// aligned to the system's large page and marked for large pages where the system offers them, so
// that filling it costs one page fault per large page rather than one per small page.
#pragma once

#include <cstddef>

namespace Platform
{

// The size that AllocateLargePages rounds up to and aligns to.
constexpr size_t LARGE_PAGE_BYTES = size_t{2} << 20;

// Null when the memory cannot be had. The pages are not touched here. Less than a large page is
// ordinary memory.
void* AllocateLargePages(size_t bytes);
// Frees what AllocateLargePages returned (null is ignored).
void FreeLargePages(void* memory);

} // namespace Platform
