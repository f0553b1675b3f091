// Encoding names, UTF-8 detection, the declared encoding and text conversion.
#include "XmlTestSupport.h"
#include "xml/Encodings.h"
#include "xml/TextConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Checks the path from an encoding's name to a code page number, and from there to converted text.
// An empty name stands for the ANSI code page, so tests that use one to compare or convert first
// pin that page with a ScopedAnsiCodePage. UTF-8 detection runs from a table of byte strings, the
// rest as plain tests. Non-ASCII text is given as byte escapes or code points, so the results do
// not hang on the encoding of the source.
TEST(EncodingToCodePage, NamesAndSpecialCases)
{
    // Case matters for this one name: the upper-case spelling gives 65005, the lower-case one
    // 12001.
    EXPECT_EQ(Tarn::EncodingToCodePage("UTF-32BE"), 65005);
    EXPECT_EQ(Tarn::EncodingToCodePage("utf-32be"), 12001);
    EXPECT_EQ(Tarn::EncodingToCodePage("EUC-KR"), 51949);
    EXPECT_EQ(Tarn::EncodingToCodePage("ks_c_5601-1987"), 949);
    EXPECT_EQ(Tarn::EncodingToCodePage("x-unknown"), -1);
    // Empty gives 0, the ANSI code page, and is thus kept apart from an unknown name, which gives
    // -1.
    EXPECT_EQ(Tarn::EncodingToCodePage(""), 0);
    EXPECT_EQ(Tarn::EncodingToCodePage("UTF-8"), 65001);
    EXPECT_EQ(Tarn::EncodingToCodePage("cp1256 "), 1256);
    EXPECT_EQ(Tarn::EncodingToCodePage("Shift_JIS"), 932);
    EXPECT_EQ(Tarn::EncodingToCodePage(std::string(100, 'a')), -1);
}

TEST(EncodingsDiffer, UnknownNeverDiffersAndEmptyIsAnsi)
{
    TarnTest::ScopedAnsiCodePage korean(949);
    // The names are compared by code page: euc-kr is 51949 and the empty name is 949 here, so they
    // differ, while cp949 on the next line does not.
    EXPECT_TRUE(Tarn::EncodingsDiffer("euc-kr", ""));
    EXPECT_FALSE(Tarn::EncodingsDiffer("cp949", ""));
    EXPECT_FALSE(Tarn::EncodingsDiffer("korean", "uhc"));
    EXPECT_FALSE(Tarn::EncodingsDiffer("x-unknown", "utf-8"));
    EXPECT_TRUE(Tarn::EncodingsDiffer("utf-8", "latin1"));
}

struct DetectCase
{
    const char* name;
    const char* bytes;
    bool valid;
    uint32_t sequences;
    // True only where the text ends inside a sequence that was good so far: EA B0 lacks its third
    // byte. C3 followed by "(" is broken but not cut.
    bool cut;
};

// GoogleTest finds this by argument type. PrintToStringParamName builds the test names from it, so
// each name must be unique and hold only letters, digits and underscores.
void PrintTo(const DetectCase& c, std::ostream* out)
{
    *out << c.name;
}

class DetectUtf8Table : public ::testing::TestWithParam<DetectCase>
{
};

TEST_P(DetectUtf8Table, Classifies)
{
    const DetectCase& c = GetParam();
    // The length comes from strlen, so a case cannot contain a zero byte.
    const Tarn::Utf8Detection d = Tarn::DetectUtf8(c.bytes, std::strlen(c.bytes));
    EXPECT_EQ(d.valid, c.valid);
    EXPECT_EQ(d.multiByteSequences, c.sequences);
    EXPECT_EQ(d.cutAtEnd, c.cut);
}

INSTANTIATE_TEST_SUITE_P(Cases, DetectUtf8Table,
                         ::testing::Values(DetectCase{"Ascii", "plain", true, 0, false},
                                           DetectCase{"TwoSequences", "\xEA\xB0\x80 \xC3\xA9", true, 2,
                                                      false},
                                           DetectCase{"FourByteSequence", "\xF0\x9F\x98\x80", true, 1, false},
                                           DetectCase{"Cp949Text", "\xB0\xA1", false, 1, false},
                                           DetectCase{"CutAtTheEnd", "a\xEA\xB0", false, 1, true},
                                           DetectCase{"LeadByteOfFive", "\xF8\x80", false, 1, false},
                                           DetectCase{"MissingTrailByte", "\xC3(", false, 1, false}),
                         ::testing::PrintToStringParamName());

TEST(FindDeclaredEncoding, DeclarationAndMetaCharset)
{
    EXPECT_EQ(Tarn::FindDeclaredEncoding("<?xml version=\"1.0\" encoding=\"euc-kr\"?><a/>"), "euc-kr");
    EXPECT_EQ(Tarn::FindDeclaredEncoding("<?XML ENCODING='UTF-8'?>"), "UTF-8");
    EXPECT_EQ(Tarn::FindDeclaredEncoding("<?xml version=\"1.0\"?><a/>"), "");
    EXPECT_EQ(Tarn::FindDeclaredEncoding("<!-- c --><root encoding='x'/>"), "");
    EXPECT_EQ(Tarn::FindDeclaredEncoding(
                  "<!DOCTYPE html><HTML><head><title>t</title>"
                  "<META http-equiv=\"content-type\" content=\"text/html; charset=Shift_JIS\">"),
              "Shift_JIS");
    // The same kind of meta element counts only inside the head; here it follows the closing tag.
    EXPECT_EQ(
        Tarn::FindDeclaredEncoding("<html><head></head><meta http-equiv='Content-Type' content='charset=x'>"),
        "");
    EXPECT_EQ(Tarn::FindDeclaredEncoding("<html><head><meta name='x' content='charset=y'>"), "");
    EXPECT_EQ(Tarn::FindDeclaredEncoding("<?xml encoding=\"unterminated"), "");
}

TEST(TextConverter, WideUnitsAndBytePages)
{
    // Lengths are given in units of the source encoding: 3 code points here, 4 UTF-16 units and 7
    // bytes below.
    const char32_t utf32[] = {U'A', 0xAC00, 0x1F600};
    Tarn::TextConverter fromUtf32("UTF-32", utf32, 3);
    EXPECT_EQ(fromUtf32.ConvertToBytes("UTF-8"), "A\xEA\xB0\x80\xF0\x9F\x98\x80");
    // A null target only counts: one unit each for A and U+AC00, two for U+1F600, so 4.
    EXPECT_EQ(fromUtf32.Convert(nullptr, "UTF-16"), 4u) << "the last one as a surrogate pair";

    const char16_t utf16[] = {u'A', 0xD83D, 0xDE00, 0xD83D};
    Tarn::TextConverter fromUtf16("UTF-16", utf16, 4);
    char32_t points[4] = {};
    ASSERT_EQ(fromUtf16.Convert(points, "UTF-32"), 3u);
    EXPECT_EQ(points[1], 0x1F600u);
    EXPECT_EQ(points[2], U'?') << "a high surrogate at the very end";

    TarnTest::ScopedAnsiCodePage korean(949);
    Tarn::TextConverter fromUtf8("UTF-8", "\xEA\xB0\x80\xF0\x9F\x98\x80", 7);
    EXPECT_EQ(fromUtf8.ConvertToBytes(""), "\xB0\xA1?") << "no cp949 character for the emoji";
    EXPECT_TRUE(fromUtf8.CharactersLost());
    Tarn::TextConverter toUtf8("", "\xB0\xA1", 2);
    EXPECT_EQ(toUtf8.ConvertToBytes("utf-8"), "\xEA\xB0\x80");
    EXPECT_FALSE(toUtf8.CharactersLost());
}

TEST(TextConverter, TakenBytesAreTheConvertedTextAndTheConverterStillConverts)
{
    TarnTest::ScopedAnsiCodePage korean(949);
    Tarn::TextConverter converter("UTF-8", "\xEA\xB0\x80\xF0\x9F\x98\x80", 7);
    EXPECT_EQ(converter.TakeBytes(""), "\xB0\xA1?");
    EXPECT_TRUE(converter.CharactersLost()) << "said of the text taken";
    EXPECT_EQ(converter.ConvertToBytes(""), "\xB0\xA1?") << "converted again, not left empty";
    // U+AC00 takes one unit and the emoji two, so 3 units or 6 bytes, with no byte order mark.
    EXPECT_EQ(converter.TakeBytes("UTF-16").size(), 6u);
}

} // namespace
