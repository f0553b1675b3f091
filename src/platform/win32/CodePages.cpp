// Code pages: conversions through MultiByteToWideChar and WideCharToMultiByte, with UTF-8, UTF-16,
// UTF-32 and the Korean 50225 and 51949 converted by the layer itself. Each conversion replaces
// what it cannot convert as the POSIX host does, one replacement per character lost, and refuses
// the sequences Tarn refuses.
#include "platform/system/CodePageTables.h"
#include "platform/system/KoreanCodePages.h"
#include "platform/system/System.h"
#include "platform/system/UnicodeCodecs.h"

#include <windows.h>

namespace Platform
{
namespace
{

// What ConvertCodePage decodes an invalid unit to: a lone surrogate, which no decoding makes, so
// that the encoding writes the replacement bytes for it (into UTF-16 and UTF-32 too).
constexpr char16_t INVALID_MARK = u'\xDFFF';
constexpr std::string_view REPLACEMENT_BYTES = "?";

// Code pages whose Win32 conversions take no flags (and no default character): stateful ones.
bool TakesNoFlags(unsigned codePage)
{
    return codePage == 42 || codePage == 65000 || (codePage >= 50220 && codePage <= 50229) ||
           (codePage >= 57002 && codePage <= 57011);
}

bool IsConvertible(unsigned codePage)
{
    return Detail::IsUnicodeCodePage(codePage) || Detail::IsKoreanCodePage(codePage) ||
           IsValidCodePage(codePage);
}

size_t CharacterBytes(unsigned codePage, unsigned char first)
{
    return IsDBCSLeadByteEx(codePage, first) ? 2 : 1;
}

// Whether bytes of the code page hold a sequence Tarn refuses.
bool HoldsRefused(unsigned codePage, std::string_view bytes)
{
    if (!Detail::HasRefusedSequences(codePage))
    {
        return false;
    }
    for (size_t i = 0; i < bytes.size();)
    {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const size_t length = CharacterBytes(codePage, first);
        if (Detail::IsRefusedSequence(codePage, first, length == 2))
        {
            return true;
        }
        i += length;
    }
    return false;
}

// Appends the host's decoding of bytes; false when some input is invalid.
bool HostDecode(unsigned codePage, std::string_view bytes, std::u16string& out)
{
    if (bytes.empty())
    {
        return true;
    }
    const DWORD flags = TakesNoFlags(codePage) ? 0 : MB_ERR_INVALID_CHARS;
    const int size = int(bytes.size());
    const int units = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (units <= 0)
    {
        return false;
    }
    const size_t at = out.size();
    out.resize(at + size_t(units));
    MultiByteToWideChar(codePage, flags, bytes.data(), size, reinterpret_cast<wchar_t*>(out.data() + at),
                        units);
    return true;
}

// Appends the host's encoding of text; false when some character has no equivalent.
bool HostEncode(unsigned codePage, std::u16string_view text, std::string& out)
{
    if (text.empty())
    {
        return true;
    }
    const bool plain = TakesNoFlags(codePage);
    const DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS; // no look-alikes: é is not e
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int size = int(text.size());
    BOOL usedDefault = FALSE;
    BOOL* used = plain ? nullptr : &usedDefault;
    const char* defaultChar = plain ? nullptr : "?";
    const int bytes = WideCharToMultiByte(codePage, flags, wide, size, nullptr, 0, defaultChar, used);
    if (bytes <= 0 || usedDefault)
    {
        return false;
    }
    const size_t at = out.size();
    out.resize(at + size_t(bytes));
    WideCharToMultiByte(codePage, flags, wide, size, out.data() + at, bytes, defaultChar, used);
    if (usedDefault || HoldsRefused(codePage, std::string_view(out).substr(at)))
    {
        out.resize(at);
        return false;
    }
    return true;
}

// Bytes to UTF-16 character by character, for input that holds something invalid: a unit that
// starts no character becomes one replacement, a character cut off by the end one more.
bool DecodeEach(unsigned codePage, std::string_view bytes, char16_t replacement, std::u16string& out)
{
    bool lossy = false;
    for (size_t i = 0; i < bytes.size();)
    {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const size_t length = CharacterBytes(codePage, first);
        if (i + length > bytes.size())
        {
            out += replacement;
            return true;
        }
        if (Detail::IsRefusedSequence(codePage, first, length == 2) ||
            !HostDecode(codePage, bytes.substr(i, length), out))
        {
            out += replacement;
            lossy = true;
            ++i;
            continue;
        }
        i += length;
    }
    return lossy;
}

bool EncodeEach(unsigned codePage, std::u16string_view text, std::string& out)
{
    bool lossy = false;
    while (!text.empty())
    {
        const size_t length = Detail::Utf16CharacterLength(text);
        if (length == 0 || !HostEncode(codePage, text.substr(0, length), out))
        {
            out += REPLACEMENT_BYTES;
            lossy = true;
        }
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return lossy;
}

// Appends the text's characters; true when something was replaced.
bool Decode(unsigned codePage, std::string_view bytes, char16_t replacement, std::u16string& out)
{
    if (Detail::IsUnicodeCodePage(codePage))
    {
        return Detail::DecodeUnicode(codePage, bytes, replacement, out);
    }
    const size_t at = out.size();
    if (!HoldsRefused(codePage, bytes) && HostDecode(codePage, bytes, out))
    {
        return false;
    }
    out.resize(at);
    return DecodeEach(codePage, bytes, replacement, out);
}

bool HoldsSurrogate(std::u16string_view text)
{
    for (const char16_t unit : text)
    {
        if (unit >= 0xD800 && unit <= 0xDFFF)
        {
            return true;
        }
    }
    return false;
}

bool Encode(unsigned codePage, std::u16string_view text, std::string& out)
{
    if (Detail::IsUnicodeCodePage(codePage))
    {
        return Detail::EncodeUnicode(codePage, text, REPLACEMENT_BYTES, out);
    }
    // A character past U+FFFF goes the long way: each must come out as one replacement at most,
    // and a lone surrogate (an invalid unit marked) as exactly one.
    const size_t at = out.size();
    if (!HoldsSurrogate(text) && HostEncode(codePage, text, out))
    {
        return false;
    }
    out.resize(at);
    return EncodeEach(codePage, text, out);
}

} // namespace

std::string CodePageName(unsigned codePage)
{
    if (!IsConvertible(codePage))
    {
        return {};
    }
    const char* named = Detail::NamedCodePage(codePage);
    return named ? std::string(named) : "CP" + std::to_string(codePage);
}

ConvertedWide MultiByteToWide(unsigned codePage, std::string_view text)
{
    ConvertedWide result;
    if (!IsConvertible(codePage))
    {
        result.ok = false;
        return result;
    }
    if (Detail::IsKoreanCodePage(codePage))
    {
        return Detail::DecodeKorean(codePage, text);
    }
    result.text.reserve(text.size());
    result.lossy = Decode(codePage, text, u'\xFFFD', result.text);
    return result;
}

Converted WideToMultiByte(unsigned codePage, std::u16string_view text)
{
    Converted result;
    if (!IsConvertible(codePage))
    {
        result.ok = false;
        return result;
    }
    if (Detail::IsKoreanCodePage(codePage))
    {
        return Detail::EncodeKorean(codePage, text);
    }
    result.lossy = Encode(codePage, text, result.text);
    return result;
}

Converted ConvertCodePage(unsigned fromCodePage, unsigned toCodePage, std::string_view text)
{
    Converted result;
    if (fromCodePage == toCodePage)
    {
        result.text.assign(text);
        return result;
    }
    if (!IsConvertible(fromCodePage) || !IsConvertible(toCodePage))
    {
        result.ok = false;
        return result;
    }
    if (Detail::IsKoreanCodePage(fromCodePage) || Detail::IsKoreanCodePage(toCodePage))
    {
        return Detail::ConvertKorean(fromCodePage, toCodePage, text);
    }
    std::u16string wide;
    wide.reserve(text.size());
    const bool invalid = Decode(fromCodePage, text, INVALID_MARK, wide);
    result.text.reserve(text.size() + text.size() / 2);
    const bool lost = Encode(toCodePage, wide, result.text);
    result.lossy = invalid || lost;
    return result;
}

// Windows converts with nothing opened or kept.
size_t CodePageDescriptorsOpened()
{
    return 0;
}

} // namespace Platform
