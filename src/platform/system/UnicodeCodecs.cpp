// UTF-8, UTF-16 and UTF-32 codecs with the POSIX host's replacements (see UnicodeCodecs.h).
#include "platform/system/UnicodeCodecs.h"

#include <cstdint>

namespace Platform::Detail
{
namespace
{

// Lies above U+10FFFF, so no character that NextCharacter decodes can be mistaken for it.
constexpr char32_t NOT_A_CHARACTER = 0xFFFFFFFF;

bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Expects a code point up to U+10FFFF that is no surrogate; both decoders check this before they
// call.
void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000)
    {
        out += char16_t(c);
        return;
    }
    // The 20 bits left are split in two halves: U+1F600 leaves 0xF600, whose top bits 0x3D give
    // 0xD83D and low bits 0x200 give 0xDE00.
    c -= 0x10000;
    out += char16_t(0xD800 + (c >> 10));
    out += char16_t(0xDC00 + (c & 0x3FF));
}

// The bytes a UTF-8 lead byte announces, as the POSIX host reads them (the old five- and six-byte
// forms too, which are never valid but make a cut-off end); 0 for a byte that starts nothing.
size_t AnnouncedLength(unsigned char first)
{
    if (first < 0x80)
    {
        return 1;
    }
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong forms of
    // ASCII.
    if (first < 0xC2)
    {
        return 0;
    }
    return first < 0xE0 ? 2 : first < 0xF0 ? 3 : first < 0xF8 ? 4 : first < 0xFC ? 5 : first < 0xFE ? 6 : 0;
}

bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// One UTF-8 character at the start of `bytes` (Unicode's well-formed sequences only: no overlong
// form, surrogate or point past U+10FFFF). Its length, or 0 when it is not one; `cut` tells that
// the end came inside the bytes its first announces, all of them continuation bytes so far.
size_t DecodeUtf8Character(std::string_view bytes, char32_t& c, bool& cut)
{
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    const size_t length = AnnouncedLength(first);
    cut = false;
    if (length == 1)
    {
        c = first;
        return 1;
    }
    if (length == 0)
    {
        return 0;
    }
    if (bytes.size() < length)
    {
        cut = true;
        // E2 82 at the end is cut off, but E2 41 is not: there only E2 is replaced and 41 is still
        // read as "A".
        for (size_t i = 1; i < bytes.size(); ++i)
        {
            cut = cut && IsContinuation(bytes[i]);
        }
        return 0;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    c = first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
    {
        if (!IsContinuation(bytes[i]))
        {
            return 0;
        }
        c = (c << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    }
    // Indexed by length, the least code point that needs that many bytes: E0 9F BF gives 0x7FF,
    // below 0x800, and is refused as overlong. The test for length > 4 must stay first, since
    // lengths 5 and 6 lie outside the table.
    constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (length > 4 || c < SMALLEST[length] || c > 0x10FFFF || IsSurrogate(c))
    {
        return 0;
    }
    return length;
}

bool DecodeUtf8(std::string_view bytes, char16_t replacement, std::u16string& out)
{
    bool lossy = false;
    while (!bytes.empty())
    {
        char32_t c = 0;
        bool cut = false;
        const size_t length = DecodeUtf8Character(bytes, c, cut);
        if (length != 0)
        {
            AppendUtf16(out, c);
            bytes.remove_prefix(length);
            continue;
        }
        lossy = true;
        out += replacement;
        if (cut)
        {
            // The one replacement stands for all the bytes left; going on would add another for
            // each continuation byte.
            break;
        }
        // Only the first byte is dropped, so decoding resumes at the very next one: the encoded
        // surrogate ED A0 80 becomes three replacements.
        bytes.remove_prefix(1);
    }
    return lossy;
}

// Gathers the unit from its most significant byte down, so 3D D8 in little-endian order gives
// 0xD83D. The caller makes sure that `size` bytes are there.
char32_t ReadUnit(std::string_view bytes, size_t size, bool bigEndian)
{
    char32_t unit = 0;
    for (size_t i = 0; i < size; ++i)
    {
        const char32_t byte = static_cast<unsigned char>(bytes[bigEndian ? i : size - 1 - i]);
        unit = (unit << 8) | byte;
    }
    return unit;
}

void WriteUnit(std::string& out, char32_t unit, size_t size, bool bigEndian)
{
    for (size_t i = 0; i < size; ++i)
    {
        const size_t shift = 8 * (bigEndian ? size - 1 - i : i);
        out += char(static_cast<unsigned char>(unit >> shift));
    }
}

bool DecodeUtf16(std::string_view bytes, bool bigEndian, char16_t replacement, std::u16string& out)
{
    bool lossy = false;
    while (!bytes.empty())
    {
        // An odd byte at the end cannot form a unit; it is replaced and ends the input.
        if (bytes.size() < 2)
        {
            out += replacement;
            return true;
        }
        const char32_t unit = ReadUnit(bytes, 2, bigEndian);
        if (!IsSurrogate(unit))
        {
            out += char16_t(unit);
            bytes.remove_prefix(2);
            continue;
        }
        // With two or three bytes left there is no room for the low half, so a stray third byte is
        // covered by the same replacement.
        if (unit < 0xDC00 && bytes.size() < 4)
        {
            out += replacement; // a high surrogate cut off by the end
            return true;
        }
        // A low surrogate that comes first gets 0 here, which fails the range test below and leads
        // to the replacement.
        const char32_t low = unit < 0xDC00 ? ReadUnit(bytes.substr(2), 2, bigEndian) : 0;
        if (low >= 0xDC00 && low <= 0xDFFF)
        {
            out += char16_t(unit);
            out += char16_t(low);
            bytes.remove_prefix(4);
            continue;
        }
        lossy = true;
        out += replacement;
        // Only the bad unit is skipped, and the one after it is read afresh: D800 0041 gives the
        // replacement and then "A".
        bytes.remove_prefix(2);
    }
    return lossy;
}

bool DecodeUtf32(std::string_view bytes, bool bigEndian, char16_t replacement, std::u16string& out)
{
    bool lossy = false;
    while (!bytes.empty())
    {
        if (bytes.size() < 4)
        {
            out += replacement;
            return true;
        }
        const char32_t c = ReadUnit(bytes, 4, bigEndian);
        if (c > 0x10FFFF || IsSurrogate(c))
        {
            lossy = true;
            out += replacement;
        }
        else
        {
            AppendUtf16(out, c);
        }
        bytes.remove_prefix(4);
    }
    return lossy;
}

// The character at the start of text and its length in units; NOT_A_CHARACTER for a lone surrogate.
char32_t NextCharacter(std::u16string_view text, size_t& length)
{
    length = Utf16CharacterLength(text);
    if (length == 0)
    {
        // A lone surrogate still counts as one unit, so that the loop in EncodeUnicode moves on.
        length = 1;
        return NOT_A_CHARACTER;
    }
    if (length == 1)
    {
        return text[0];
    }
    // Reverses the split in AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((char32_t(text[0]) - 0xD800) << 10) + (char32_t(text[1]) - 0xDC00);
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
    {
        out += char(c);
        return;
    }
    if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
    }
    // The last six bits end every form longer than one byte: U+20AC becomes E2 82 and, here, AC.
    out += char(0x80 | (c & 0x3F));
}

} // namespace

bool IsUnicodeCodePage(unsigned codePage)
{
    return codePage == 65001 || codePage == 1200 || codePage == 1201 || codePage == 12000 ||
           codePage == 12001;
}

size_t Utf16CharacterLength(std::u16string_view text)
{
    if (text.empty())
    {
        return 0;
    }
    const char16_t unit = text[0];
    if (unit < 0xD800 || unit > 0xDFFF)
    {
        return 1;
    }
    return unit < 0xDC00 && text.size() > 1 && text[1] >= 0xDC00 && text[1] <= 0xDFFF ? 2 : 0;
}

bool DecodeUnicode(unsigned codePage, std::string_view bytes, char16_t replacement, std::u16string& out)
{
    switch (codePage)
    {
    case 1200:
    case 1201:
        return DecodeUtf16(bytes, codePage == 1201, replacement, out);
    case 12000:
    case 12001:
        return DecodeUtf32(bytes, codePage == 12001, replacement, out);
    default:
        // Callers should pass only code pages that IsUnicodeCodePage accepts: any other number is
        // decoded as UTF-8 here, yet encoded as little-endian UTF-16 by EncodeUnicode.
        return DecodeUtf8(bytes, replacement, out);
    }
}

bool EncodeUnicode(unsigned codePage, std::u16string_view text, std::string_view replacement,
                   std::string& out)
{
    bool lossy = false;
    while (!text.empty())
    {
        size_t length = 0;
        const char32_t c = NextCharacter(text, length);
        const std::u16string_view units = text.substr(0, length);
        text.remove_prefix(length);
        if (c == NOT_A_CHARACTER)
        {
            lossy = true;
            // Appended byte for byte, so the caller must supply the replacement already encoded in
            // the target code page.
            out += replacement;
        }
        else if (codePage == 65001)
        {
            AppendUtf8(out, c);
        }
        else if (codePage == 12000 || codePage == 12001)
        {
            WriteUnit(out, c, 4, codePage == 12001);
        }
        else
        {
            // UTF-16 output copies the original units, a surrogate pair as its two halves, and
            // changes only their byte order.
            for (const char16_t unit : units)
            {
                WriteUnit(out, unit, 2, codePage == 1201);
            }
        }
    }
    return lossy;
}

} // namespace Platform::Detail
