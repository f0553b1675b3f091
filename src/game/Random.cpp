// The game's linear congruential generator, seeded during static initialisation.
#include "game/Random.h"

#include "core/EnvironmentManager.h"
#include "core/StandardRandom.h"

#include <cstdlib>

namespace OV
{
namespace
{

uint32_t& State()
{
    static uint32_t state = Tarn::EnvironmentManager::StartSeed();
    return state;
}

// Seeded before the entry point runs, as the standard generator's users would expect.
[[maybe_unused]] const bool g_seededAtStart = (State(), true);

} // namespace

int32_t Random::Next()
{
    uint32_t& state = State();
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

void Random::Reseed()
{
    State() = Tarn::EnvironmentManager::StartSeed();
}

uint32_t Random::GetState()
{
    return State();
}

void Random::SetState(uint32_t state)
{
    State() = state;
}

int32_t RandomRange(int32_t min, int32_t max)
{
    if (max == min)
    {
        return min;
    }
    // Counted from min towards max, so a reversed range (a table written the wrong way round)
    // also stays between its bounds, from min down to max + 1. In 64 bits the span of any two
    // 32-bit bounds fits, and the result, strictly between them or at min, fits 32 bits again.
    const int64_t span = int64_t(max) - int64_t(min);
    const int64_t offset = Random::Next() % (span < 0 ? -span : span);
    return static_cast<int32_t>(span < 0 ? min - offset : min + offset);
}

int RandomRowKey(size_t rowCount)
{
    if (rowCount == 0)
    {
        return 0;
    }
    return static_cast<int>(static_cast<unsigned>(Tarn::StandardRandom()) % static_cast<unsigned>(rowCount) +
                            1);
}

void UseFixedSeed(uint32_t seed)
{
    Tarn::EnvironmentManager::SetFixedSeed(seed);
    Random::Reseed();
}

} // namespace OV
