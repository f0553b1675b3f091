// ISO-2022-KR (50225) and EUC-KR (51949), which the layer converts itself on every host: the
// answers glibc's iconv gives, shifts, replacements and lossy flags included.
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const std::string kDesignator = "\x1B$)C";

struct Decoding
{
    unsigned codePage;
    std::string bytes;
    std::u16string text;
    bool lossy;
};

TEST(KoreanCodePages, DecodeAsGlibcDoes)
{
    const Decoding cases[] = {
        {50225, kDesignator + "\x0E\x30\x21\x0F", u"\xAC00", false},
        {50225, "\x0E\x30\x21\x0F", u"\xAC00", false}, // no designator
        {50225, "\x0E\x30\x21" + kDesignator + "\x33\x2A", u"\xAC00\xB098", false},
        {50225, "\x0E\x22\x68\x0F", u"\x327E", false}, // the postal mark, which 949 lacks
        // A newline inside a shift is invalid and keeps the shift.
        {50225, kDesignator + "\x0E\x30\x21\x0A\x30\x21", u"\xAC00\xFFFD\xAC00", true},
        // The bytes skipped after an invalid pair take the shift back along.
        {50225, "\x0E\x30\x0F\x80\x43\x2A", u"\xFFFD\xFFFD\xCC57", true},
        {50225, "\x0E\x49\x21\x0F", u"\xFFFD\xFFFD", true}, // a user-defined row
        {50225, "A\x80", u"A\xFFFD", true},
        {50225, "\x1B$)D\n", u"\x1B$)D\n", false}, // not a designator: plain ASCII
        {50225, "a\x1B$)", u"a\xFFFD", true},      // cut off inside the designator
        {50225, "\x0E\x30", u"\xFFFD", true},
        {51949, "\xB0\xA1\xB3\xAA", u"\xAC00\xB098", false},
        {51949, "\x80\x9F", u"\x0080\x009F", false},
        {51949, "\x81\x41", u"\x0081\x0041", false}, // no unified Hangul extension
        {51949, "\xA2\xE8\xA3\xDC", u"\x327E\xFFE6", false},
        {51949, "\xA0|\xFF", u"\xFFFD|\xFFFD", true},
        {51949, "\xB0\x41", u"\xFFFD\x0041", true},
        {51949, "\xC9\xA1", u"\xFFFD\xFFFD", true},
        {51949, "\xB0\xA1\xB0", u"\xAC00\xFFFD", true},
    };
    for (const Decoding& c : cases)
    {
        const Platform::ConvertedWide wide = Platform::MultiByteToWide(c.codePage, c.bytes);
        EXPECT_TRUE(wide.ok) << c.codePage;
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

TEST(KoreanCodePages, EncodeAsGlibcDoes)
{
    const Encoding cases[] = {
        {50225, u"", kDesignator, false},
        {50225, u"A\n\xAC00", kDesignator + "A\n\x0E\x30\x21\x0F", false},
        // The designator once, a shift back before each line's end.
        {50225, u"\xAC00\n\xB098", kDesignator + "\x0E\x30\x21\x0F\n\x0E\x33\x2A\x0F", false},
        {50225, u"\xAC00\x00E9\xB098", kDesignator + "\x0E\x30\x21?\x33\x2A\x0F", true},
        {50225,
         u"\xD800"
         u"A",
         "?" + kDesignator + "A", true}, // invalid input before anything is read
        {50225, u"\x20A9", kDesignator + "?", true},
        {50225, u"\x0080", kDesignator + "?", true},
        {51949, u"\xAC00\x327E", "\xB0\xA1\xA2\xE8", false},
        {51949, u"\x20A9\x0080", "\xA3\xDC\x80", false}, // the won sign one way
        {51949, u"\xAC02|\xD83D\xDE00", "?|?", true},
    };
    for (const Encoding& c : cases)
    {
        const Platform::Converted bytes = Platform::WideToMultiByte(c.codePage, c.text);
        EXPECT_TRUE(bytes.ok) << c.codePage;
        EXPECT_EQ(bytes.text, c.bytes) << c.codePage << " " << testing::PrintToString(c.text);
        EXPECT_EQ(bytes.lossy, c.lossy) << c.codePage << " " << testing::PrintToString(c.text);
    }
}

struct Conversion
{
    unsigned from;
    unsigned to;
    std::string bytes;
    std::string converted;
    bool lossy;
};

TEST(KoreanCodePages, ConvertToAndFromOtherCodePagesAsGlibcDoes)
{
    const Conversion cases[] = {
        {50225, 51949, kDesignator + "\x0E\x30\x21\x0F" + "A", "\xB0\xA1" + std::string("A"), false},
        {51949, 50225, "\xB0\xA1" + std::string("A"), kDesignator + "\x0E\x30\x21\x0F" + "A", false},
        {50225, 949, "\x0E\x30\x21\x0F", "\xB0\xA1", false},
        // A character the target lacks is skipped as read from the initial state: with the shift
        // before it, or a byte alone inside the shift.
        {50225, 1252, "\x0E\x30\x21\x33\x2A\x0F\x41", "?3*A", true},
        {50225, 1252, "\x0E\x21\x3E\x30\x21\x0F\x41", "\xB1??A", true},
        {949, 51949, "\x81\x41\xB0\xA1", "?\xB0\xA1", true},
        {51949, 50225, "\xFF\x80", "?" + kDesignator + "?", true},
        {65001, 50225, "\xEF\xBF\xBD", kDesignator + "?", true},
        {65001, 50225,
         "\xFF\xEF\xBF\xBD"
         "A",
         "?" + kDesignator + "?A", true},
    };
    for (const Conversion& c : cases)
    {
        const Platform::Converted converted = Platform::ConvertCodePage(c.from, c.to, c.bytes);
        EXPECT_TRUE(converted.ok) << c.from << ">" << c.to;
        EXPECT_EQ(converted.text, c.converted)
            << c.from << ">" << c.to << " " << testing::PrintToString(c.bytes);
        EXPECT_EQ(converted.lossy, c.lossy)
            << c.from << ">" << c.to << " " << testing::PrintToString(c.bytes);
    }
    EXPECT_FALSE(Platform::ConvertCodePage(50225, 4242, "a").ok);
    EXPECT_FALSE(Platform::ConvertCodePage(4242, 51949, "a").ok);
}

} // namespace
