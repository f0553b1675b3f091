// Faults caused on purpose, for the replay tool's fault commands and the crash tests. Each one
// really faults (no exception is thrown by hand), so the whole crash path runs.
#pragma once

namespace Tarn
{

// Real faults on purpose, for the crash tests and the replay tool's fault commands.
void CauseNullDereference();
void CauseStackOverflow();
void CauseDivideByZero();
// Calls a pure virtual function through an object under construction.
void CausePureCall();
// Frees a block twice: the allocator finds it out while it holds its lock and aborts.
void CauseDoubleFree();
// Faults while the allocator holds its lock (the allocator's statistics go to a stream whose
// writing faults), as heap corruption makes it fault inside malloc.
void CauseFaultInsideAllocator();

} // namespace Tarn
