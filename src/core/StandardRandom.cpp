// The standard pseudo-random generator: one linear congruential state for the process.
#include "core/StandardRandom.h"

#include <atomic>

namespace Tarn
{
namespace
{

std::atomic<uint32_t> g_state{1};

uint32_t Step(uint32_t state)
{
    return state * 214013u + 2531011u;
}

} // namespace

void SeedStandardRandom(uint32_t seed)
{
    g_state.store(seed, std::memory_order_relaxed);
}

int StandardRandom()
{
    uint32_t state = g_state.load(std::memory_order_relaxed);
    while (!g_state.compare_exchange_weak(state, Step(state), std::memory_order_relaxed))
    {
    }
    return static_cast<int>((Step(state) >> 16) & STANDARD_RANDOM_MAX);
}

} // namespace Tarn
