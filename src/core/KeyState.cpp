// The key-down set.
#include "core/KeyState.h"

namespace Tarn
{

// The set is a function-local static, built on first use, and the methods below share it. They
// check the code first, because bitset's set, reset and test throw when it is out of range.
std::bitset<KeyState::kKeyCount>& KeyState::Bits()
{
    static std::bitset<kKeyCount> bits;
    return bits;
}

void KeyState::SetDown(unsigned code)
{
    if (code < kKeyCount)
    {
        Bits().set(code);
    }
}

void KeyState::SetUp(unsigned code)
{
    if (code < kKeyCount)
    {
        Bits().reset(code);
    }
}

bool KeyState::IsDown(unsigned code)
{
    return code < kKeyCount && Bits().test(code);
}

void KeyState::Reset()
{
    Bits().reset();
}

} // namespace Tarn
