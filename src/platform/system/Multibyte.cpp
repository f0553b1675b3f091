// Double-byte character helpers: lead-byte ranges of the East Asian code pages, searches that
// never take a trail byte for a character, and per-byte case mapping.
#include "platform/system/System.h"

namespace Platform
{

bool IsLeadByte(unsigned char c, unsigned codePage)
{
    switch (codePage)
    {
    case 932: // Shift-JIS
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936: // GBK
    case 949: // Unified Hangul
    case 950: // Big5
        return c >= 0x81 && c <= 0xFE;
    case 1361: // Johab
        return (c >= 0x84 && c <= 0xD3) || (c >= 0xD8 && c <= 0xDE) || (c >= 0xE0 && c <= 0xF9);
    default:
        return false;
    }
}

const char* FindChar(const char* text, int c)
{
    const unsigned codePage = GetAnsiCodePage();
    const char target = char(c);
    for (const char* p = text;; ++p)
    {
        if (*p == target)
        {
            return p;
        }
        if (*p == '\0')
        {
            return nullptr;
        }
        if (IsLeadByte(static_cast<unsigned char>(*p), codePage) && p[1] != '\0')
        {
            ++p;
        }
    }
}

const char* FindAnyOf(const char* text, const char* set)
{
    const unsigned codePage = GetAnsiCodePage();
    for (const char* p = text; *p != '\0'; ++p)
    {
        for (const char* s = set; *s != '\0'; ++s)
        {
            if (*p == *s)
            {
                return p;
            }
        }
        if (IsLeadByte(static_cast<unsigned char>(*p), codePage) && p[1] != '\0')
        {
            ++p;
        }
    }
    return nullptr;
}

int CharToUpper(int c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

int CharToLower(int c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

} // namespace Platform
