// libFuzzer target: bytes converted between UTF-8, UTF-16, cp949, cp932 and cp1252 in every
// direction (the first byte picks the pair). Text that converts to UTF-16 without loss converts
// back without loss to the same characters; text converted into UTF-8 or UTF-16 without loss
// keeps its characters there and back; the multibyte helpers stay inside the text.
#include "FuzzSupport.h"
#include "platform/system/System.h"

#include <cstring>
#include <string>

namespace
{

constexpr unsigned CODE_PAGES[] = {Platform::CP_UTF8_CODEPAGE, Platform::CP_UTF16LE_CODEPAGE, 949, 932, 1252};
constexpr unsigned COUNT = sizeof CODE_PAGES / sizeof CODE_PAGES[0];

// Code pages in which two byte sequences stand for one character (cp932's NEC and IBM rows):
// their text comes back as the same characters, not always as the same bytes.
bool HasDuplicateCodes(unsigned codePage)
{
    return codePage == 932;
}

void ThroughWide(unsigned codePage, const std::string& text)
{
    const Platform::ConvertedWide wide = Platform::MultiByteToWide(codePage, text);
    Fuzz::Check(wide.ok);
    if (wide.lossy)
        return;
    const Platform::Converted back = Platform::WideToMultiByte(codePage, wide.text);
    Fuzz::Check(back.ok && !back.lossy);
    if (!HasDuplicateCodes(codePage))
        Fuzz::Check(back.text == text);
    Fuzz::Check(Platform::MultiByteToWide(codePage, back.text).text == wide.text);
}

bool IsUnicode(unsigned codePage)
{
    return codePage == Platform::CP_UTF8_CODEPAGE || codePage == Platform::CP_UTF16LE_CODEPAGE;
}

// Into a byte code page a character may go to its nearest look-alike (cp932 writes U+00AC as the
// code of U+FFE2, as the system's own conversion does), so characters are kept only into Unicode.
void Between(unsigned from, unsigned to, const std::string& text)
{
    const Platform::Converted there = Platform::ConvertCodePage(from, to, text);
    Fuzz::Check(there.ok);
    if (there.lossy || !IsUnicode(to) || Platform::MultiByteToWide(from, text).lossy)
        return;
    Fuzz::Check(Platform::MultiByteToWide(to, there.text).text == Platform::MultiByteToWide(from, text).text);
    const Platform::Converted back = Platform::ConvertCodePage(to, from, there.text);
    Fuzz::Check(back.ok && !back.lossy);
    Fuzz::Check(Platform::MultiByteToWide(from, back.text).text ==
                Platform::MultiByteToWide(from, text).text);
}

void Helpers(unsigned codePage, const std::string& text)
{
    if (codePage == Platform::CP_UTF16LE_CODEPAGE)
        return;
    Platform::SetAnsiCodePage(codePage);
    Platform::Utf8ToAnsi(Platform::AnsiToUtf8(text));
    const char* begin = text.c_str();
    const char* end = begin + std::strlen(begin);
    for (const int c : {'\\', '/', 'a', '\x81', '\xa1'})
    {
        const char* found = Platform::FindChar(begin, c);
        Fuzz::Check(found == nullptr || (found >= begin && found < end && *found == static_cast<char>(c)));
    }
    const char* any = Platform::FindAnyOf(begin, "\\/:.");
    Fuzz::Check(any == nullptr || (any >= begin && any < end));
    for (const char c : text)
    {
        Platform::IsLeadByte(static_cast<unsigned char>(c));
        Platform::CharToUpper(static_cast<unsigned char>(c));
        Platform::CharToLower(static_cast<unsigned char>(c));
    }
    Platform::SetAnsiCodePage(949);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const unsigned from = CODE_PAGES[(data[0] & 0x0F) % COUNT];
    const unsigned to = CODE_PAGES[(data[0] >> 4) % COUNT];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    ThroughWide(from, text);
    Between(from, to, text);
    Helpers(from, text);
    return 0;
}
