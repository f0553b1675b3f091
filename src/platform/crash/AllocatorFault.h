// A fault raised while the C library's allocator holds its lock: what a crash report must survive
// when the faulting code was inside malloc. For the fault-injection commands and their tests.
#pragma once

namespace Platform
{

// Writes through a null pointer from inside the allocator's locked section. Returns without a
// fault only when the host gives no way into that section.
void FaultInsideAllocator();

} // namespace Platform
