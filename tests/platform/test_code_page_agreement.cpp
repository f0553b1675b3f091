// The sequences on which the hosts' own code-page tables disagree: Windows maps 0x80 and the
// user-defined rows C9 and FE of code page 949, the unused places of its single-byte code pages
// and some private-use points, and substitutes look-alikes (é as e) when encoding; glibc's iconv
// does none of these. Tarn reads them all as glibc does, on every host.
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct Decoding
{
    unsigned codePage;
    std::string bytes;
    std::u16string text;
    bool lossy;
};

TEST(CodePageAgreement, BytesOnlyOneHostMapsAreInvalid)
{
    const Decoding cases[] = {
        {949, "\x80", u"\xFFFD", true},
        {949, "a\x80z", u"a\xFFFDz", true},
        {949, "\xC9\xA1", u"\xFFFD\xFFFD", true},               // the first user-defined character
        {949, "\xFE\xFE", u"\xFFFD\xFFFD", true},               // the last
        {949, "\xC9\xA1\xB0\xA1", u"\xFFFD\x201C\xFFFD", true}, // the trail byte starts anew
        {949, "\xFF", u"\xFFFD", true},
        {932, "\x80", u"\xFFFD", true},
        {1252, "\x81|\x9D", u"\xFFFD|\xFFFD", true},
        {1250, "\x98", u"\xFFFD", true},
        // Their neighbours, which both hosts map alike.
        {949, "\xB0\xA1", u"\xAC00", false},
        {949, "\xC8\xFE\xCA\xA1", u"\xD79D\x4F3D", false},
        {1252, "\x80\x9F", u"\x20AC\x0178", false},
    };
    for (const Decoding& c : cases)
    {
        const Platform::ConvertedWide wide = Platform::MultiByteToWide(c.codePage, c.bytes);
        EXPECT_EQ(wide.text, c.text) << c.codePage << " " << testing::PrintToString(c.bytes);
        EXPECT_EQ(wide.lossy, c.lossy) << c.codePage << " " << testing::PrintToString(c.bytes);
    }
}

struct Encoding
{
    unsigned codePage;
    std::u16string text;
    std::string bytes;
    bool lossy;
};

TEST(CodePageAgreement, CharactersOnlyOneHostEncodesAreLost)
{
    const Encoding cases[] = {
        {949, u"\xE000", "?", true}, // user-defined row C9 on Windows
        {949, u"\xE0BB", "?", true}, // row FE
        {949, u"\x0080", "?", true},
        {949, u"\xF8F7", "?", true},           // 0xFF, one way, on Windows
        {949, u"caf\x00E9", "caf?", true},     // no look-alike: not "cafe"
        {1252, u"\x0100|\x0081", "?|?", true}, // Ā is not A
        {932, u"\xF8F0\x0080", "??", true},
        {949, u"\xAC00\x00B7", "\xB0\xA1\xA1\xA4", false},
        {1252, u"\x20AC\x00E9", "\x80\xE9", false},
    };
    for (const Encoding& c : cases)
    {
        const Platform::Converted bytes = Platform::WideToMultiByte(c.codePage, c.text);
        EXPECT_EQ(bytes.text, c.bytes) << c.codePage << " " << testing::PrintToString(c.text);
        EXPECT_EQ(bytes.lossy, c.lossy) << c.codePage << " " << testing::PrintToString(c.text);
    }
}

TEST(CodePageAgreement, ConversionsBetweenByteCodePagesAgreeToo)
{
    const Platform::Converted toUtf8 = Platform::ConvertCodePage(949, 65001, "<\xC9\xA1>");
    EXPECT_EQ(toUtf8.text, "<?"
                           "?>");
    EXPECT_TRUE(toUtf8.lossy);
    const Platform::Converted fromUtf8 =
        Platform::ConvertCodePage(65001, 949, "\xEE\x80\x80|e\xCC\x81|\xC3\xA9");
    EXPECT_EQ(fromUtf8.text, "?|e?|?");
    EXPECT_TRUE(fromUtf8.lossy);
}

// UTF-8 is the layer's own on every host: each byte that starts no character is one replacement,
// and a character cut off by the end one more, whatever the host's converter would have made.
TEST(CodePageAgreement, InvalidUtf8IsReplacedByteByByte)
{
    const Decoding cases[] = {
        {65001, "\xC0\x80", u"\xFFFD\xFFFD", true},           // overlong
        {65001, "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD", true}, // a surrogate
        {65001, "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD", true},
        {65001, "a\xE0\xB8", u"a\xFFFD", true}, // cut off
        {65001, "\xE0\xB8z", u"\xFFFD\xFFFDz", true},
        {65001, "\xF0\x9F\x98\x80", u"\xD83D\xDE00", false},
        {1200, std::string("\x00\xD8z\x00", 4), u"\xFFFDz", true}, // a lone surrogate
        {1201, std::string("\xD8\x3D\xDE\x00", 4), u"\xD83D\xDE00", false},
    };
    for (const Decoding& c : cases)
    {
        const Platform::ConvertedWide wide = Platform::MultiByteToWide(c.codePage, c.bytes);
        EXPECT_EQ(wide.text, c.text) << c.codePage << " " << testing::PrintToString(c.bytes);
        EXPECT_EQ(wide.lossy, c.lossy) << c.codePage << " " << testing::PrintToString(c.bytes);
    }
}

} // namespace
