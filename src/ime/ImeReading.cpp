// Reading string and reading orientation.
#include "ime/ImeReading.h"

#include <algorithm>
#include <vector>

namespace
{

// Uses the same packing as the upper half of imeId, so versions compare as plain numbers: 5.1 is
// 0x05010000 and lies below 5.2, 0x05020000.
constexpr uint32_t MakeImeVersion(uint32_t major, uint32_t minor)
{
    return major << 24 | minor << 16;
}

void ReadThroughReadingFunction(ImeState& state, Platform::InputContextHandle context)
{
    int errorIndex = 0;
    bool vertical = false;
    uint32_t maxLength = 0;
    // The first call passes no buffer and asks only for the length. The second fills a buffer of
    // that size.
    const uint32_t length = state.getReadingString(context, 0, nullptr, &errorIndex, &vertical, &maxLength);
    state.reading.clear();
    if (length > 0)
    {
        std::vector<char16_t> buffer(length);
        const uint32_t got =
            state.getReadingString(context, length, buffer.data(), &errorIndex, &vertical, &maxLength);
        // The length may differ between the two calls. The smaller value keeps the copy inside the
        // buffer.
        state.reading.assign(buffer.data(), std::min(got, length));
    }
    state.verticalReading = vertical;
}

} // namespace

void RefreshReadingString(ImeState& state, Platform::WindowHandle window)
{
    const Platform::InputContextHandle context = Platform::GetInputContext(window);
    // Without an identified legacy IME or a context there is no reading to show. The orientation
    // keeps its last value.
    if (state.imeId == 0 || !context)
    {
        state.reading.clear();
        return;
    }
    if (state.getReadingString)
    {
        ReadThroughReadingFunction(state, context);
        return;
    }
    state.reading.clear();
    state.verticalReading = !IsHorizontalReading(state);
}

std::string KeyboardMappingKey(uint32_t version)
{
    // Version 5.0 itself still takes "TINTLGNT"; 5.1 is the first to take "MSTCIPH".
    const char* ime = version > MakeImeVersion(5, 0) ? "MSTCIPH" : "TINTLGNT";
    return std::string("software\\microsoft\\windows\\currentversion\\") + ime;
}

bool IsHorizontalReading(const ImeState& state)
{
    if (state.layout == kLayoutChsLegacy || state.layout == kLayoutChtLegacy2 || state.imeId == 0)
    {
        return true;
    }
    if (state.language != LANGUAGE_CHT)
    {
        return false;
    }
    // Drops the language from the id: 0x05010404 becomes 0x05010000, which can be compared with
    // MakeImeVersion.
    const uint32_t version = state.imeId & 0xFFFF0000;
    std::vector<uint8_t> mapping;
    // An unreadable or empty setting counts as vertical. The empty test also protects the access
    // to the first byte.
    if (!Platform::ReadUserSetting(KeyboardMappingKey(version), "Keyboard Mapping", mapping) ||
        mapping.empty())
    {
        return false;
    }
    const uint8_t first = mapping[0];
    // The first byte is judged by version: 0x24 means horizontal for 5.1 and 5.2, but not for 5.0.
    // Versions above 5.2 are vertical whatever the byte.
    if (version < MakeImeVersion(5, 1))
    {
        return first == 0x22 || first == 0x23;
    }
    if (version == MakeImeVersion(5, 1) || version == MakeImeVersion(5, 2))
    {
        return first >= 0x22 && first <= 0x24;
    }
    return false;
}
