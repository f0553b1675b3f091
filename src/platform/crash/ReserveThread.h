// A thread started before any fault, for the work a faulting thread cannot do itself: after a
// stack overflow it has no stack left, and starting a thread then would allocate; after a fault
// inside the allocator, its own allocations would wait for ever on the lock it holds, while the
// reserve thread allocates from an arena of its own.
#pragma once

namespace Platform
{

// Starts the thread (default stack size); later calls do nothing. False when it could not start.
bool StartReserveThread();

// Runs the task on the reserve thread and waits until it has returned; tasks of several callers
// run one after the other. False (and nothing run) when the thread was never started or the
// caller is the reserve thread itself.
// Async-signal-safe on the calling side.
bool RunOnReserveThread(void (*task)(void* argument), void* argument);

} // namespace Platform
