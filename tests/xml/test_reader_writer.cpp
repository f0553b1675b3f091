// The binding reader and the writer.
#include "XmlTestSupport.h"
#include "support/Host.h"
#include "support/LogCapture.h"
#include "support/TempPath.h"
#include "xml/XMLReader.h"
#include "xml/XMLWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using Tarn::XMLReader;

// Checks XML reading into bound variables and XML writing that replaces a file. The reader tests
// mostly follow one path: open text or a file, go to a list element with Execute, name the row
// element with BindElem, tie local variables to attributes with BindAttrib, then call Next and
// compare the variables. The order matters, since binding is refused before Execute has entered a
// level. The writer tests share a fixture that holds one temporary path; a writer adds elements,
// Close or its destructor writes them, and the tests then look at the file, its neighbours and the
// log.
constexpr const char* CLASS_TABLE =
    "<ClassList>\r\n"
    "  <Data id=\"1\" name=\"Knight\" hp=\"12abc\" speed=\"3.5\" tag=\"abcdef\"/>\r\n"
    "  <Other id=\"9\"/>\r\n"
    "  <Data id=\"2\" hp=\"abc\" name=\"\"/>\r\n"
    "  <Data id=\"3\" name=\"Mage\" hp=\"-7\" big=\"4000000000\"/>\r\n"
    "</ClassList>\r\n";

// The same variables are kept through the whole walk, so each check after the first row also shows
// what Next leaves alone. The table mixes values that convert, values without digits, empty values
// and missing attributes for that purpose.
TEST(XMLReader, NextFillsBoundVariablesInDocumentOrder)
{
    XMLReader reader;
    ASSERT_TRUE(reader.OpenText(CLASS_TABLE));
    ASSERT_TRUE(reader.Execute("/ClassList"));
    EXPECT_EQ(reader.GetDepth(), 1u);
    ASSERT_TRUE(reader.BindElem("Data"));
    int id = 0;
    int hp = 0;
    float speed = 0;
    std::string name;
    // Four bytes hold three characters and the terminating zero, so "abcdef" arrives as "abc".
    char tag[4] = {};
    // 4000000000 is above the largest 32-bit signed value, 2147483647, but fits in an unsigned, so
    // a conversion that went through int would show.
    unsigned big = 0;
    ASSERT_TRUE(reader.BindAttrib("id", id));
    ASSERT_TRUE(reader.BindAttrib("hp", hp));
    ASSERT_TRUE(reader.BindAttrib("speed", speed));
    ASSERT_TRUE(reader.BindAttrib("name", name));
    ASSERT_TRUE(reader.BindAttrib("tag", tag));
    ASSERT_TRUE(reader.BindAttrib("big", big));

    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(id, 1);
    EXPECT_EQ(hp, 12) << "the leading decimal part";
    EXPECT_FLOAT_EQ(speed, 3.5f);
    EXPECT_EQ(name, "Knight");
    EXPECT_STREQ(tag, "abc") << "cut to fit with its terminating zero";
    // Next enters the row it finds: Execute left the depth at 1, and the row is level 2. The
    // following Next still moves on to a sibling, not to a child.
    EXPECT_EQ(reader.GetDepth(), 2u);

    // An Other element with id 9 stands between the first two Data rows. Reading id 2 here proves
    // that elements of another name are passed over.
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(id, 2);
    // The attribute is present and not empty, so it is converted and overwrites the 12 from the
    // first row. Only an empty or absent attribute leaves its variable alone.
    EXPECT_EQ(hp, 0) << "no digits give 0";
    EXPECT_EQ(name, "Knight") << "an empty attribute keeps the previous value";
    EXPECT_FLOAT_EQ(speed, 3.5f) << "an absent attribute keeps the previous value";

    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(id, 3);
    EXPECT_EQ(hp, -7);
    EXPECT_EQ(big, 4000000000u);

    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(reader.GetDepth(), 1u) << "back at the list level";
    EXPECT_EQ(reader.GetBoundName(), "Data");
}

TEST(XMLReader, NextReadsEachBindingAsGetAttributeDoes)
{
    for (const bool ignoreCase : {false, true})
    {
        XMLReader reader;
        reader.GetDocument().SetFlags(ignoreCase ? uint32_t{Tarn::DOC_IGNORE_CASE} : 0u);
        // The row offers ID, id and id in that order. Matching case exactly finds 6 first and
        // ignoring case finds 5; the later 7 must lose both times. The short name n follows name
        // to catch a match on a prefix.
        ASSERT_TRUE(reader.OpenText("<L><R ID=\"5\" id=\"6\" id=\"7\" name=\"a &amp; b\" n=\"x\"/></L>"));
        ASSERT_TRUE(reader.Execute("/L"));
        ASSERT_TRUE(reader.BindElem("R"));
        int id = 0;
        std::string name;
        ASSERT_TRUE(reader.BindAttrib("id", id));
        ASSERT_TRUE(reader.BindAttrib("name", name));
        ASSERT_TRUE(reader.Next());
        EXPECT_EQ(id, ignoreCase ? 5 : 6) << "the first attribute of that name";
        EXPECT_EQ(name, "a & b") << "decoded, and not taken for the shorter name n";
    }
}

// Rows usually name the same attributes in the same order, and the reader reuses where it found
// them; every kind of change from one row to the next must still be read as GetAttribute reads it.
TEST(XMLReader, RowsThatNameTheirAttributesDifferentlyAreEachReadWhole)
{
    // The expected numbers accumulate from row to row, so the order of the table is part of the
    // test: a row added or moved can change what the rows after it should give.
    struct Row
    {
        const char* tag;
        int a, b, c; // after Next; a value a row lacks (or leaves empty) stays from the row before
        // Only the last two rows spell the attribute as A, so this differs from a only there:
        // exact case keeps the 28 of an earlier row, while ignoring case reads 31 and then 34.
        int aIgnoringCase;
    };
    // The third row permutes the names. The fourth lacks b, which stays 9. The sixth has b twice
    // and the first one, 15, counts. The ninth has an empty a and a cc that must not pass for c,
    // so a stays 23 and c stays 25.
    const Row rows[] = {
        {"<R a=\"1\" b=\"2\" c=\"3\"/>", 1, 2, 3, 1},
        {"<R a=\"4\" b=\"5\" c=\"6\"/>", 4, 5, 6, 4},
        {"<R c=\"7\" a=\"8\" b=\"9\"/>", 8, 9, 7, 8},
        {"<R a=\"10\" c=\"11\"/>", 10, 9, 11, 10},
        {"<R a=\"12\" b=\"13\" c=\"14\" d=\"99\"/>", 12, 13, 14, 12},
        {"<R b=\"15\" b=\"16\" a=\"17\" c=\"18\"/>", 17, 15, 18, 17},
        {"<R b=\"19\" b=\"20\" a=\"21\" c=\"22\"/>", 21, 19, 22, 21},
        {"<R a=\"23\" b=\"24\" c=\"25\"/>", 23, 24, 25, 23},
        {"<R a=\"\" b=\"26\" cc=\"27\"/>", 23, 26, 25, 23},
        {"<R a=\"28\" b=\"29\" d=\"30\"/>", 28, 29, 25, 28},
        {"<R A=\"31\" b=\"32\" d=\"33\"/>", 28, 32, 25, 31},
        {"<R A=\"34\" b=\"35\" d=\"36\"/>", 28, 35, 25, 34},
    };
    // The rows go into one document read by one reader, so that whatever it remembers from one row
    // is still there when it meets the next. A document for each row would not test that.
    std::string table = "<L>";
    for (const Row& row : rows)
    {
        table += row.tag;
    }
    table += "</L>";
    for (const bool ignoreCase : {false, true})
    {
        XMLReader reader;
        reader.GetDocument().SetFlags(ignoreCase ? uint32_t{Tarn::DOC_IGNORE_CASE} : 0u);
        ASSERT_TRUE(reader.OpenText(table));
        ASSERT_TRUE(reader.Execute("/L"));
        ASSERT_TRUE(reader.BindElem("R"));
        int a = 0;
        int b = 0;
        int c = 0;
        ASSERT_TRUE(reader.BindAttrib("a", a));
        ASSERT_TRUE(reader.BindAttrib("b", b));
        ASSERT_TRUE(reader.BindAttrib("c", c));
        for (const Row& row : rows)
        {
            ASSERT_TRUE(reader.Next()) << row.tag;
            EXPECT_EQ(a, ignoreCase ? row.aIgnoringCase : row.a)
                << row.tag << " ignoring case " << ignoreCase;
            EXPECT_EQ(b, row.b) << row.tag;
            EXPECT_EQ(c, row.c) << row.tag;
        }
        // Ends the walk after exactly as many rows as the table has, so no row was skipped or read
        // twice.
        EXPECT_FALSE(reader.Next());
    }
}

TEST(XMLReader, ABindingAddedForASecondWalkIsRead)
{
    XMLReader reader;
    ASSERT_TRUE(reader.OpenText("<L><R a=\"1\" b=\"2\"/><R a=\"3\" b=\"4\"/></L>"));
    ASSERT_TRUE(reader.Execute("/L"));
    ASSERT_TRUE(reader.BindElem("R"));
    int a = 0;
    int b = 0;
    ASSERT_TRUE(reader.BindAttrib("a", a));
    // The body is empty because Next itself fills the variable. The Next that finds no further row
    // does not touch it, which is why a still holds 3 from the last row.
    while (reader.Next())
    {
    }
    EXPECT_EQ(a, 3);
    ASSERT_TRUE(reader.BindAttrib("b", b));
    // Binding the name that is already bound is refused, so the walk is restarted by binding
    // another name and then R again. The attribute bindings outlive the switch: a and b are filled
    // below without being bound anew.
    ASSERT_TRUE(reader.BindElem("Other"));
    ASSERT_TRUE(reader.BindElem("R")) << "from the first row again";
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

// Bound values are read from views into the document; the C conversions behind them must not run
// past the end of a value (into the next attribute) nor stop early on a long one.
TEST(XMLReader, BoundValuesAreCutAtTheEndOfTheirValue)
{
    struct Case
    {
        const char* name;
        const char* row;
        int64_t number;
        double real;
        const char* text;
    };
    // With 100 zeros in front, n is 102 characters long and still means 42, so a copy cut short
    // would lose the digits that count. This string and longNumber must outlive the table, which
    // keeps pointers into both.
    const std::string zeros(100, '0');
    const std::string longNumber = "<R n=\"" + zeros + "42\" f=\"" + zeros + "1.5\" s=\"" + zeros + "\"/>";
    // In the second row a digit follows the closing quote directly, and n must be 12, not 123. In
    // the fourth, &#49;&#50; only becomes the digits 12 once decoded. In the last, a two-byte
    // character ends the number 7, and &#xAC00; turns into the bytes B0 A1.
    const Case cases[] = {
        {"unquoted values", "<R n=12 f=2.5 s=x9 />", 12, 2.5, "x9"},
        {"quoted values before digits", "<R n=\"12\"3 f='2.5'7 s=\"x\"9/>", 12, 2.5, "x"},
        {"values longer than the stack copy", longNumber.c_str(), 42, 1.5, zeros.c_str()},
        {"references decoded before conversion", "<R n=\"&#49;&#50;\" f=\"&#50;.5\" s=\"a&amp;b\"/>", 12, 2.5,
         "a&b"},
        {"hangul in cp949", "<R n=\"7\xC0\xFC\" f=\"-0.25\" s=\"\xC0\xFC&#xAC00;\"/>", 7, -0.25,
         "\xC0\xFC\xB0\xA1"},
    };
    // The character reference U+AC00 is expected as B0 A1, its form in code page 949, so that page
    // has to be set before the rows are read.
    TarnTest::ScopedAnsiCodePage codePage(949);
    for (const Case& c : cases)
    {
        XMLReader reader;
        // Unquoted values make a document that is not well-formed, but it is indexed all the same.
        reader.OpenText(std::string("<L>") + c.row + "</L>");
        ASSERT_TRUE(reader.Execute("/L"));
        ASSERT_TRUE(reader.BindElem("R"));
        // No row expects -1 for the number or the real value, so a variable that was not filled
        // cannot pass.
        int64_t number = -1;
        double real = -1;
        std::string text;
        ASSERT_TRUE(reader.BindAttrib("n", number));
        ASSERT_TRUE(reader.BindAttrib("f", real));
        ASSERT_TRUE(reader.BindAttrib("s", text));
        ASSERT_TRUE(reader.Next()) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
        EXPECT_DOUBLE_EQ(real, c.real) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        ASSERT_TRUE(reader.Out()) << "back on the row, whose attributes the reader reads";
        // Declared apart from the call, so that it is still alive while the returned view is
        // compared.
        std::string scratch;
        EXPECT_EQ(reader.GetAttribView("s", scratch), c.text) << c.name;
        EXPECT_EQ(reader.GetAttrib("s"), c.text) << c.name;
    }
}

// Whole numbers are read as the C library reads them (leading space, sign, digits, saturation),
// whichever way the reader takes to get there.
TEST(XMLReader, WholeNumbersReadAsTheCLibraryReadsThem)
{
    // Base 10 throughout: "0x10" gives 0 and "1e5" gives 1, as reading stops at the first
    // character that is no digit. "+-5" and "- 5" give 0. 9999999999999999999 is beyond 64 bits
    // and saturates at 9223372036854775807, while the eighteen nines still fit.
    const char* const texts[] = {"",
                                 "-",
                                 "+5",
                                 "-12",
                                 " 7",
                                 "\t-3",
                                 "\n\r 4",
                                 "12abc",
                                 "0x10",
                                 "1e5",
                                 "+-5",
                                 "- 5",
                                 "999999999999999999",
                                 "-999999999999999999",
                                 "9999999999999999999",
                                 "-9223372036854775809",
                                 "00000000000000000000042",
                                 "2147483648",
                                 "-2147483649"};
    for (const char* text : texts)
    {
        XMLReader reader;
        ASSERT_TRUE(reader.OpenText(std::string("<L><R n=\"") + text + "\" i=\"" + text + "\"/></L>"))
            << text;
        ASSERT_TRUE(reader.Execute("/L"));
        ASSERT_TRUE(reader.BindElem("R"));
        // None of the texts converts to -77, so finding it afterwards means that nothing was
        // stored. That is expected for the empty text alone; a lone "-" stores 0.
        int64_t wide = -77;
        int narrow = -77;
        ASSERT_TRUE(reader.BindAttrib("n", wide));
        ASSERT_TRUE(reader.BindAttrib("i", narrow));
        ASSERT_TRUE(reader.Next()) << text;
        const long long expected = std::strtoll(text, nullptr, 10);
        EXPECT_EQ(wide, *text ? expected : -77) << "'" << text << "' (an empty value binds nothing)";
        // The narrow result is the wide one limited to 32 bits, not cut to its low half:
        // 2147483648 gives 2147483647. The template argument is spelled out because the limits are
        // of another type than expected, and std::clamp could not deduce one type from both.
        const long long clamped = std::clamp<long long>(expected, INT32_MIN, INT32_MAX);
        EXPECT_EQ(narrow, *text ? clamped : -77) << "'" << text << "'";
    }
}

TEST(XMLReader, NamesWithBracketsAreReadWhole)
{
    XMLReader reader;
    // The first attribute, T, is a prefix of the second name, and n[1] begins with n. A name cut
    // off at its bracket would give "1" for the first binding and "3" for the other.
    ASSERT_TRUE(reader.OpenText("<L><R T=\"1\" T]x=\"2\" n[1]=\"3\"/></L>"));
    ASSERT_TRUE(reader.Execute("/L"));
    ASSERT_TRUE(reader.BindElem("R"));
    std::string bracket = "unset";
    std::string predicate = "unset";
    ASSERT_TRUE(reader.BindAttrib("T]x", bracket));
    ASSERT_TRUE(reader.BindAttrib("n", predicate));
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(bracket, "2") << "not the value of T";
    EXPECT_EQ(predicate, "unset") << "n[1] is another name than n";
}

TEST(XMLReader, BindingRules)
{
    XMLReader reader;
    ASSERT_TRUE(reader.OpenText(CLASS_TABLE));
    int value = 0;
    EXPECT_FALSE(reader.BindElem("Data")) << "no level at depth 0";
    EXPECT_FALSE(reader.BindAttrib("id", value));
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ(reader.GetDepth(), 0u);

    // Going to "/" is enough to make a level that accepts bindings, which were refused just above.
    ASSERT_TRUE(reader.Execute("/"));
    ASSERT_TRUE(reader.BindElem("Data"));
    EXPECT_FALSE(reader.BindElem("Data")) << "already bound at this level";
    ASSERT_TRUE(reader.BindAttrib("id", value));
    // The refusal goes by the attribute name; handing over the same variable again does not help.
    EXPECT_FALSE(reader.BindAttrib("id", value));
    int unknown = 0;
    ASSERT_TRUE(reader.BindAttrib("hp", Tarn::BIND_NONE, &unknown, sizeof unknown));
    EXPECT_FALSE(reader.Next()) << "a binding of unknown type fails the conversion";
}

TEST(XMLReader, ExecuteWalksPaths)
{
    XMLReader reader;
    ASSERT_TRUE(reader.OpenText("<Sprite><Frames><Frame n='1'/></Frames></Sprite>"));
    // Every step of the path enters one level, so two steps give depth 2, and the rows bound next
    // are children of Frames.
    ASSERT_TRUE(reader.Execute("/Sprite/Frames"));
    EXPECT_EQ(reader.GetDepth(), 2u);
    ASSERT_TRUE(reader.BindElem("Frame"));
    std::string n;
    reader.BindAttrib("n", n);
    EXPECT_TRUE(reader.Next());
    EXPECT_EQ(n, "1");

    XMLReader missing;
    ASSERT_TRUE(missing.OpenText("<Sprite/>"));
    EXPECT_FALSE(missing.Execute("/Animation"));
}

TEST(XMLReader, GetElemReturnsTheTextOfTheLastFoundElement)
{
    XMLReader reader;
    ASSERT_TRUE(reader.OpenText("<List><Line>first &amp; one</Line><Line>second</Line></List>"));
    ASSERT_TRUE(reader.Execute("/List"));
    ASSERT_TRUE(reader.BindElem("Line"));
    ASSERT_TRUE(reader.Next());
    // Next has already entered the row, so the text belongs to the element one level up. Reading
    // it leaves the depth at 2, and the Next that follows carries on with the second Line.
    EXPECT_EQ(reader.GetElem(), "first & one");
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.GetElem(), "second");
    EXPECT_EQ(reader.GetDepth(), 2u);

    // The capture has to exist before the call whose message it looks for. At depth 0 there is no
    // level to step out of, so GetElem returns an empty string and logs the step that failed.
    TarnTest::LogCapture log;
    XMLReader top;
    EXPECT_EQ(top.GetElem(), "");
    EXPECT_TRUE(log.Contains("Tarn::XMLReader::GetElem. Out() Failed."));
}

TEST(XMLReader, NestingDeeperThan255LevelsIsRefused)
{
    std::string text;
    std::string path;
    // The opening tags all come before the closing ones, so the elements nest 300 deep, and the
    // path has one step for each.
    for (int i = 0; i < 300; ++i)
    {
        text += "<e>";
        path += "/e";
    }
    for (int i = 0; i < 300; ++i)
        text += "</e>";
    XMLReader reader;
    ASSERT_TRUE(reader.OpenText(text));
    EXPECT_FALSE(reader.Execute(path));
    // A refused Execute does not go back to where it began; the reader stays at the deepest level
    // it reached.
    EXPECT_EQ(reader.GetDepth(), XMLReader::MAX_DEPTH);
    // Binding adds no level and still works at the limit. Next is what would go one deeper.
    EXPECT_TRUE(reader.BindElem("e"));
    EXPECT_FALSE(reader.Next()) << "found, but the level cannot be entered";
}

TEST(XMLReader, OpenReadsAFile)
{
    const std::filesystem::path path = TarnTest::TempPath("tarn_xml_reader_open.xml");
    // Binary mode keeps the newline and the two raw bytes as written. The stream is a temporary,
    // so it is closed at the end of this statement, before the reader opens the file.
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n<List><Data v=\"\xB0\xA1\"/></List>";
    TarnTest::ScopedAnsiCodePage korean(949);
    XMLReader reader;
    ASSERT_TRUE(reader.Open(path.string()));
    ASSERT_TRUE(reader.Execute("/List"));
    ASSERT_TRUE(reader.BindElem("Data"));
    std::string v;
    reader.BindAttrib("v", v);
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(v, "\xB0\xA1");
    std::filesystem::remove(path);
    EXPECT_FALSE(reader.Open(path.string()));
}

// GoogleTest builds a new fixture object for each test, so the path is made afresh and whatever
// stands there is removed after each one.
class XMLWriterFile : public ::testing::Test
{
protected:
    // Removes recursively because one test puts a folder at the path. A path with nothing there is
    // no error.
    void TearDown() override { std::filesystem::remove_all(path_); }
    std::string Contents() const
    {
        // A file that cannot be opened reads as an empty string, so comparing with "" holds for a
        // missing file as well as for an empty one.
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteOld() const { std::ofstream(path_, std::ios::binary) << "old"; }
    // Files beside the target named after it: what a writer may leave behind.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        // The trailing dot keeps the target itself out of the list.
        const std::string prefix = path_.filename().string() + ".";
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // test for the prefix.
        for (const auto& entry : std::filesystem::directory_iterator(path_.parent_path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path().filename().string());
        return found;
    }
    // A document of some kilobytes: more than the file size limit below lets through.
    static void Fill(Tarn::XMLWriter& writer)
    {
        // AddElem makes the new element the current one, so the attribute lands on the Layer just
        // added. A row takes at least 16 bytes, so 100 of them far exceed a limit of 100 bytes. An
        // ASSERT that fails here leaves only this helper, not the calling test.
        for (int i = 0; i < 100; ++i)
        {
            ASSERT_TRUE(writer.AddElem("Layer"));
            writer.GetDocument().SetAttribute(writer.GetDocument().GetCurrent(), "n", i);
        }
    }
    std::filesystem::path path_ = TarnTest::TempPath("tarn_xml_writer.xml");
};

TEST_F(XMLWriterFile, WritesDeclarationAndDocumentOnDestruction)
{
    {
        // The inner block ends the writer's life before the file is read; no Close is called, so
        // the destructor does the writing.
        Tarn::XMLWriter writer;
        ASSERT_TRUE(writer.Open(path_.string(), "Root"));
        ASSERT_TRUE(writer.AddElem("Layer"));
        Tarn::XMLDocument& doc = writer.GetDocument();
        ASSERT_TRUE(doc.SetAttribute(doc.GetCurrent(), "n", 1));
        ASSERT_TRUE(doc.AddElement("Item", nullptr, Tarn::INSERT_AS_CHILD));
        // Item went in as a child of the first Layer, yet this Layer becomes that Layer's sibling:
        // the writer adds at its own level, whatever was placed below the last element.
        ASSERT_TRUE(writer.AddElem("Layer"));
        EXPECT_EQ(Contents(), "") << "nothing is written before destruction";
    }
    // The declaration ends in a bare line feed and the elements in carriage return and line feed.
    // Elements without children are written in the short form.
    EXPECT_EQ(Contents(), "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n"
                          "<Root>\r\n<Layer n=\"1\">\r\n<Item/>\r\n</Layer>\r\n<Layer/>\r\n</Root>\r\n");
}

// The writer labels its cp949 text euc-kr; reading it back must keep the syllables that only
// cp949 has ("\x8C\x63" is one of them, with an ASCII trail byte).
TEST_F(XMLWriterFile, WrittenFileReadsBackWithEveryHangulSyllable)
{
    TarnTest::ScopedAnsiCodePage korean(949);
    const std::string texture = "\x8C\x63\xB0\xA1.png";
    {
        Tarn::XMLWriter writer;
        ASSERT_TRUE(writer.Open(path_.string(), "Sprite"));
        ASSERT_TRUE(writer.AddElem("Layer"));
        Tarn::XMLDocument& doc = writer.GetDocument();
        ASSERT_TRUE(doc.SetAttribute(doc.GetCurrent(), "TextureName", texture.c_str()));
    }
    XMLReader reader;
    ASSERT_TRUE(reader.Open(path_.string()));
    ASSERT_TRUE(reader.Execute("/Sprite"));
    ASSERT_TRUE(reader.BindElem("Layer"));
    std::string read;
    ASSERT_TRUE(reader.BindAttrib("TextureName", read));
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(read, texture);
    // Equal bytes are not enough: the reader must not have noted a lossy conversion either.
    EXPECT_EQ(reader.GetDocument().GetResult().find("conversion_loss"), std::string::npos);
}

// Found by fuzzing: names carry the same cp949-only syllables ("\x8D\xB1", "\x96\x9C") as values.
TEST_F(XMLWriterFile, WrittenFileKeepsCp949SyllablesInNames)
{
    TarnTest::ScopedAnsiCodePage korean(949);
    const std::string tag = "Frame\x8D\xB1\x9E\x92";
    const std::string attribute = "Hp\x96\x9C";
    {
        Tarn::XMLWriter writer;
        ASSERT_TRUE(writer.Open(path_.string(), "Sprite"));
        ASSERT_TRUE(writer.AddElem(tag));
        Tarn::XMLDocument& doc = writer.GetDocument();
        ASSERT_TRUE(doc.SetAttribute(doc.GetCurrent(), attribute.c_str(), "1"));
    }
    Tarn::XMLDocument read;
    // Reads through the document class, so that the names themselves can be compared. The text has
    // to be loaded before it is parsed, and && keeps that order.
    ASSERT_TRUE(read.LoadFile(path_.string()) && read.Parse());
    ASSERT_TRUE(read.FindElement("Sprite"));
    ASSERT_TRUE(read.FindChildElement(tag.c_str()));
    const std::vector<std::pair<std::string, std::string>> expected = {{attribute, "1"}};
    // Compares the whole attribute list of the child just found, so a damaged name or an extra
    // attribute fails too.
    EXPECT_EQ(read.GetAttributes(read.GetChild()), expected);
}

TEST_F(XMLWriterFile, OpenFailureIsLogged)
{
    TarnTest::LogCapture log;
    Tarn::XMLWriter writer;
    EXPECT_FALSE(writer.Open("./no/such/folder/x.xml", "Root"));
    EXPECT_TRUE(log.Contains("Tarn::XMLWriter::Open Failed. File[./no/such/folder/x.xml]"));
    // A writer whose Open failed has no document to add to and refuses elements.
    EXPECT_FALSE(writer.AddElem("Layer"));
}

TEST_F(XMLWriterFile, CloseReplacesTheFileOnlyOnceTheDocumentIsComplete)
{
    WriteOld();
    Tarn::XMLWriter writer;
    ASSERT_TRUE(writer.Open(path_.string(), "Root"));
    ASSERT_TRUE(writer.AddElem("Layer"));
    EXPECT_EQ(Contents(), "old") << "the old file stays until the new one is written";
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(Contents(), "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n<Root>\r\n<Layer/>\r\n</Root>\r\n");
    EXPECT_FALSE(writer.Close()) << "closed already";
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Writing fails part way (as on a full disk), through Close or through the destructor alone.
TEST_F(XMLWriterFile, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    if (!TestHost::FileSizeLimit::Supported())
        GTEST_SKIP() << "the host cannot limit the size of the process's files";
    for (const bool explicitClose : {true, false})
    {
        SCOPED_TRACE(explicitClose ? "Close" : "destructor");
        // Written again for each round, so that both start from the same old file.
        WriteOld();
        // Stands outside the inner block, so it also catches what the writer's destructor logs.
        TarnTest::LogCapture log;
        {
            // Objects are destroyed in reverse order, so the writer goes first and its destructor
            // still writes under the limit. The limit is lifted before the checks below.
            const TestHost::FileSizeLimit full(100); // outlives the writer
            Tarn::XMLWriter writer;
            ASSERT_TRUE(writer.Open(path_.string(), "Root"));
            Fill(writer);
            if (explicitClose)
            {
                EXPECT_FALSE(writer.Close());
            }
        }
        EXPECT_EQ(Contents(), "old");
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        EXPECT_TRUE(log.Contains("Tarn::XMLWriter::Close Failed. File[" + path_.string() + "]"));
        // The dot after the path shows that the file being written was one beside the target,
        // named after it, and not the target itself.
        EXPECT_TRUE(log.Contains("Writing [" + path_.string() + "."));
        // EFBIG is the POSIX error for a file that grows past the size limit, so the log must give
        // the system's own reason.
        EXPECT_TRUE(log.Contains(Platform::ErrorText(EFBIG) + "; the file is left as it was."));
    }
}

TEST_F(XMLWriterFile, TheReplacementKeepsThePermissionsOfTheFile)
{
    if (TestHost::IsWindows())
        GTEST_SKIP() << "a Windows file has no permission bits but read-only, and a read-only file is "
                        "refused, not replaced";
    namespace fs = std::filesystem;
    WriteOld();
    // This is mode 0640. A new file under the common umask 022 would get 0644, so a replacement
    // that did not take over the old bits would show.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Tarn::XMLWriter writer;
    ASSERT_TRUE(writer.Open(path_.string(), "Root"));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(fs::status(path_).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(XMLWriterFile, AFailedRenameLeavesNothingBehind)
{
    // A folder in the target's place does not stop Open. The failure comes only at the last step,
    // the rename, when the new content already exists under its temporary name and has to be
    // cleared away.
    std::filesystem::create_directory(path_);
    TarnTest::LogCapture log;
    Tarn::XMLWriter writer;
    ASSERT_TRUE(writer.Open(path_.string(), "Root"));
    EXPECT_FALSE(writer.Close()) << "a folder cannot be replaced by a file";
    EXPECT_TRUE(std::filesystem::is_directory(path_));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(log.Contains("Renaming ["));
}

} // namespace
