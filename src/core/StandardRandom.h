// The standard pseudo-random generator the game draws table rows from (srand/rand), computed as
// the system's first host's C runtime computes it, so that a seed draws the same rows on every
// host: glibc's rand and the Windows runtime's give different sequences for the same seed.
#pragma once

#include <cstdint>

namespace Tarn
{

constexpr int STANDARD_RANDOM_MAX = 0x7FFF;

// Restarts the sequence (srand).
void SeedStandardRandom(uint32_t seed);
// The next value, 0 to STANDARD_RANDOM_MAX (rand): state = state * 214013 + 2531011 (mod 2^32),
// value = (state >> 16) & 0x7FFF. One sequence for the whole process.
int StandardRandom();

} // namespace Tarn
