// Language identifiers of keyboard layouts (primary language in the low 10 bits, sub-language above):
// read from POSIX locale names, and the locale data's abbreviated name of each language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform
{

constexpr uint16_t kLanguageEnglishUs = 0x0409;

constexpr uint16_t PrimaryLanguage(uint16_t language)
{
    return language & 0x03FF;
}
constexpr uint16_t SubLanguage(uint16_t language)
{
    return language >> 10;
}

// "ko_KR.UTF-8" -> 0x0412, "zh_TW" -> 0x0404, "pt_BR" -> 0x0416. A language without its own
// territory entry takes the language's default; "C", "POSIX", empty and unknown names give US English.
uint16_t LanguageFromLocaleName(std::string_view localeName);

// The three-letter abbreviated language name of the locale data ("ENU", "KOR", "RUS"); a language
// known only by its primary part gets the name of its default; empty when the language is unknown.
std::string AbbreviatedLanguageName(uint16_t language);

} // namespace Platform
