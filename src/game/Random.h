// The game's own pseudo-random generator for character stats, separate from the standard `rand`
// that picks table rows. Both are seeded from EnvironmentManager::StartSeed, the one seed source.
#pragma once

#include <cstddef>
#include <cstdint>

namespace OV
{

class Random
{
public:
    // The next output, 0 to 32767.
    static int32_t Next();
    // Starts the sequence again from StartSeed (calendar seconds, or the fixed seed when one is set).
    static void Reseed();
    static uint32_t GetState();
    static void SetState(uint32_t state);
};

// min + (output modulo (max - min)): the maximum itself is never produced. A reversed range counts
// down from min (max + 1 to min). Equal bounds give min and consume no output.
int32_t RandomRange(int32_t min, int32_t max);

// A row key of a table keyed 1 to rowCount, from the standard generator; 0 (and no output taken)
// for an empty table.
int RandomRowKey(size_t rowCount);

// Fixes the seed of both generators (tests, the replay tool): the standard generator takes it when
// the application starts, the game's own generator at once.
void UseFixedSeed(uint32_t seed);

} // namespace OV
