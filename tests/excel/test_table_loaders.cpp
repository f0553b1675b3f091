// The table loaders: rows by Index, duplicate and incomplete rows, every failure's one log line,
// the empty-table refusal of the tables the game draws from, and the profiler scope.
#include "excel/DataLoader.h"
#include "excel/TableFolder.h"
#include "excel/TableLog.h"
#include "game/tables/ClassLoader.h"
#include "game/tables/ImageLoader.h"
#include "game/tables/TendencyTestLoader.h"
#include "game/tables/TribeLoader.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using namespace TarnExcel;

// Each test gets its own clock, table folder, registry and log. The members are built in the order
// they are declared, so the clock is swapped before the loader exists, and the loader finds the
// registry it is given already built.
class TableLoaderTest : public ::testing::Test
{
protected:
    // Loads the fixture as "./XML/Class.XML" into a class loader of this test's own registry.
    bool LoadClassFixture(const std::string& fixture)
    {
        // The fixture takes the name the loader opens, whatever it is called in the test data.
        // Load is then called on this one loader, not through the registry, and its result goes
        // back to the test to assert.
        folder_.Add(fixture, "Class.XML");
        return classes_.Load();
    }

    Platform::ManualClock clock_;
    // SetClock hands back the clock it replaces. Kept here, that one can be put back when the test
    // ends, so no later test runs on a clock that is gone.
    Platform::Clock* previousClock_ = Platform::SetClock(&clock_);
    TarnTest::TableFolder folder_;
    DataLoader registry_;
    ClassLoader classes_{registry_};
    TarnTest::LogCapture log_;

    // A destructor's body runs before the members are destroyed, so clock_ still exists at the
    // moment it stops being the current clock.
    ~TableLoaderTest() override { Platform::SetClock(previousClock_); }
};

TEST_F(TableLoaderTest, ThreeRowsAreKeptByIndex)
{
    ASSERT_TRUE(LoadClassFixture("class_three_rows.xml"));

    EXPECT_EQ(classes_.Count(), 3u);
    // The numbers after the name run from 1 to 19 without a repeat, so a value that lands in a
    // neighbouring member makes the comparison fail.
    const ClassRecord first{1, "Fighter", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    EXPECT_EQ(classes_.Get(1), first);
    EXPECT_EQ(classes_.Get(2).Name, "Mage & Sage");
    EXPECT_EQ(classes_.Get(2).Hp_Max, 90);
    EXPECT_EQ(classes_.Get(3).Name, "Archer");
    // Get adds a row for an Index it does not find, so a count still at 3 after Get(1), Get(2) and
    // Get(3) shows that all three came from the file.
    EXPECT_EQ(classes_.Count(), 3u) << "the nested Data and the Note element are not rows";
    EXPECT_TRUE(TarnTest::TableErrors(log_).empty());
}

TEST_F(TableLoaderTest, RepeatedIndexKeepsTheFirstRow)
{
    ASSERT_TRUE(LoadClassFixture("class_duplicate_index.xml"));

    EXPECT_EQ(classes_.Count(), 2u);
    // Both the name and a stat are compared: the later row of Index 2 must be dropped whole, not
    // merged into the first.
    EXPECT_EQ(classes_.Get(2).Name, "Kept");
    EXPECT_EQ(classes_.Get(2).Hp_Min, 30);
    // To the loader a repeated Index is no error: Load succeeds and logs none. The tarn-check tool
    // does report it as one.
    EXPECT_TRUE(TarnTest::TableErrors(log_).empty());
}

TEST_F(TableLoaderTest, MissingOrEmptyAttributeKeepsThePreviousRowsValue)
{
    ASSERT_TRUE(LoadClassFixture("class_missing_attribute.xml"));

    // Row 1 has no row before it to take a value from, so its maximum is 0.
    EXPECT_EQ(classes_.Get(1).Hp_Max, 0);
    EXPECT_EQ(classes_.Get(2).Hp_Max, 25);
    // The 25 of row 2 is still there for row 3: what one row sets stays until a later row gives
    // the attribute a value.
    EXPECT_EQ(classes_.Get(3).Hp_Max, 25);
    EXPECT_EQ(classes_.Get(3).Name, "WithMax");
    EXPECT_EQ(classes_.Get(3).Hp_Min, 30);
}

TEST_F(TableLoaderTest, GetOfAMissingIndexAddsAnEmptyRow)
{
    ASSERT_TRUE(LoadClassFixture("class_three_rows.xml"));

    // Get works like a map's []. The 7 becomes the key only; the row itself equals ClassRecord{},
    // so a caller can't tell from its Index that it was missing.
    EXPECT_EQ(classes_.Get(7), ClassRecord{});
    EXPECT_EQ(classes_.Count(), 4u);
    // This second call finds the row the first one added, so the count stays at 4.
    classes_.Get(7);
    EXPECT_EQ(classes_.Count(), 4u);
}

struct ClassFailure
{
    // It becomes the last part of the test's name through the lambda given to
    // INSTANTIATE_TEST_SUITE_P, so it must be unique in the list and made of letters and digits.
    const char* name;
    const char* fixture;             // a file of tests/data/excel, or null
    // No value and an empty string are different cases: MissingFile has no value and writes
    // nothing, Empty writes a file of zero bytes.
    std::optional<std::string> text; // written as the file when there is no fixture
    const char* message;
    // Null where the file itself could be read but its content was refused, as with a wrong root
    // or no rows. The one message then says it all.
    const char* reason; // the second line: why the file could not be used, null for none
};

// GoogleTest finds this overload by the argument's namespace, so it has to stay beside the type.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const ClassFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

// Adds the parameter to the same fixture, so the cases share its folder, loader and log.
class ClassFailureTest : public TableLoaderTest, public ::testing::WithParamInterface<ClassFailure>
{
};

TEST_P(ClassFailureTest, FailsWithTheMessageAndItsReason)
{
    const ClassFailure& failure = GetParam();
    // A fixture goes before a text. With neither, no Class.XML is made at all, which is the
    // missing file case.
    if (failure.fixture)
        folder_.Add(failure.fixture, "Class.XML");
    else if (failure.text)
        folder_.Write("Class.XML", *failure.text);

    EXPECT_FALSE(classes_.Load());
    // The vectors are compared element by element, so the order counts: the general message first,
    // then the reason where there is one.
    std::vector<std::string> expected{failure.message};
    if (failure.reason)
        expected.push_back(failure.reason);
    EXPECT_EQ(TarnTest::TableErrors(log_), expected);
    // TableErrors holds the errors alone, TableLines the other levels too. Equal sizes show that a
    // failed load adds no warning or timing line.
    EXPECT_EQ(TarnTest::TableLines(log_).size(), expected.size());
}

constexpr const char* classOpenFailed = "TarnExcel::ClassLoader::Load, Open() Failed. Path(./XML/Class.XML";
// The head is 51 bytes in two lines, so what follows it starts at 3:1, offset 51, as the oversized
// tag does. In Truncated the first row takes 34 bytes and the next line starts with a tab, so the
// cut tag is at 4:2, offset 51 + 34 + 1 = 86.
const std::string classHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ClassList>\n";

// Garbage is given its length of 18 because it holds NUL bytes, and a plain literal would end at
// the first. The oversized tag carries a name of 0x400000 characters. The positions in the reasons
// follow from the texts, so a changed text needs new numbers.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, ClassFailureTest,
    ::testing::Values(
        ClassFailure{"MissingFile", nullptr, std::nullopt, classOpenFailed,
                     "TarnExcel::ClassLoader::Load, ./XML/Class.XML: No such file or directory"},
        ClassFailure{"NotWellFormed", "class_not_well_formed.xml", std::nullopt, classOpenFailed,
                     "TarnExcel::ClassLoader::Load, ./XML/Class.XML:4:1: lone end tag 'Class' at offset 109"},
        ClassFailure{"Truncated", nullptr,
                     classHead + "\t<Data Index=\"1\" Name=\"Fighter\"/>\n\t<Data Index=\"2\" Na",
                     classOpenFailed,
                     "TarnExcel::ClassLoader::Load, ./XML/Class.XML:4:2: unterminated tag at offset 86"},
        ClassFailure{"Garbage", nullptr, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xFE", 18),
                     classOpenFailed, "TarnExcel::ClassLoader::Load, ./XML/Class.XML: no root element"},
        ClassFailure{"Empty", nullptr, "", classOpenFailed,
                     "TarnExcel::ClassLoader::Load, ./XML/Class.XML: empty file"},
        ClassFailure{"Blank", nullptr, " \r\n", classOpenFailed,
                     "TarnExcel::ClassLoader::Load, ./XML/Class.XML: no root element"},
        ClassFailure{
            "TagOverTheSizeLimit", nullptr,
            classHead + "<Data Index=\"1\" Name=\"" + std::string(0x400000, 'x') + "\"/>\n</ClassList>\n",
            classOpenFailed, "TarnExcel::ClassLoader::Load, ./XML/Class.XML:3:1: tag too long at offset 51"},
        ClassFailure{"WrongCaseRoot", "class_wrong_case_root.xml", std::nullopt,
                     "TarnExcel::ClassLoader::Load, Execute() Failed. /ClassList", nullptr},
        // The game draws a class modulo the row count: an empty table must stop start-up.
        ClassFailure{"NoRows", "class_empty.xml", std::nullopt,
                     "TarnExcel::ClassLoader::Load, Empty table. Path(./XML/Class.XML)", nullptr}),
    [](const ::testing::TestParamInfo<ClassFailure>& info) { return std::string(info.param.name); });

// The same pattern serves every table, each with its own file, list and messages.
struct TableCase
{
    const char* file;
    // Builds the loader against the test's registry and returns it as the base class, so that one
    // loop can run tables of different types.
    std::function<std::unique_ptr<Loader>(DataLoader&)> make;
    const char* openMessage;
    const char* executeMessage;
};

// An entry needs the exact messages of its own loader, since they are compared whole.
const TableCase tableCases[] = {
    {"Class.XML", [](DataLoader& r) { return std::make_unique<ClassLoader>(r); },
     "TarnExcel::ClassLoader::Load, Open() Failed. Path(./XML/Class.XML",
     "TarnExcel::ClassLoader::Load, Execute() Failed. /ClassList"},
    {"Tribe.XML", [](DataLoader& r) { return std::make_unique<TribeLoader>(r); },
     "TarnExcel::TribeLoader::Load, Open() Failed. Path(./XML/Tribe.XML",
     "TarnExcel::TribeLoader::Load, Execute() Failed. /TribeList"},
    {"Image.XML", [](DataLoader& r) { return std::make_unique<ImageLoader>(r); },
     "TarnExcel::ImageLoader::Load, Open() Failed. Path(./XML/Image.XML",
     "TarnExcel::ImageLoader::Load, Execute() Failed. /ImageList"},
    {"TendencyTest.XML", [](DataLoader& r) { return std::make_unique<TendencyTestLoader>(r); },
     "TarnExcel::TendencyTestLoader::Load, Open() Failed. Path(./XML/TendencyTest.XML",
     "TarnExcel::TendencyTestLoader::Load, Execute() Failed. /TendencyTestList"},
};

TEST_F(TableLoaderTest, EveryTableNamesItsFileAndListWhenItFails)
{
    // Each table fails twice: first with no file in the folder, then with a file that opens but
    // has the wrong root.
    for (const TableCase& table : tableCases)
    {
        SCOPED_TRACE(table.file);
        const std::unique_ptr<Loader> loader = table.make(registry_);
        // Drops the lines of the table before, so that the comparison below sees this table's
        // three alone.
        log_.Clear();
        EXPECT_FALSE(loader->Load());
        // The file is well formed and even has a row. Only the root differs, so the load gets past
        // opening and fails when it looks for the list.
        folder_.Write(table.file, "<?xml version=\"1.0\"?>\n<Wrong><Data Index=\"1\"/></Wrong>\n");
        EXPECT_FALSE(loader->Load());
        // Takes the part of the message before the first comma, such as
        // "TarnExcel::TribeLoader::Load", which also opens the line with the reason.
        const std::string operation(table.openMessage, std::string_view(table.openMessage).find(", "));
        const std::string missing = operation + ", ./XML/" + table.file + ": No such file or directory";
        // The first two lines come from the load without a file, the third from the load with the
        // wrong root.
        EXPECT_EQ(TarnTest::TableErrors(log_),
                  (std::vector<std::string>{table.openMessage, missing, table.executeMessage}));
    }
}

TEST_F(TableLoaderTest, OnlyTheTablesTheGameDrawsFromRefuseToBeEmpty)
{
    TribeLoader tribes(registry_);
    ImageLoader images(registry_);
    TendencyTestLoader tendencies(registry_);
    // The right root without a row, and without an XML declaration, which the loader does not
    // need.
    folder_.Write("Tribe.XML", "<TribeList/>");
    folder_.Write("Image.XML", "<ImageList/>");
    folder_.Write("TendencyTest.XML", "<TendencyTestList/>");

    EXPECT_TRUE(tribes.Load());
    EXPECT_TRUE(tendencies.Load());
    EXPECT_FALSE(images.Load());
    // One line for three loads: the two tables that may be empty must not log an error either.
    EXPECT_EQ(TarnTest::TableErrors(log_),
              std::vector<std::string>{"TarnExcel::ImageLoader::Load, Empty table. Path(./XML/Image.XML)"});
}

TEST_F(TableLoaderTest, QuestionnaireFieldsLandInTheirOwnMembers)
{
    TendencyTestLoader tendencies(registry_);
    folder_.Add("tendency_rows.xml", "TendencyTest.XML");

    ASSERT_TRUE(tendencies.Load());
    // In each answer's pair of numbers the first digit is the answer and the second the place, so
    // a swapped member shows at once in the failure text.
    const TendencyTestRecord first{1, "Q1", "A1", 11, 12, "A2", 21, 22, "A3", 31, 32, "A4", 41, 42};
    EXPECT_EQ(tendencies.Get(1), first);
    // Row 2 must equal row 1 in all but Index and Question.
    TendencyTestRecord second = first;
    second.Index = 2;
    second.Question = "Q2";
    EXPECT_EQ(tendencies.Get(2), second);
}

TEST_F(TableLoaderTest, NamesArriveInTheAnsiCodePage)
{
    TribeLoader tribes(registry_);
    ImageLoader images(registry_);
    folder_.Add("tribe_rows.xml", "Tribe.XML");
    folder_.Add("image_rows.xml", "Image.XML");

    ASSERT_TRUE(tribes.Load());
    ASSERT_TRUE(images.Load());
    EXPECT_EQ(tribes.Get(1).Name, "\xC0\xCE\xB0\xA3"); // "인간" in cp949, from a UTF-8 file
    // The extra brackets are needed: to the preprocessor the comma inside the braces would
    // otherwise separate two macro arguments.
    EXPECT_EQ(images.Get(2), (ImageRecord{2, "Card02.png"}));
}

// A table far larger than the shipped ones, written as a content author might: euc-kr Korean
// names, falling Index, attributes in another order now and then, a row without its Hp_Max (it
// keeps the row before's) and a repeated Index (the first row is kept).
TEST_F(TableLoaderTest, ALargeTableIsReadRowForRowAsItsFileListsIt)
{
    // More than 65,535, so a row number kept in 16 bits would wrap and show.
    constexpr int ROWS = 70000;
    const std::string warrior = "\xC0\xFC\xBB\xE7"; // "전사" in cp949
    std::string text = "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n<ClassList>\n";
    std::map<int, ClassRecord> expected;
    // One record serves all the calls of add, as the loader's values carry over from row to row.
    // That is how a row without Hp_Max gets its expected value.
    ClassRecord row;
    // hpMax < 0: the row has none.
    auto add = [&](int index, const std::string& name, int hpMin, int hpMax, bool reversed)
    {
        const std::string head = "Index=\"" + std::to_string(index) + "\" Name=\"" + name + "\"";
        std::string hp = "Hp_Min=\"" + std::to_string(hpMin) + "\"";
        if (hpMax >= 0)
            hp += " Hp_Max=\"" + std::to_string(hpMax) + "\"";
        // Reversed rows put the stats before Index and Name, so the result must not depend on the
        // order of attributes.
        text += "\t<Data " + (reversed ? hp + " " + head : head + " " + hp) + "/>\n";
        row.Index = index;
        row.Name = name;
        row.Hp_Min = hpMin;
        // A negative hpMax leaves the value of the call before. The first call must therefore give
        // one, and 70000, not a multiple of 977, does.
        row.Hp_Max = hpMax >= 0 ? hpMax : row.Hp_Max;
        // try_emplace does nothing when the Index is already there, which is the loader's own rule
        // for repeats.
        expected.try_emplace(index, row);
    };
    for (int index = ROWS; index >= 1; --index)
    {
        // Row 977, for example, has no Hp_Max. It follows row 978 in the file and so keeps that
        // row's 978 % 500 + 10 = 488, not the 487 it would have had.
        const int hpMax = index % 977 == 0 ? -1 : index % 500 + 10;
        add(index, warrior + std::to_string(index), index % 300, hpMax, index % 1000 == 0);
    }
    // Comes after all the others, so neither the count nor row 5 may change.
    add(5, "Repeated", 1, 2, false);
    text += "</ClassList>\n";
    folder_.Write("Class.XML", text);

    ASSERT_TRUE(classes_.Load());
    EXPECT_EQ(classes_.Count(), static_cast<size_t>(ROWS));
    EXPECT_EQ(classes_.Get(5).Name, warrior + "5");
    // The file begins with row 70000, yet the rows are walked from the lowest Index.
    EXPECT_EQ(classes_.Records().begin()->first, 1);
    EXPECT_TRUE(classes_.Records().ToMap() == expected);
    // However long the load really takes, it is measured on clock_, which nothing here advances,
    // so no timing line appears.
    EXPECT_TRUE(TarnTest::TableLines(log_).empty());
}

// Advances its counter by a fixed step at every read, so a scope spans a known time.
class SteppingClock final : public Platform::Clock
{
public:
    // Milliseconds become microseconds, the unit of the counter: 12 gives steps of 12000.
    explicit SteppingClock(int64_t stepMs) : stepUs_(stepMs * 1000) {}
    Platform::LocalTime Now() const override { return base_.Now(); }
    int64_t CalendarSeconds() const override { return base_.CalendarSeconds(); }
    uint32_t TickCount() const override { return base_.TickCount(); }
    // The step is added before the value is returned, so two reads in a row are one step apart.
    // The function is const in the interface, hence the mutable counter.
    int64_t Counter() const override { return counter_ += stepUs_; }
    // A million counts a second makes one count a microsecond, which the factor in the constructor
    // relies on.
    int64_t CounterFrequency() const override { return 1000000; }

private:
    Platform::ManualClock base_;
    int64_t stepUs_;
    mutable int64_t counter_ = 0;
};

TEST_F(TableLoaderTest, ASlowLoadAnnouncesItselfWithTheFilePath)
{
    folder_.Add("class_three_rows.xml", "Class.XML");
    SteppingClock slow(12);
    Platform::SetClock(&slow);
    const bool loaded = classes_.Load();
    // The stepping clock is a local of this test, so clock_ goes back before an assertion can
    // leave the function.
    Platform::SetClock(&clock_);

    EXPECT_TRUE(loaded);
    const std::vector<TarnTest::LogLine> lines = TarnTest::TableLines(log_);
    // Stops the test here when there is no line, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Tarn::LOG_INFO);
    // One step of 12 ms between the scope's first and last read. A further read of the counter in
    // between would make it 24.
    EXPECT_EQ(lines[0].message,
              "Name=TarnExcel::ClassLoader::Load ElapsedTick=12.000000 Desc=./XML/Class.XML");
}

TEST_F(TableLoaderTest, AQuickLoadLogsNothing)
{
    ASSERT_TRUE(LoadClassFixture("class_three_rows.xml"));
    EXPECT_TRUE(TarnTest::TableLines(log_).empty());
}

// A file whose bytes disagree with its encoding still loads, but says once where text was lost.
struct LossyTribes
{
    const char* name;
    std::string text;
    // The whole line, with the line and column of the first character lost.
    const char* warning;
};

void PrintTo(const LossyTribes& lossy, std::ostream* out)
{
    *out << lossy.name;
}

class LossyTribeTest : public TableLoaderTest, public ::testing::WithParamInterface<LossyTribes>
{
};

TEST_P(LossyTribeTest, LoadsWithOneWarningAtTheFirstLostCharacter)
{
    TribeLoader tribes(registry_);
    folder_.Write("Tribe.XML", GetParam().text);

    ASSERT_TRUE(tribes.Load());
    // The row with the damaged name is kept as well; only characters are lost, not rows.
    EXPECT_EQ(tribes.Count(), 2u);
    EXPECT_TRUE(TarnTest::TableErrors(log_).empty());
    // Lines of every level are gathered, so a second warning or a timing line would fail the
    // comparison too.
    std::vector<std::string> warnings;
    for (const TarnTest::LogLine& line : TarnTest::TableLines(log_))
        warnings.push_back(line.message);
    EXPECT_EQ(warnings, std::vector<std::string>{GetParam().warning});
}

const std::string tribeHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TribeList>\n";

// In these rows the name's value begins at column 24: a tab, then 22 characters up to the opening
// quote. A bad first byte is thus at 24, a NUL after "E" at 25, and a bad byte after two Korean
// characters at 26. NulsAndBadBytes has both kinds of loss and still gets one line, placed at the
// earlier.
INSTANTIATE_TEST_SUITE_P(
    BadBytes, LossyTribeTest,
    ::testing::Values(
        LossyTribes{
            "EucKrDeclaredUtf8",
            tribeHead +
                "\t<Data Index=\"1\" Name=\"Elf\"/>\n\t<Data Index=\"2\" Name=\"\xC0\xCE\xB0\xA3\"/>\n" +
                "</TribeList>\n",
            "TarnExcel::TribeLoader::Load, Characters lost. Path(./XML/Tribe.XML:4:24) converting UTF-8 "
            "to code page 949"},
        // Columns count characters: the two Korean ones before the lost byte take one column each.
        LossyTribes{
            "LossAfterKoreanText",
            tribeHead + "\t<Data Index=\"1\" Name=\"\xEC\x9D\xB8\xEA\xB0\x84\xFF\"/>\n" +
                "\t<Data Index=\"2\" Name=\"Orc\"/>\n</TribeList>\n",
            "TarnExcel::TribeLoader::Load, Characters lost. Path(./XML/Tribe.XML:3:26) converting UTF-8 "
            "to code page 949"},
        LossyTribes{
            "NulInsideAName",
            tribeHead + "\t<Data Index=\"1\" Name=\"E" + std::string(1, '\0') +
                "lf\"/>\n\t<Data Index=\"2\" Name=\"Orc\"/>\n</TribeList>\n",
            "TarnExcel::TribeLoader::Load, Characters lost. Path(./XML/Tribe.XML:3:25) 1 NUL characters "
            "removed"},
        LossyTribes{
            "NulsAndBadBytes",
            tribeHead + "\t<Data Index=\"1\" Name=\"\xFF\"/>\n\t<Data Index=\"2\" Name=\"Or" +
                std::string(2, '\0') + "c\"/>\n</TribeList>\n",
            "TarnExcel::TribeLoader::Load, Characters lost. Path(./XML/Tribe.XML:3:24) converting UTF-8 "
            "to code page 949; 2 NUL characters removed"}),
    [](const ::testing::TestParamInfo<LossyTribes>& info) { return std::string(info.param.name); });

// UTF-16 without a byte-order mark: the NUL bytes of its ASCII characters tell the byte order.
TEST_F(TableLoaderTest, Utf16WithoutAMarkLoadsItsKoreanNames)
{
    const std::u16string text = u"<?xml version=\"1.0\"?>\n<TribeList>\n\t<Data Index=\"1\" Name=\"인간\"/>\n"
                                u"\t<Data Index=\"2\" Name=\"엘프\"/>\n</TribeList>\n";
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        std::string bytes;
        for (const char16_t unit : text)
        {
            const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            // The '<' of the first tag, U+003C, is written as 00 3C in big-endian and as 3C 00 in
            // little-endian.
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        folder_.Write("Tribe.XML", bytes);
        // A new loader for each byte order, so the second pass can't succeed on rows left from the
        // first.
        TribeLoader tribes(registry_);
        log_.Clear();

        ASSERT_TRUE(tribes.Load());
        EXPECT_EQ(tribes.Get(1).Name, "\xC0\xCE\xB0\xA3"); // 인간
        EXPECT_EQ(tribes.Get(2).Name, "\xBF\xA4\xC7\xC1"); // 엘프
        EXPECT_TRUE(TarnTest::TableLines(log_).empty());
    }
}

} // namespace
