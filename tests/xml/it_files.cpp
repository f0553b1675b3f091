// Loading and saving documents through real files: marks, declarations, UTF-8 detection, NUL
// removal, UTF-16 and the result records.
#include "XmlTestSupport.h"
#include "xml/FileLoading.h"
#include "xml/XMLDocument.h"
#include "xml/XMLReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

class XmlFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The seed and the test name keep runs and tests apart. For a parameterized test the name
        // holds a slash, as in LoadsIntoTheAnsiCodePage/Utf8Mark, so the folder is nested and
        // create_directories has to make both levels.
        folder_ = fs::temp_directory_path() /
                  ("tarn_xml_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder_ / name;
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, before anyone reads the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    struct Loaded
    {
        bool ok;
        std::string text;
        uint32_t flags;
        std::string result;
    };

    Loaded Load(const std::string& path, uint32_t flags = 0)
    {
        // The text starts as junk so that a test can tell a load that clears or replaces it from
        // one that leaves it alone. The flags go in as the caller's and come back as the load set
        // them.
        Loaded loaded{false, "junk", flags, ""};
        loaded.ok = Tarn::LoadFile(loaded.text, &loaded.flags, &loaded.result, path);
        return loaded;
    }

    // The expected bytes hold for code page 949 alone. The previous page comes back when the
    // fixture is destroyed.
    TarnTest::ScopedAnsiCodePage korean_{949};
    fs::path folder_;
};

// One row of the load table: the bytes on disk, then the text, encoding flags and result records
// the load must give.
struct LoadCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    std::string bytes;
    std::string text;
    // The encoding bits alone; the test adds DOC_IGNORE_CASE, which it passes in itself.
    uint32_t flags;
    const char* result;
};

// GoogleTest finds this by name lookup, and PrintToStringParamName uses it to name the tests.
// Without it a row would print as raw data, which is no valid test name.
void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoadTable : public XmlFiles, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(LoadTable, LoadsIntoTheAnsiCodePage)
{
    const LoadCase& c = GetParam();
    // DOC_UTF16LE goes in as a leftover from an earlier load. Rows whose file is not UTF-16LE
    // prove that the load clears it.
    const Loaded loaded = Load(Write("case.xml", c.bytes), Tarn::DOC_IGNORE_CASE | Tarn::DOC_UTF16LE);
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.text, c.text);
    EXPECT_EQ(loaded.flags, c.flags | Tarn::DOC_IGNORE_CASE) << "encoding bits replaced, others kept";
    EXPECT_EQ(loaded.result, c.result);
}

// Lengths count bytes, or 16-bit units for UTF-16, without the mark: the big-endian row has 12
// bytes, of which 2 are the mark and the rest 5 units. Texts with NULs pass their length to
// std::string, since a plain literal would end at the first one. In the last row 4 + 2 + 3 bytes
// of lost characters become three question marks, so 18 bytes turn into 12, and offset 3 is the
// first of them.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTable,
    ::testing::Values(
        LoadCase{"Utf8Mark", "\xEF\xBB\xBF<a/>", "<a/>", Tarn::DOC_UTF8_BOM,
                 R"(<bom/><read encoding="UTF-8" length="4"/><converted_to encoding="" length="4"/>)"},
        LoadCase{"EucKrDeclaration", "<?xml version=\"1.0\" encoding=\"euc-kr\"?><a>\xB0\xA1</a>",
                 "<?xml version=\"1.0\" encoding=\"euc-kr\"?><a>\xB0\xA1</a>", 0,
                 R"(<read encoding="euc-kr" length="48"/><converted_to encoding="" length="48"/>)"},
        // Syllables only the unified Hangul code page has (as in files this system writes).
        LoadCase{"EucKrDeclarationWithUnifiedHangul",
                 "<?xml version=\"1.0\" encoding=\"euc-kr\"?><a>\x8C\x63</a>",
                 "<?xml version=\"1.0\" encoding=\"euc-kr\"?><a>\x8C\x63</a>", 0,
                 R"(<read encoding="euc-kr" length="48"/><converted_to encoding="" length="48"/>)"},
        LoadCase{"KsC5601DeclarationWithUnifiedHangul",
                 "<?xml version=\"1.0\" encoding=\"ks_c_5601-1987\"?><a>\x8C\x63</a>",
                 "<?xml version=\"1.0\" encoding=\"ks_c_5601-1987\"?><a>\x8C\x63</a>", 0,
                 R"(<read encoding="ks_c_5601-1987" length="56"/>)"},
        LoadCase{"TagStartMeansUtf8", "<a>\xEA\xB0\x80</a>", "<a>\xB0\xA1</a>", 0,
                 R"(<read encoding="UTF-8" length="10"/><converted_to encoding="" length="9"/>)"},
        LoadCase{"AsciiAfterBlanksIsDetected", "  <a/>", "  <a/>", 0,
                 R"(<read encoding="UTF-8" length="6"/><utf8_detection/>)"},
        LoadCase{
            "Utf8AfterBlanksIsDetectedAndConverted", " <a>\xEA\xB0\x80</a>", " <a>\xB0\xA1</a>", 0,
            R"(<read encoding="UTF-8" length="11"/><converted_to encoding="" length="10"/><utf8_detection/>)"},
        LoadCase{"NotUtf8StaysAnsi", " <a>\xB0\xA1</a>", " <a>\xB0\xA1</a>", 0,
                 R"(<read encoding="" length="10"/>)"},
        LoadCase{
            "NulsAreRemoved", std::string("<a>x\0y</a>", 10), "<a>xy</a>", 0,
            R"(<read encoding="UTF-8" length="10"/><nulls_removed count="1" offset="4"/><converted_to encoding="" length="9"/>)"},
        LoadCase{
            "Utf16BigEndianWithNul", std::string("\xFE\xFF\0<\0a\0\0\0/\0>", 12), "<a/>", Tarn::DOC_UTF16BE,
            R"(<bom/><read encoding="UTF-16BE" length="5"/><nulls_removed count="1" offset="2"/><endian_swap/><converted_to encoding="" length="4"/>)"},
        LoadCase{"Utf16LittleEndianKorean", std::string("\xFF\xFE<\0\x00\xAC/\0>\0", 10), "<\xB0\xA1/>",
                 Tarn::DOC_UTF16LE,
                 R"(<bom/><read encoding="UTF-16LE" length="4"/><converted_to encoding="" length="5"/>)"},
        LoadCase{"Empty", "", "", 0, R"(<read encoding="" length="0"/>)"},
        LoadCase{
            "LostCharactersOneDefaultEach", "<a>\xF0\x9F\x98\x80|\xC3\xA9|\xE0\xB8\x81</a>", "<a>?|?|?</a>",
            0,
            R"(<read encoding="UTF-8" length="18"/><converted_to encoding="" length="12"/><conversion_loss offset="3"/>)"}),
    ::testing::PrintToStringParamName());

TEST_F(XmlFiles, EucKrTextReadsWithTheUnifiedHangulTable)
{
    // Replaces the fixture's 949 until the end of this test, so the text has to be converted to
    // UTF-8 and the table in use shows.
    TarnTest::ScopedAnsiCodePage utf8(65001);
    for (const char* encoding : {"euc-kr", "ks_c_5601-1987"})
    {
        const std::string head = "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>";
        // The pair 8C 63 exists in the unified table alone, while B0 A1 is also in plain EUC-KR,
        // so the first character decides the test.
        const Loaded loaded = Load(Write("unified.xml", head + "<a n=\"\x8C\x63\xB0\xA1.png\"/>"));
        EXPECT_EQ(loaded.text, head + "<a n=\"\xEB\x98\xA0\xEA\xB0\x80.png\"/>") << encoding;
        // A stricter table would put a default character in place of the first syllable and record
        // a loss.
        EXPECT_EQ(loaded.result.find("conversion_loss"), std::string::npos) << encoding;
    }
}

TEST_F(XmlFiles, EmptyFileLoadsButDoesNotParse)
{
    Tarn::XMLDocument doc;
    // An empty file counts as read; having no root element is a matter for Parse.
    ASSERT_TRUE(doc.LoadFile(Write("empty.xml", "")));
    EXPECT_FALSE(doc.Parse());
    // Read after the failed Parse, which shows that Parse adds no record of its own for an empty
    // text.
    EXPECT_EQ(doc.GetResult(), R"(<read encoding="" length="0"/>)");
}

TEST_F(XmlFiles, MissingFileIsAFileError)
{
    const Loaded loaded = Load((folder_ / "missing.xml").string());
    EXPECT_FALSE(loaded.ok);
    // The junk that Load starts with is gone: a failed load clears the text.
    EXPECT_EQ(loaded.text, "");
    // The number is the system's error code, ENOENT, and the message is its text.
    EXPECT_EQ(loaded.result, R"(<file_error msg="No such file or directory" n="2"/>)");
    Tarn::XMLDocument doc;
    doc.LoadFile((folder_ / "missing.xml").string());
    // The readable form keeps the message and leaves out the number.
    EXPECT_EQ(doc.DescribeResult(), "No such file or directory");
}

// The old index described a text that is gone: every access must see an empty document.
TEST_F(XmlFiles, FailedLoadLeavesAnEmptyDocument)
{
    // The walk below goes two levels down before the load fails, so the document holds a position
    // and a parent as well as an index that must all be dropped.
    Tarn::XMLDocument doc("<r><a x=\"1\"><b/></a></r>");
    ASSERT_TRUE(doc.FindElement("r"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement("a"));
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_FALSE(doc.LoadFile((folder_ / "missing.xml").string()));
    EXPECT_EQ(doc.GetText(), "");
    EXPECT_EQ(doc.GetElementCount(), 0u);
    // Parent 0 means the top level, so the two levels entered before are forgotten.
    EXPECT_EQ(doc.GetParent(), 0u);
    EXPECT_FALSE(doc.FindElement(nullptr));
    EXPECT_FALSE(doc.FindElement("b"));
    EXPECT_FALSE(doc.FindChildElement(nullptr));
    EXPECT_FALSE(doc.LeaveElement());
    // The numbers 2 and 3 were in range for the old three elements; now they must give empty
    // strings instead of reading the old index.
    EXPECT_EQ(doc.GetAttribute(2, "x"), "");
    EXPECT_EQ(doc.GetElementText(3), "");
    EXPECT_FALSE(doc.SetAttribute(2, "x", "2"));
    EXPECT_FALSE(doc.IsWellFormed());
    // The calls above all failed, yet the description is still that of the load: they leave the
    // result alone.
    EXPECT_EQ(doc.DescribeResult(), "No such file or directory");
}

TEST_F(XmlFiles, FailedOpenLeavesTheReaderNothingToWalk)
{
    const std::string list =
        Write("list.xml", "<?xml version=\"1.0\"?>\n<List><Data v=\"1\"/><Data v=\"2\"/></List>");
    const std::string missing = (folder_ / "missing.xml").string();
    Tarn::XMLReader reader;
    ASSERT_TRUE(reader.Open(list));
    // The first case fails the second open at once, with the reader still at the start of the old
    // document.
    EXPECT_FALSE(reader.Open(missing));
    EXPECT_FALSE(reader.Execute("/List"));
    EXPECT_FALSE(reader.Execute("/"));
    EXPECT_FALSE(reader.Next());

    // The same after a walk that left the reader deep inside the old document.
    ASSERT_TRUE(reader.Open(list));
    // The second case binds and reads a row first, so that bindings and a position inside the list
    // exist when the open fails.
    ASSERT_TRUE(reader.Execute("/List"));
    ASSERT_TRUE(reader.BindElem("Data"));
    int v = 0;
    // The variable is bound by reference and filled by Next, so it must live as long as the reader
    // may step.
    ASSERT_TRUE(reader.BindAttrib("v", v));
    ASSERT_TRUE(reader.Next());
    EXPECT_FALSE(reader.Open(missing));
    EXPECT_FALSE(reader.Execute("/List"));
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(reader.GetElem(), "");
    // The failed Next leaves the variable with the value of the last good row.
    EXPECT_EQ(v, 1);
}

// A load replaces the text; until it is parsed, no element of the old text may be reached.
TEST_F(XmlFiles, LoadWithoutParseReachesNoOldElement)
{
    Tarn::XMLDocument doc("<root><deep><deeper/></deep></root>");
    ASSERT_TRUE(doc.FindElement("root"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement("deep"));
    // The load succeeds, but until Parse runs there is no index for the new text.
    ASSERT_TRUE(doc.LoadFile(Write("small.xml", "<a/>")));
    EXPECT_FALSE(doc.FindElement(nullptr));
    // Number 1 was the old root and would be the new one after a parse; in between it names
    // nothing.
    EXPECT_EQ(doc.GetAttribute(1, "x"), "");
    ASSERT_TRUE(doc.Parse());
    ASSERT_TRUE(doc.FindElement("a"));
    // The old position was inside root. Parent 0 shows that the walk in the new text begins at the
    // top.
    EXPECT_EQ(doc.GetParent(), 0u);
}

TEST_F(XmlFiles, LoadThenParseReportsBoth)
{
    Tarn::XMLDocument doc;
    // The text after the mark is 10 bytes long and the offsets count from there: the start tag b
    // is at 3, and the end tag that does not match begins at 6, with the reported 7 just past its
    // opening bracket.
    ASSERT_TRUE(doc.LoadFile(Write("bad.xml", "\xEF\xBB\xBF<a><b></a>")));
    EXPECT_FALSE(doc.Parse());
    EXPECT_EQ(doc.DescribeResult(),
              "BOM + UTF-8 length 10 to length 10 start tag 'b' at offset 3 expecting end tag at offset 7");
}

TEST_F(XmlFiles, TruncatedUtf8FileStillCountsAsUtf8)
{
    // The leading blank makes the load detect the encoding, and the last two bytes are the start
    // of a three-byte character cut off by the end of the file. Such a tail must not turn the
    // whole file into ANSI text.
    const Loaded loaded = Load(Write("cut.xml", " <a>\xEA\xB0\x80</a>\xEA\xB0"));
    EXPECT_TRUE(loaded.ok);
    // The whole part takes 1 + 3 + 2 + 4 = 10 bytes in code page 949, so the loss is recorded at
    // offset 10, right behind it.
    EXPECT_EQ(loaded.text.substr(0, 10), " <a>\xB0\xA1</a>");
    EXPECT_NE(loaded.result.find("<conversion_loss offset=\"10\"/>"), std::string::npos) << loaded.result;
}

TEST_F(XmlFiles, SaveConvertsToTheDeclaredEncodingAndLoadsBack)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xB0\xA1</a>";
    const std::string path = (folder_ / "saved.xml").string();
    uint32_t flags = 0;
    std::string result;
    ASSERT_TRUE(Tarn::SaveFile(&flags, text, path, &result));
    EXPECT_EQ(Read(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xEA\xB0\x80</a>");
    // The syllable grows from two bytes to three, hence 47 and 48.
    EXPECT_EQ(result, R"(<converted_from encoding="" length="47"/><write encoding="utf-8" length="48"/>)");
    // Loading converts back to the code page and leaves the declaration as it stands in the text.
    EXPECT_EQ(Load(path).text, text);
}

TEST_F(XmlFiles, SaveWithUtf16MarkRoundTrips)
{
    const std::string path = (folder_ / "wide.xml").string();
    // With no declaration in the text, this flag is what selects the encoding and the mark.
    uint32_t flags = Tarn::DOC_UTF16BE;
    std::string result;
    ASSERT_TRUE(Tarn::SaveFile(&flags, "<a>\xB0\xA1</a>", path, &result));
    // The mark takes 2 bytes and the 8 characters 2 each, 18 in all. The length is passed because
    // the text is full of NULs.
    EXPECT_EQ(Read(path), std::string("\xFE\xFF\0<\0a\0>\xAC\x00\0<\0/\0a\0>", 18));
    EXPECT_EQ(result, R"(<bom/><endian_swap/><write encoding="UTF-16BE" length="8"/>)");
    const Loaded loaded = Load(path);
    EXPECT_EQ(loaded.text, "<a>\xB0\xA1</a>");
    // Load was given no flags, so the bit comes from the mark in the file.
    EXPECT_EQ(loaded.flags, Tarn::DOC_UTF16BE);
}

TEST_F(XmlFiles, SaveWithoutDeclarationWritesUtf8)
{
    const std::string path = (folder_ / "plain.xml").string();
    uint32_t flags = 0;
    std::string result;
    ASSERT_TRUE(Tarn::SaveFile(&flags, "<a>\xB0\xA1</a>", path, &result));
    EXPECT_EQ(Read(path), "<a>\xEA\xB0\x80</a>");
    // The parent folders do not exist and saving does not create them, so the open fails.
    EXPECT_FALSE(Tarn::SaveFile(&flags, "<a/>", (folder_ / "no" / "such" / "x.xml").string(), &result));
    EXPECT_NE(result.find("<file_error"), std::string::npos);
}

} // namespace
