// Text conversion between encodings.
#include "xml/TextConverter.h"

#include "platform/system/System.h"
#include "xml/Encodings.h"

#include <cstring>
#include <utility>

namespace Tarn
{

namespace
{

// Code pages whose conversion cannot report that a default character was used.
bool CanReportLoss(int codePage)
{
    // For the pages listed, Run disregards the platform's lossy flag; a conversion that fails
    // outright still counts as a loss.
    switch (codePage)
    {
    case 50220:
    case 50221:
    case 50222:
    case 50225:
    case 50227:
    case 50229:
    case 52936:
    case 54936:
    case 65000:
    case 65001:
        return false;
    default:
        return !(codePage >= 57002 && codePage <= 57011);
    }
}

int ResolveCodePage(std::string_view encoding)
{
    const int codePage = EncodingToCodePage(encoding);
    return codePage <= 0 ? static_cast<int>(Platform::GetAnsiCodePage()) : codePage;
}

// Text declared EUC-KR is read with the unified Hangul table (949), which holds all of EUC-KR and
// the 8,822 syllables beyond it that cp949 text labelled euc-kr (as this system writes it) carries.
int SourceCodePage(std::string_view encoding)
{
    // Only the source side is widened. A target that resolves to 51949 stays 51949.
    constexpr int EUC_KR = 51949;
    constexpr int UNIFIED_HANGUL = 949;
    const int codePage = ResolveCodePage(encoding);
    return codePage == EUC_KR ? UNIFIED_HANGUL : codePage;
}

void AppendUnit(std::string& out, const void* unit, size_t size)
{
    // Copies the unit as it lies in memory, so multi-byte units come out in the machine's own byte
    // order.
    out.append(static_cast<const char*>(unit), size);
}

void AppendUtf8(std::string& out, char32_t c)
{
    // The value picks the length. 0x20AC takes the three-byte branch and gives E2 82 AC: the top 4
    // bits, then two groups of 6. The caller keeps c at or below 0x10FFFF.
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u16string Utf32ToUtf16(const char* units, size_t count)
{
    std::u16string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        char32_t c;
        // Copied rather than read through a cast pointer, because the caller's buffer need not be
        // aligned for 32-bit units.
        std::memcpy(&c, units + i * 4, 4);
        if (c >= 0x10000 && c <= 0x10FFFF)
        {
            // Example: 0x1F600 less 0x10000 is 0xF600; its upper bits give D83D and its lower ten
            // bits DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
        {
            out += static_cast<char16_t>(c > 0x10FFFF ? u'?' : c);
        }
    }
    return out;
}

std::u32string Utf16ToUtf32(std::u16string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            // A high surrogate in the last unit has no partner. The test also keeps the read of
            // text[i + 1] within the text.
            if (i + 1 >= text.size())
            {
                out += U'?';
                break;
            }
            if (text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            {
                out += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
                // Steps over the low surrogate; the loop's own increment steps over the high one.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Decodes UTF-8 into code points; an invalid sequence gives "?".
std::u32string Utf8ToUtf32(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The count of bytes that follow the lead byte. 9 marks a byte that cannot start a
        // sequence, such as a stray 0x82.
        const size_t trail = c < 0x80             ? 0
                             : (c & 0xE0) == 0xC0 ? 1
                             : (c & 0xF0) == 0xE0 ? 2
                             : (c & 0xF8) == 0xF0 ? 3
                                                  : 9;
        char32_t value = trail == 0 ? c : trail == 1 ? (c & 0x1F) : trail == 2 ? (c & 0x0F) : (c & 0x07);
        // The sequence must end inside the text. The 9 is tested by itself, since in a long text
        // nine more bytes could well be there.
        bool valid = trail != 9 && i + trail < text.size();
        for (size_t k = 1; valid && k <= trail; ++k)
        {
            const unsigned char t = static_cast<unsigned char>(text[i + k]);
            valid = (t & 0xC0) == 0x80;
            // Each following byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            value = (value << 6) | (t & 0x3F);
        }
        out += valid ? value : U'?';
        // After a bad sequence only one byte is skipped, so the next good character is not
        // swallowed: E2 82 41 gives "?", "?", "A".
        i += valid ? trail + 1 : 1;
    }
    return out;
}

} // namespace

// Only the pointer is kept, not a copy: the buffer must outlive the last conversion. The count is
// in units, not bytes.
TextConverter::TextConverter(std::string_view fromEncoding, const void* units, size_t unitCount)
    : from_(SourceCodePage(fromEncoding)), units_(static_cast<const char*>(units)), unitCount_(unitCount)
{
}

size_t TextConverter::UnitSize(int codePage)
{
    switch (codePage)
    {
    case CODEPAGE_UTF32:
        return 4;
    case CODEPAGE_UTF16LE:
    case CODEPAGE_UTF16BE:
        return 2;
    default:
        // Multi-byte pages count here too, so their lengths are in bytes, not characters.
        return 1;
    }
}

size_t TextConverter::Convert(void* destination, std::string_view toEncoding)
{
    // Measuring with null and then calling again for the same encoding converts once, as the
    // second call finds the kept output. The destination needs room for the returned count times
    // the unit size; no terminator is written.
    const std::string& bytes = ConvertToBytes(toEncoding);
    if (destination != nullptr)
    {
        std::memcpy(destination, bytes.data(), bytes.size());
    }
    return bytes.size() / UnitSize(convertedTo_);
}

bool TextConverter::KeepsBytes(std::string_view fromEncoding, std::string_view toEncoding)
{
    const int from = SourceCodePage(fromEncoding);
    // Pages are compared after the source has been widened, so a 51949 source matches a 949 target
    // but not a 51949 one. Wide encodings are refused even when equal.
    return from == ResolveCodePage(toEncoding) && UnitSize(from) == 1;
}

const std::string& TextConverter::ConvertToBytes(std::string_view toEncoding)
{
    const int to = ResolveCodePage(toEncoding);
    // The output is kept per resolved page, so two names for one page share it. The reference
    // returned stays good until a conversion to another page or TakeBytes changes the output.
    if (!converted_ || convertedTo_ != to)
    {
        Run(to);
    }
    return output_;
}

std::string TextConverter::TakeBytes(std::string_view toEncoding)
{
    ConvertToBytes(toEncoding);
    // The output is about to be moved away, so the next request must convert again. lost_ is left
    // alone, and CharactersLost still answers for the text just taken.
    converted_ = false;
    return std::move(output_);
}

std::u16string TextConverter::SourceAsUtf16()
{
    if (from_ == CODEPAGE_UTF32)
    {
        return Utf32ToUtf16(units_, unitCount_);
    }
    std::u16string wide(unitCount_, u'\0');
    if (from_ == CODEPAGE_UTF16LE || from_ == CODEPAGE_UTF16BE)
    {
        std::memcpy(wide.data(), units_, unitCount_ * 2);
        if (from_ == CODEPAGE_UTF16BE)
        {
            for (char16_t& unit : wide)
            {
                // Swaps to the machine's order: the bytes 00 41 are read as 0x4100 on a
                // little-endian machine and become 0x0041.
                unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
            }
        }
        return wide;
    }
    Platform::ConvertedWide converted =
        Platform::MultiByteToWide(static_cast<unsigned>(from_), {units_, unitCount_});
    // Run adds the target side's losses to this flag later, so a failure on the source side must
    // be recorded here.
    lost_ = lost_ || !converted.ok;
    return converted.ok ? std::move(converted.text) : std::u16string(units_, units_ + unitCount_);
}

void TextConverter::Run(int to)
{
    // Each run starts afresh, so the loss flag speaks of the latest conversion alone.
    lost_ = false;
    output_.clear();
    converted_ = true;
    convertedTo_ = to;
    const bool fromWide = from_ == CODEPAGE_UTF32 || from_ == CODEPAGE_UTF16LE || from_ == CODEPAGE_UTF16BE;

    if (!fromWide && to != CODEPAGE_UTF32 && to != CODEPAGE_UTF16LE && to != CODEPAGE_UTF16BE)
    {
        // Byte code page to byte code page in one platform call.
        Platform::Converted converted = Platform::ConvertCodePage(
            static_cast<unsigned>(from_), static_cast<unsigned>(to), {units_, unitCount_});
        // This is the only step on this route, so the flag is set outright. When the platform call
        // fails, the source bytes are passed on unchanged and reported as lost.
        lost_ = !converted.ok || (converted.lossy && CanReportLoss(to));
        output_ = converted.ok ? std::move(converted.text) : std::string(units_, unitCount_);
        return;
    }
    if (to == CODEPAGE_UTF32)
    {
        // UTF-8 is decoded here directly to code points; every other source goes through UTF-16,
        // where surrogate pairs are joined again.
        const std::u32string points =
            from_ == CODEPAGE_UTF8 ? Utf8ToUtf32({units_, unitCount_}) : Utf16ToUtf32(SourceAsUtf16());
        for (const char32_t c : points)
        {
            AppendUnit(output_, &c, 4);
        }
        return;
    }
    const std::u16string wide = SourceAsUtf16();
    if (to == CODEPAGE_UTF16LE || to == CODEPAGE_UTF16BE)
    {
        // The unit is a copy, so swapping it for big-endian output leaves the wide text as it was.
        for (char16_t unit : wide)
        {
            if (to == CODEPAGE_UTF16BE)
            {
                unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
            }
            AppendUnit(output_, &unit, 2);
        }
        return;
    }
    // This pair is encoded straight from the code points without a platform call; a value past
    // 0x10FFFF becomes "?".
    if (from_ == CODEPAGE_UTF32 && to == CODEPAGE_UTF8)
    {
        for (size_t i = 0; i < unitCount_; ++i)
        {
            char32_t c;
            std::memcpy(&c, units_ + i * 4, 4);
            AppendUtf8(output_, c > 0x10FFFF ? U'?' : c);
        }
        return;
    }
    Platform::Converted converted = Platform::WideToMultiByte(static_cast<unsigned>(to), wide);
    // Combined with the earlier value, because SourceAsUtf16 may already have noted a loss while
    // reading the source.
    lost_ = lost_ || !converted.ok || (converted.lossy && CanReportLoss(to));
    output_ = std::move(converted.text);
}

} // namespace Tarn
