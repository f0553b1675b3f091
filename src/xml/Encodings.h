// Encoding names and their code pages, byte-order marks, the declared encoding of a document
// (XML declaration or HTML meta charset) and UTF-8 detection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tarn
{

// Code page numbers with a special meaning here.
constexpr int CODEPAGE_ANSI = 0;
constexpr int CODEPAGE_UTF16LE = 1200;
constexpr int CODEPAGE_UTF16BE = 1201;
constexpr int CODEPAGE_UTF8 = 65001;
constexpr int CODEPAGE_UTF32 = 65005; // 32-bit units in machine order

// The bytes of a byte order mark and the encoding they announce.
struct ByteOrderMark
{
    std::string_view bytes;
    const char* encoding;
    uint32_t flag;     // the DocumentFlags bit the mark sets or asks for
    uint32_t unitSize; // bytes per unit
};

// Searched in this order.
constexpr ByteOrderMark BomTable[] = {
    {"\xEF\xBB\xBF", "UTF-8", 0x4, 1},
    {"\xFF\xFE", "UTF-16LE", 0x1, 2},
    {"\xFE\xFF", "UTF-16BE", 0x80, 2},
};

// Code page of an encoding name: 0 for "", -1 for an unknown name; names starting with exactly
// "UTF-32" give 65005.
int EncodingToCodePage(std::string_view encoding);

// Whether two names stand for different code pages (unknown names never differ; "" is the ANSI
// code page).
bool EncodingsDiffer(std::string_view a, std::string_view b);

// What a scan of bytes found: whether they are valid UTF-8 and how many multibyte sequences.
struct Utf8Detection
{
    bool valid = false;
    uint32_t multiByteSequences = 0;
    bool cutAtEnd = false; // the first invalid sequence was cut by the end of the buffer
};

// Walks the bytes up to length or a zero byte.
Utf8Detection DetectUtf8(const char* bytes, size_t length);

// The encoding named by the XML declaration or an HTML meta charset; "" when none.
std::string FindDeclaredEncoding(std::string_view text);

} // namespace Tarn
