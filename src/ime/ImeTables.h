// The fixed tables of the IME support: character sets and code pages of keyboard languages, the
// legacy Chinese IMEs it knows by file version, and the language indicators.
#pragma once

#include <cstdint>
#include <string>

// Primary languages the IME support treats apart (the low 10 bits of a language identifier).
constexpr uint16_t LANG_CHINESE = 0x04;
constexpr uint16_t LANG_JAPANESE = 0x11;
constexpr uint16_t LANG_KOREAN = 0x12;
constexpr uint16_t LANGUAGE_CHT = 0x0404; // Chinese, traditional
constexpr uint16_t LANGUAGE_CHS = 0x0804; // Chinese, simplified

// The legacy Chinese IMEs: file version major.minor in the high 16 bits, language in the low 16.
enum ImeId : uint32_t
{
    IMEID_CHT_VER42 = 0x04020404,
    IMEID_CHT_VER43 = 0x04030404,
    IMEID_CHT_VER44 = 0x04040404,
    IMEID_CHT_VER50 = 0x05000404,
    IMEID_CHT_VER51 = 0x05010404,
    IMEID_CHT_VER52 = 0x05020404,
    IMEID_CHT_VER60 = 0x06000404,
    IMEID_CHS_VER41 = 0x04010804,
    IMEID_CHS_VER42 = 0x04020804,
    IMEID_CHS_VER53 = 0x05030804,
};

// The layouts of the legacy Chinese IMEs.
constexpr uint32_t kLayoutChtLegacy1 = 0xE0080404;
constexpr uint32_t kLayoutChtLegacy2 = 0xE0090404;
constexpr uint32_t kLayoutChsLegacy = 0xE00E0804;

// Character set of a language identifier (by its primary language; Chinese by sub-language too).
uint32_t LanguageToCharset(uint16_t language);
// Code page of a character set; 1252 for any set not listed.
uint32_t CharsetToCodePage(uint32_t charset);

// Whether the (version | language) value is one of the ImeId values.
bool IsKnownImeId(uint32_t id);
// Whether the IME file name is one of the legacy Chinese IMEs' (compared without case).
bool IsLegacyImeFileName(const std::string& fileName);
// The legacy IMEs that report their reading through IMN_PRIVATE, and the data values they use.
bool ConsumesPrivateNotify(uint32_t imeId, long data);

// The fixed indicators.
inline const std::u16string kIndicatorTraditional = u"\u7E41"; // 繁
inline const std::u16string kIndicatorSimplified = u"\u7B80";  // 简
inline const std::u16string kIndicatorKorean = u"\uAC00";      // 가
inline const std::u16string kIndicatorJapanese = u"\u3042";    // あ
inline const std::u16string kIndicatorDefault = u"En";
// Any other language: the first two letters of its abbreviated name, the second in lower case;
// the default for a language the locale data does not know.
std::u16string LocaleIndicator(uint16_t language);
