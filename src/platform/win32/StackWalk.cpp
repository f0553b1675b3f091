// The x64 unwinder: each frame's function entry gives the unwind codes that lead to its caller; a
// function without one (a leaf) has its return address on top of the stack.
#include "platform/win32/StackWalk.h"

#include "platform/crash/StackFrames.h"

namespace Platform
{
namespace
{

// False at the end of the stack (no return address, or a stack pointer that went nowhere).
bool StepOut(CONTEXT& frame)
{
    const DWORD64 sp = frame.Rsp;
    DWORD64 imageBase = 0;
    if (PRUNTIME_FUNCTION function = ::RtlLookupFunctionEntry(frame.Rip, &imageBase, nullptr))
    {
        void* handlerData = nullptr;
        DWORD64 establisher = 0;
        ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, frame.Rip, function, &frame, &handlerData,
                           &establisher, nullptr);
    }
    else
    {
        frame.Rip = *reinterpret_cast<const DWORD64*>(frame.Rsp);
        frame.Rsp += sizeof(DWORD64);
    }
    return frame.Rip != 0 && frame.Rsp > sp;
}

} // namespace

void WalkStack(const CONTEXT& start, size_t skip, ThreadContext& context)
{
    StackRecorder recorder(skip, context);
    CONTEXT frame = start;
    if (recorder.Add(static_cast<uintptr_t>(frame.Rip)))
    {
        while (StepOut(frame) && recorder.Add(static_cast<uintptr_t>(frame.Rip)))
        {
        }
    }
    recorder.Finish();
}

} // namespace Platform
