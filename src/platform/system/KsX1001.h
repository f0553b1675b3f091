// Inside the platform layer only: the Korean character set KS X 1001 as EUC-KR pairs (lead and
// trail 0xA1-0xFE), read once from the host's code page 949, which holds all of it.
#pragma once

#include <cstdint>

namespace Platform::Detail
{

// The character of a pair; 0 when the set has none there.
char16_t KsCharacter(unsigned char lead, unsigned char trail);
// The pair of a character as lead << 8 | trail; 0 when the set does not hold it.
uint16_t KsCode(char16_t c);

} // namespace Platform::Detail
