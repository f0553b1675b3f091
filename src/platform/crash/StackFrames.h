// How a walk of the stack fills a context's frames, whichever way the host walks: the innermost
// frames, a ring of the outermost ones, the depth, and the address of the frames not kept when
// they were all one (a recursion). No allocation.
#pragma once

#include "platform/crash/Exceptions.h"

#include <cstddef>
#include <cstdint>

namespace Platform
{

class StackRecorder
{
public:
    // Clears the context's frames; the first `skip` frames given are not recorded.
    StackRecorder(size_t skip, ThreadContext& context);
    // False once the stack is deeper than is counted: the walk stops there.
    bool Add(uintptr_t address);
    // Puts the outer frames in order; call once the walk has ended.
    void Finish();

private:
    void Evict(uintptr_t address);

    size_t skip_;
    ThreadContext& context_;
    bool evicted_ = false; // a frame has left the ring of outer frames
    bool uniform_ = true;  // and every such frame had the same address
};

} // namespace Platform
