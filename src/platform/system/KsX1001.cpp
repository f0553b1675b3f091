// KS X 1001 read from code page 949 (see KsX1001.h): the table is the host's, so that the Korean
// code pages Tarn converts itself agree with 949 on every host.
#include "platform/system/KsX1001.h"

#include "platform/system/System.h"

#include <array>
#include <string>
#include <vector>

namespace Platform::Detail
{
namespace
{

constexpr unsigned FIRST_BYTE = 0xA1;
constexpr unsigned BYTES = 0xFE - FIRST_BYTE + 1;

// glibc's EUC-KR and ISO-2022-KR hold this pair, the postal mark added to the set in 2002, and its
// code page 949 does not.
constexpr uint16_t POSTAL_MARK_CODE = 0xA2E8;
constexpr char16_t POSTAL_MARK = u'\x327E';

class KsTable
{
public:
    KsTable() : codes_(0x10000, 0)
    {
        for (unsigned lead = FIRST_BYTE; lead < FIRST_BYTE + BYTES; ++lead)
        {
            for (unsigned trail = FIRST_BYTE; trail < FIRST_BYTE + BYTES; ++trail)
            {
                Add(uint16_t(lead << 8 | trail), ReadFromCodePage(lead, trail));
            }
        }
        Add(POSTAL_MARK_CODE, POSTAL_MARK);
    }

    char16_t Character(unsigned lead, unsigned trail) const
    {
        const bool inSet = lead - FIRST_BYTE < BYTES && trail - FIRST_BYTE < BYTES;
        return inSet ? characters_[(lead - FIRST_BYTE) * BYTES + (trail - FIRST_BYTE)] : 0;
    }

    uint16_t Code(char16_t c) const { return codes_[c]; }

private:
    static char16_t ReadFromCodePage(unsigned lead, unsigned trail)
    {
        const std::string pair{char(lead), char(trail)};
        const ConvertedWide wide = MultiByteToWide(949, pair);
        return wide.lossy || wide.text.size() != 1 ? 0 : wide.text[0];
    }

    void Add(uint16_t code, char16_t c)
    {
        if (c == 0)
        {
            return;
        }
        characters_[((code >> 8) - FIRST_BYTE) * BYTES + ((code & 0xFF) - FIRST_BYTE)] = c;
        codes_[c] = code;
    }

    std::array<char16_t, BYTES * BYTES> characters_{};
    std::vector<uint16_t> codes_;
};

const KsTable& Table()
{
    static const KsTable table;
    return table;
}

} // namespace

char16_t KsCharacter(unsigned char lead, unsigned char trail)
{
    return Table().Character(lead, trail);
}

uint16_t KsCode(char16_t c)
{
    return Table().Code(c);
}

} // namespace Platform::Detail
