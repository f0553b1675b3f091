// The locale-name and abbreviated-name table of the keyboard languages.
#include "platform/ime/KeyboardLanguage.h"

#include <array>

namespace Platform
{
namespace
{

// Translates between locale names and language identifiers through one constant table, in both
// directions. LanguageFromLocaleName cuts the name into language and territory and hands the pair
// to Find; AbbreviatedLanguageName scans the same table by identifier. Both prefer an exact entry
// and otherwise settle for the default entry of the language, the one with an empty territory.
// Comparison is case-sensitive, so the table's spelling is the only one that matches.
struct LanguageEntry
{
    std::string_view iso;       // ISO 639-1 code of the locale name
    std::string_view territory; // empty: the language's default entry
    uint16_t language;
    std::string_view abbreviation;
};

// A language's default entry comes before its territory entries.
constexpr std::array<LanguageEntry, 53> kLanguages{{
    {"ar", "", 0x0401, "ARA"},   {"bg", "", 0x0402, "BGR"},   {"ca", "", 0x0403, "CAT"},
    {"zh", "", 0x0804, "CHS"},   {"zh", "CN", 0x0804, "CHS"}, {"zh", "TW", 0x0404, "CHT"},
    {"zh", "HK", 0x0C04, "ZHH"}, {"zh", "SG", 0x1004, "ZHI"}, {"zh", "MO", 0x1404, "ZHM"},
    {"cs", "", 0x0405, "CSY"},   {"da", "", 0x0406, "DAN"},   {"de", "", 0x0407, "DEU"},
    {"de", "AT", 0x0C07, "DEA"}, {"de", "CH", 0x0807, "DES"}, {"el", "", 0x0408, "ELL"},
    {"en", "", 0x0409, "ENU"},   {"en", "GB", 0x0809, "ENG"}, {"en", "AU", 0x0C09, "ENA"},
    {"en", "CA", 0x1009, "ENC"}, {"es", "", 0x0C0A, "ESN"},   {"es", "MX", 0x080A, "ESM"},
    {"fi", "", 0x040B, "FIN"},   {"fr", "", 0x040C, "FRA"},   {"fr", "CA", 0x0C0C, "FRC"},
    {"he", "", 0x040D, "HEB"},   {"hu", "", 0x040E, "HUN"},   {"is", "", 0x040F, "ISL"},
    {"it", "", 0x0410, "ITA"},   {"ja", "", 0x0411, "JPN"},   {"ko", "", 0x0412, "KOR"},
    {"nl", "", 0x0413, "NLD"},   {"nb", "", 0x0414, "NOR"},   {"no", "", 0x0414, "NOR"},
    {"pl", "", 0x0415, "PLK"},   {"pt", "", 0x0816, "PTG"},   {"pt", "BR", 0x0416, "PTB"},
    {"ro", "", 0x0418, "ROM"},   {"ru", "", 0x0419, "RUS"},   {"hr", "", 0x041A, "HRV"},
    {"sk", "", 0x041B, "SKY"},   {"sq", "", 0x041C, "SQI"},   {"sv", "", 0x041D, "SVE"},
    {"th", "", 0x041E, "THA"},   {"tr", "", 0x041F, "TRK"},   {"ur", "", 0x0420, "URD"},
    {"id", "", 0x0421, "IND"},   {"uk", "", 0x0422, "UKR"},   {"be", "", 0x0423, "BEL"},
    {"sl", "", 0x0424, "SLV"},   {"et", "", 0x0425, "ETI"},   {"lv", "", 0x0426, "LVI"},
    {"lt", "", 0x0427, "LTH"},   {"vi", "", 0x042A, "VIT"},
}};

// Looks in one pass for the exact pair and remembers the default entry on the way. ("de", "CH")
// passes 0x0407 and returns 0x0807; ("de", "LU") finds no such territory and ends with 0x0407.
// Null means that the language itself is not in the table.
const LanguageEntry* Find(std::string_view iso, std::string_view territory)
{
    const LanguageEntry* fallback = nullptr;
    for (const LanguageEntry& entry : kLanguages)
    {
        if (entry.iso != iso)
        {
            continue;
        }
        if (entry.territory == territory)
        {
            return &entry;
        }
        if (entry.territory.empty() && !fallback)
        {
            fallback = &entry;
        }
    }
    return fallback;
}

// "ll_TT.codeset@modifier": the language and territory parts.
void SplitLocaleName(std::string_view name, std::string_view& iso, std::string_view& territory)
{
    // Without a codeset or modifier the search gives npos, and substr then keeps the whole name.
    name = name.substr(0, name.find_first_of(".@"));
    const size_t underscore = name.find('_');
    iso = name.substr(0, underscore);
    // The npos test is needed: npos + 1 wraps to 0, which would make the whole name the territory.
    territory = underscore == std::string_view::npos ? std::string_view() : name.substr(underscore + 1);
}

} // namespace

uint16_t LanguageFromLocaleName(std::string_view localeName)
{
    std::string_view iso;
    std::string_view territory;
    // Both parts are views into localeName, so they are good only as long as its characters are.
    SplitLocaleName(localeName, iso, territory);
    const LanguageEntry* entry = Find(iso, territory);
    return entry ? entry->language : kLanguageEnglishUs;
}

std::string AbbreviatedLanguageName(uint16_t language)
{
    const LanguageEntry* primaryMatch = nullptr;
    for (const LanguageEntry& entry : kLanguages)
    {
        if (entry.language == language)
        {
            return std::string(entry.abbreviation);
        }
        // Only a candidate: the loop goes on, because an exact entry may follow. 0x0809 first
        // meets the default 0x0409 and still returns "ENG", while 0x1409 has no entry and ends
        // with "ENU".
        if (!primaryMatch && entry.territory.empty() &&
            PrimaryLanguage(entry.language) == PrimaryLanguage(language))
        {
            primaryMatch = &entry;
        }
    }
    return primaryMatch ? std::string(primaryMatch->abbreviation) : std::string();
}

} // namespace Platform
