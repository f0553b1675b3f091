// The IME support's tables.
#include "ime/ImeTables.h"

#include "platform/ime/KeyboardLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace
{

// Constant tables and linear searches over them answer three kinds of question: which charset and
// code page a keyboard language uses, whether an IME is one of the known legacy ones, and which
// indicator a language shows. The functions keep no state, and a search that finds nothing ends in
// a fallback value, not an error. LanguageToCharset feeds CharsetToCodePage: language 0x0419 has
// primary 0x19, which gives charset 204 and then code page 1251.
struct CharsetRow
{
    uint16_t primaryLanguage;
    uint32_t charset;
};

// Chinese has no row because its charset depends on the sub-language, which LanguageToCharset
// tests before it searches here.
constexpr std::array<CharsetRow, 23> kLanguageCharsets{{
    {0x01, 178}, {0x02, 204}, {0x19, 204}, {0x22, 204}, {0x23, 204}, {0x05, 238}, {0x0E, 238}, {0x15, 238},
    {0x18, 238}, {0x1A, 238}, {0x1B, 238}, {0x24, 238}, {0x2F, 238}, {0x08, 161}, {0x0D, 177}, {0x11, 128},
    {0x12, 129}, {0x1E, 222}, {0x1F, 162}, {0x25, 186}, {0x26, 186}, {0x27, 186}, {0x2A, 163},
}};

struct CodePageRow
{
    uint32_t charset;
    uint32_t codePage;
};

// Each non-zero charset that LanguageToCharset returns has a row here; one added there without a
// row would fall back to 1252.
constexpr std::array<CodePageRow, 13> kCharsetCodePages{{
    {128, 932},
    {129, 949},
    {134, 936},
    {136, 950},
    {161, 1253},
    {162, 1254},
    {163, 1258},
    {177, 1255},
    {178, 1256},
    {186, 1257},
    {204, 1251},
    {222, 874},
    {238, 1250},
}};

constexpr std::array<uint32_t, 10> kImeIds{
    IMEID_CHT_VER42, IMEID_CHT_VER43, IMEID_CHT_VER44, IMEID_CHT_VER50, IMEID_CHT_VER51,
    IMEID_CHT_VER52, IMEID_CHT_VER60, IMEID_CHS_VER41, IMEID_CHS_VER42, IMEID_CHS_VER53,
};

constexpr std::array<std::string_view, 5> kLegacyImeFiles{
    "TINTLGNT.IME", "CINTLGNT.IME", "MSTCIPHA.IME", "PINTLGNT.IME", "MSSCIPYA.IME",
};

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // The four-iterator form returns false for different lengths, so a mere prefix does not match.
    // The unsigned char parameters keep bytes above 0x7F in toupper's valid range.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

template <size_t N> bool Contains(const std::array<uint32_t, N>& values, uint32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

uint32_t LanguageToCharset(uint16_t language)
{
    const uint16_t primary = Platform::PrimaryLanguage(language);
    if (primary == LANG_CHINESE)
    {
        // 0x0404 has sub-language 1 and yields 136, 0x0804 has 2 and yields 134.
        switch (Platform::SubLanguage(language))
        {
        case 1:
            return 136;
        case 2:
            return 134;
        default:
            return 0;
        }
    }
    for (const CharsetRow& row : kLanguageCharsets)
    {
        if (row.primaryLanguage == primary)
        {
            return row.charset;
        }
    }
    return 0;
}

uint32_t CharsetToCodePage(uint32_t charset)
{
    for (const CodePageRow& row : kCharsetCodePages)
    {
        if (row.charset == charset)
        {
            return row.codePage;
        }
    }
    return 1252;
}

bool IsKnownImeId(uint32_t id)
{
    return Contains(kImeIds, id);
}

bool IsLegacyImeFileName(const std::string& fileName)
{
    return std::any_of(kLegacyImeFiles.begin(), kLegacyImeFiles.end(),
                       [&fileName](std::string_view known) { return SameIgnoringCase(known, fileName); });
}

// The two lists together hold all ten ImeId values, and each group has its own data values: 16
// counts for IMEID_CHT_VER50 but not for IMEID_CHT_VER44.
bool ConsumesPrivateNotify(uint32_t imeId, long data)
{
    constexpr std::array<uint32_t, 5> kOlder{IMEID_CHS_VER41, IMEID_CHT_VER42, IMEID_CHS_VER42,
                                             IMEID_CHT_VER43, IMEID_CHT_VER44};
    constexpr std::array<uint32_t, 5> kNewer{IMEID_CHT_VER50, IMEID_CHT_VER51, IMEID_CHT_VER52,
                                             IMEID_CHS_VER53, IMEID_CHT_VER60};
    if (Contains(kOlder, imeId))
    {
        return data == 1 || data == 2;
    }
    if (Contains(kNewer, imeId))
    {
        return data == 16 || data == 17 || (data >= 26 && data <= 28);
    }
    return false;
}

std::u16string LocaleIndicator(uint16_t language)
{
    const std::string name = Platform::AbbreviatedLanguageName(language);
    if (name.size() < 2)
    {
        return kIndicatorDefault;
    }
    // The first letter is taken as it stands, so a name "DEU" becomes "De".
    return {static_cast<char16_t>(name[0]),
            static_cast<char16_t>(std::tolower(static_cast<unsigned char>(name[1])))};
}
