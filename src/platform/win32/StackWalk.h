// Walking a thread's stack from a CONTEXT through the unwind tables of its modules, without
// allocation: from a fault's own context, or from the caller's.
#pragma once

#include "platform/crash/Exceptions.h"

#include <cstddef>
#include <windows.h>

namespace Platform
{

// The frames from `start` outwards into the context, the first `skip` of them not recorded.
void WalkStack(const CONTEXT& start, size_t skip, ThreadContext& context);

} // namespace Platform
