// The process-wide key-down set: one bit per virtual-key code, kept by the key-message dispatchers
// and tested by the modes every frame.
#pragma once

#include <bitset>

namespace Tarn
{

class KeyState
{
public:
    static constexpr unsigned kKeyCount = 256;

    // Codes outside 0 to 255 are ignored (and read as up).
    static void SetDown(unsigned code);
    static void SetUp(unsigned code);
    static bool IsDown(unsigned code);
    static void Reset();

private:
    static std::bitset<kKeyCount>& Bits();
};

} // namespace Tarn
