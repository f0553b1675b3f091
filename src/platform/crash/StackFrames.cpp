// Recording a walk's frames into a context, and dropping a handler's own frames from it.
#include "platform/crash/StackFrames.h"

#include "platform/crash/Backtrace.h"

namespace Platform
{
namespace
{

// A stack deeper than this is not counted further (its outermost frames are then unknown).
constexpr size_t kMaxDepth = 1 << 22;

} // namespace

StackRecorder::StackRecorder(size_t skip, ThreadContext& context) : skip_(skip), context_(context)
{
    context.frameCount = 0;
    context.outerCount = 0;
    context.depth = 0;
    context.notKeptAddress = 0;
}

void StackRecorder::Evict(uintptr_t address)
{
    if (!evicted_)
    {
        evicted_ = true;
        context_.notKeptAddress = address;
    }
    uniform_ = uniform_ && address == context_.notKeptAddress;
}

bool StackRecorder::Add(uintptr_t address)
{
    if (skip_ > 0)
    {
        --skip_;
        return true;
    }
    ThreadContext& context = context_;
    if (context.frameCount < MAX_FRAMES)
    {
        context.frames[context.frameCount++] = address;
    }
    else
    {
        uintptr_t& slot = context.outerFrames[(context.depth - MAX_FRAMES) % MAX_OUTER_FRAMES];
        if (context.depth >= MAX_FRAMES + MAX_OUTER_FRAMES)
        {
            Evict(slot);
        }
        slot = address;
    }
    return ++context.depth < kMaxDepth;
}

// The outer frames were kept in a ring: put the innermost of them first.
void StackRecorder::Finish()
{
    ThreadContext& context = context_;
    if (!uniform_)
    {
        context.notKeptAddress = 0;
    }
    const size_t beyond = context.depth > MAX_FRAMES ? context.depth - MAX_FRAMES : 0;
    context.outerCount = beyond < MAX_OUTER_FRAMES ? beyond : MAX_OUTER_FRAMES;
    if (beyond <= MAX_OUTER_FRAMES)
    {
        return;
    }
    uintptr_t ordered[MAX_OUTER_FRAMES];
    for (size_t i = 0; i < MAX_OUTER_FRAMES; ++i)
    {
        ordered[i] = context.outerFrames[(beyond + i) % MAX_OUTER_FRAMES];
    }
    for (size_t i = 0; i < MAX_OUTER_FRAMES; ++i)
    {
        context.outerFrames[i] = ordered[i];
    }
}

size_t TrimFramesTo(uintptr_t pc, uintptr_t* frames, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (frames[i] == pc)
        {
            for (size_t j = i; j < count; ++j)
            {
                frames[j - i] = frames[j];
            }
            return count - i;
        }
    }
    return count;
}

void TrimStackTo(uintptr_t pc, ThreadContext& context)
{
    const size_t before = context.frameCount;
    context.frameCount = TrimFramesTo(pc, context.frames, context.frameCount);
    context.depth -= before - context.frameCount;
}

} // namespace Platform
