// Loads that cannot keep every character: UTF-16 recognised without a byte-order mark from its
// NUL bytes, and the place of the first lost or removed character in the loaded text.
#include "XmlTestSupport.h"
#include "support/TempPath.h"
#include "xml/DocumentFlags.h"
#include "xml/FileLoading.h"
#include "xml/XMLDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

std::string Utf16(const std::u16string& text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t unit : text)
    {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

class TextLoss : public ::testing::Test
{
protected:
    ~TextLoss() override { std::filesystem::remove(path_); }

    // Loads the bytes as a file and gives back the result records.
    std::string Load(const std::string& bytes)
    {
        std::ofstream(path_, std::ios::binary) << bytes;
        flags_ = 0;
        EXPECT_TRUE(Tarn::LoadFile(text_, &flags_, &result_, path_.string()));
        return result_;
    }

    TarnTest::ScopedAnsiCodePage korean_{949};
    std::filesystem::path path_ = TarnTest::TempPath("text-loss.xml");
    std::string text_;
    std::string result_;
    uint32_t flags_ = 0;
};

TEST_F(TextLoss, Utf16WithoutAMarkIsRecognisedInEitherByteOrder)
{
    const std::u16string text = u"<a n=\"인간\">\n<b/>\uAC00</a>";
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const std::string result = Load(Utf16(text, bigEndian));
        EXPECT_EQ(text_, "<a n=\"\xC0\xCE\xB0\xA3\">\n<b/>\xB0\xA1</a>");
        EXPECT_EQ(flags_ & (Tarn::DOC_UTF16LE | Tarn::DOC_UTF16BE),
                  bigEndian ? Tarn::DOC_UTF16BE : Tarn::DOC_UTF16LE);
        EXPECT_EQ(flags_ & Tarn::DOC_UTF8_BOM, 0u);
        EXPECT_NE(result.find("<utf16_detection/>"), std::string::npos) << result;
        EXPECT_EQ(result.find("nulls_removed"), std::string::npos) << result;
        EXPECT_EQ(result.find("conversion_loss"), std::string::npos) << result;
    }
}

// Byte files whose NULs or high bytes do not make the shape of UTF-16 stay byte files.
TEST_F(TextLoss, ByteFilesAreNotTakenForUtf16)
{
    const std::string cases[] = {
        std::string("<a>\0</a>", 8),                     // one NUL in ASCII
        std::string("<\0\0\0a\0\0\0/\0\0\0>\0\0\0", 16), // UTF-32 little-endian
        "<a n=\"\xC0\xCE\xB0\xA3\"/>",                   // cp949
        "<a n=\"\xEC\x9D\xB8\"/>",                       // UTF-8
        "<",
    };
    for (const std::string& bytes : cases)
    {
        SCOPED_TRACE(bytes);
        const std::string result = Load(bytes);
        EXPECT_EQ(result.find("utf16_detection"), std::string::npos) << result;
        EXPECT_EQ(flags_ & (Tarn::DOC_UTF16LE | Tarn::DOC_UTF16BE), 0u);
    }
}

// The records carry the offset in the loaded text where the first character went missing.
TEST_F(TextLoss, RecordsNameTheFirstPlaceOfALoss)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string expectedText; // empty: not checked (a lost character's replacement is not ours to fix)
        const char* record;
    };
    const Case cases[] = {
        {"invalid UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a n=\"\xC0\xCE\">x\xFFy</a>", "",
         "<conversion_loss offset=\"44\"/>"},
        {"no equivalent in code page 949", "<a>\xEC\x9D\xB8 \xF0\x9F\x98\x80</a>", "",
         "<conversion_loss offset=\"6\"/>"},
        {"NUL in a UTF-8 file", std::string("<a>\xEC\x9D\xB8\0!\0</a>", 13), "<a>\xC0\xCE!</a>",
         "<nulls_removed count=\"2\" offset=\"5\"/>"},
        {"NUL in an undeclared byte file", std::string(" <a>x\0y</a>", 11), " <a>xy</a>",
         "<nulls_removed count=\"1\" offset=\"5\"/>"},
        {"NUL in a UTF-16 file", std::string("\xFF\xFE<\0a\0>\0\0\0\x78\xC7<\0/\0a\0>\0", 20),
         "<a>\xC0\xCE</a>", "<nulls_removed count=\"1\" offset=\"3\"/>"},
    };
    std::string longUtf8 = "<a>";
    std::u16string longUtf16 = u"<a>";
    for (int i = 0; i < 3000; ++i)
    {
        longUtf8 += "\xEA\xB0\x80"; // 가, two bytes in code page 949
        longUtf16 += u"\uAC00";
    }
    const Case deep[] = {
        {"deep in a long UTF-8 file", longUtf8 + "\xFF</a>", "", "<conversion_loss offset=\"6003\"/>"},
        {"deep in a long UTF-16 file", "\xFF\xFE" + Utf16(longUtf16 + u"\U0001F600</a>", false), "",
         "<conversion_loss offset=\"6003\"/>"},
    };
    for (const Case& c : deep)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NE(Load(c.bytes).find(c.record), std::string::npos) << result_.substr(0, 300);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string result = Load(c.bytes);
        if (!c.expectedText.empty())
        {
            EXPECT_EQ(text_, c.expectedText);
        }
        EXPECT_NE(result.find(c.record), std::string::npos) << result;
    }
}

} // namespace
