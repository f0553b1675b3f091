// The faults are kept out of the optimiser's sight (volatile values, no inlining), so that each
// one happens at run time as written.
#include "core/FaultInjection.h"

#include "platform/Compiler.h"
#include "platform/crash/AllocatorFault.h"

#include <cstddef>
#include <cstdlib>

namespace Tarn
{
namespace
{

volatile int* volatile g_nowhere = nullptr;
volatile int g_one = 1;
volatile int g_zero = 0;
// Deep enough to exhaust any stack; the bound only keeps the recursion from looking endless.
volatile size_t g_depthLimit = static_cast<size_t>(-1);
volatile size_t g_reached = 0;

TARN_NOINLINE size_t Descend(size_t depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth >= g_depthLimit)
    {
        return depth;
    }
    return Descend(depth + 1) + static_cast<size_t>(frame[0]);
}

// Larger than the allocator's per-thread caches hold, so that freeing it takes the arena's lock.
constexpr size_t kUncachedBlock = 4096;

} // namespace

// Outside the unnamed namespace: the optimiser must not know every class of the hierarchy.
class FaultPureBase
{
public:
    TARN_NOINLINE FaultPureBase() { CallThroughBase(this); }
    virtual ~FaultPureBase() = default;
    virtual void Act() = 0;

private:
    // While FaultPureBase is being built its dispatch table is FaultPureBase's own, whose Act slot holds
    // the runtime's pure-call function. The pointer is hidden from the optimiser, which would
    // otherwise drop a call it can tell is a pure call.
    TARN_NOINLINE static void CallThroughBase(FaultPureBase* self)
    {
        TARN_HIDE_FROM_OPTIMIZER(self);
        self->Act();
    }
};

class FaultPureDerived final : public FaultPureBase
{
public:
    void Act() override {}
};

void CauseNullDereference()
{
    *g_nowhere = 1;
}

void CauseStackOverflow()
{
    g_reached = Descend(0); // kept as a call (not a jump), so that reports show where it began
}

void CauseDivideByZero()
{
    volatile int quotient = g_one / g_zero;
    (void)quotient;
}

void CausePureCall()
{
    FaultPureBase* volatile object = new FaultPureDerived;
    delete object;
}

void CauseDoubleFree()
{
    void* volatile block = std::malloc(kUncachedBlock);
    void* volatile neighbour = std::malloc(kUncachedBlock); // keeps the block off the heap's top
    std::free(block);
    std::free(block);
    std::free(neighbour);
}

void CauseFaultInsideAllocator()
{
    Platform::FaultInsideAllocator();
}

} // namespace Tarn
