// Lead-byte lookup for the ANSI code page, built once per code page so that the XML scanners
// step over double-byte characters without a platform call per byte.
#pragma once

#include <array>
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
    bool HasLeadBytes() const { return hasLeadBytes_; }

    explicit LeadBytes(unsigned codePage);

private:
    std::array<uint8_t, 256> step_{};
    bool hasLeadBytes_ = false;
};

} // namespace Tarn
