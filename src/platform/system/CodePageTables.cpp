// The code pages' names and the sequences Tarn refuses on every host (see CodePageTables.h).
#include "platform/system/CodePageTables.h"

#include <string_view>

namespace Platform::Detail
{
namespace
{

struct NamedCodePageEntry
{
    unsigned codePage;
    const char* name;
};

constexpr NamedCodePageEntry kNamedCodePages[] = {
    {65001, "UTF-8"},       {65000, "UTF-7"},       {1200, "UTF-16LE"},     {1201, "UTF-16BE"},
    {12000, "UTF-32LE"},    {12001, "UTF-32BE"},    {20127, "ASCII"},       {20866, "KOI8-R"},
    {21866, "KOI8-U"},      {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},  {28595, "ISO-8859-5"},  {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},  {28599, "ISO-8859-9"},  {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"},
    {38598, "ISO-8859-8"},  {51949, "EUC-KR"},      {51932, "EUC-JP"},      {20932, "EUC-JP"},
    {51936, "GB2312"},      {936, "CP936"},         {54936, "GB18030"},     {52936, "HZ"},
    {50220, "ISO-2022-JP"}, {50221, "ISO-2022-JP"}, {50222, "ISO-2022-JP"}, {50225, "ISO-2022-KR"},
    {50227, "ISO-2022-CN"}, {1361, "JOHAB"},        {10000, "MACINTOSH"},   {10007, "MAC-CYRILLIC"},
    {950, "BIG5"},          {20000, "CNS11643"},    {874, "CP874"},
};

struct RefusedSequences
{
    unsigned codePage;
    std::string_view singles; // single bytes refused
    std::string_view leads;   // lead bytes whose every double-byte character is refused
};

// Measured against glibc's iconv: each byte or row here is one that Windows maps and glibc does
// not (Windows also turns some private-use points into these bytes, one way only).
constexpr RefusedSequences kRefused[] = {
    {949, "\x80\xFF", "\xC9\xFE"},
    {932, "\x80\xA0\xFD\xFE\xFF", ""},
    {874,
     "\x81\x82\x83\x84\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F"
     "\xDB\xDC\xDD\xDE\xFC\xFD\xFE\xFF",
     ""},
    {1250, "\x81\x83\x88\x90\x98", ""},
    {1251, "\x98", ""},
    {1252, "\x81\x8D\x8F\x90\x9D", ""},
    {1253, "\x81\x88\x8A\x8C\x8D\x8E\x8F\x90\x98\x9A\x9C\x9D\x9E\x9F\xAA\xD2\xFF", ""},
    {1254, "\x81\x8D\x8E\x8F\x90\x9D\x9E", ""},
    {1257, "\x81\x83\x88\x8A\x8C\x90\x98\x9A\x9C\x9F\xA1\xA5", ""},
};

const RefusedSequences* FindRefused(unsigned codePage)
{
    for (const RefusedSequences& refused : kRefused)
    {
        if (refused.codePage == codePage)
        {
            return &refused;
        }
    }
    return nullptr;
}

} // namespace

const char* NamedCodePage(unsigned codePage)
{
    for (const NamedCodePageEntry& named : kNamedCodePages)
    {
        if (named.codePage == codePage)
        {
            return named.name;
        }
    }
    return nullptr;
}

bool HasRefusedSequences(unsigned codePage)
{
    return FindRefused(codePage) != nullptr;
}

bool IsRefusedSequence(unsigned codePage, unsigned char first, bool doubleByte)
{
    const RefusedSequences* refused = FindRefused(codePage);
    const char byte = static_cast<char>(first);
    return refused != nullptr &&
           (doubleByte ? refused->leads : refused->singles).find(byte) != std::string_view::npos;
}

} // namespace Platform::Detail
