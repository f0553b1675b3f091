// Lead-byte lookup for the ANSI code page, built once per code page so that the XML scanners
// step over double-byte characters without a platform call per byte.
#pragma once

#include "platform/Compiler.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Tarn
{

class LeadBytes
{
public:
    // The table of the process ANSI code page as it is now.
    static const LeadBytes& Ansi();
    static const LeadBytes& ForCodePage(unsigned codePage);

    bool IsLead(unsigned char c) const { return step_[c] == 2; }
    // Bytes taken by the character that starts with c (1, or 2 for a lead byte).
    uint32_t Step(unsigned char c) const { return step_[c]; }
    // The position after the character at text[i]. ASCII takes a branch rather than the table, so
    // that a scan loop's next position does not wait for a table load.
    size_t Next(const char* text, size_t i) const
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (TARN_LIKELY(c < 0x80))
        {
            return i + 1;
        }
        return i + step_[c];
    }
    // The step inside a start tag: 0 for the characters that change the tag scan's state
    // (> = quotes and whitespace), else Step.
    uint32_t TagStep(unsigned char c) const { return tagStep_[c]; }
    bool HasLeadBytes() const { return hasLeadBytes_; }
    // The lowest byte value that can follow a lead byte (0 when not known): a byte below it is
    // never the second byte of a valid double-byte character.
    uint8_t MinTrailByte() const { return minTrailByte_; }

    explicit LeadBytes(unsigned codePage);

private:
    std::array<uint8_t, 256> step_{};
    std::array<uint8_t, 256> tagStep_{};
    bool hasLeadBytes_ = false;
    uint8_t minTrailByte_ = 0;
};

} // namespace Tarn
