// The table loaders: rows by Index, duplicate and incomplete rows, every failure's one log line,
// the empty-table refusal of the tables the game draws from, and the profiler scope.
#include "excel/ClassLoader.h"
#include "excel/DataLoader.h"
#include "excel/ImageLoader.h"
#include "excel/TableFolder.h"
#include "excel/TableLog.h"
#include "excel/TendencyTestLoader.h"
#include "excel/TribeLoader.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace TarnExcel;

class TableLoaderTest : public ::testing::Test
{
protected:
    // Loads the fixture as "./XML/Class.XML" into a class loader of this test's own registry.
    bool LoadClassFixture(const std::string& fixture)
    {
        folder_.Add(fixture, "Class.XML");
        return classes_.Load();
    }

    Platform::ManualClock clock_;
    Platform::Clock* previousClock_ = Platform::SetClock(&clock_);
    TarnTest::TableFolder folder_;
    DataLoader registry_;
    ClassLoader classes_{registry_};
    TarnTest::LogCapture log_;

    ~TableLoaderTest() override { Platform::SetClock(previousClock_); }
};

TEST_F(TableLoaderTest, ThreeRowsAreKeptByIndex)
{
    ASSERT_TRUE(LoadClassFixture("class_three_rows.xml"));

    EXPECT_EQ(classes_.Count(), 3u);
    const ClassRecord first{1, "Fighter", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    EXPECT_EQ(classes_.Get(1), first);
    EXPECT_EQ(classes_.Get(2).Name, "Mage & Sage");
    EXPECT_EQ(classes_.Get(2).Hp_Max, 90);
    EXPECT_EQ(classes_.Get(3).Name, "Archer");
    EXPECT_EQ(classes_.Count(), 3u) << "the nested Data and the Note element are not rows";
    EXPECT_TRUE(TarnTest::TableErrors(log_).empty());
}

TEST_F(TableLoaderTest, RepeatedIndexKeepsTheFirstRow)
{
    ASSERT_TRUE(LoadClassFixture("class_duplicate_index.xml"));

    EXPECT_EQ(classes_.Count(), 2u);
    EXPECT_EQ(classes_.Get(2).Name, "Kept");
    EXPECT_EQ(classes_.Get(2).Hp_Min, 30);
    EXPECT_TRUE(TarnTest::TableErrors(log_).empty());
}

TEST_F(TableLoaderTest, MissingOrEmptyAttributeKeepsThePreviousRowsValue)
{
    ASSERT_TRUE(LoadClassFixture("class_missing_attribute.xml"));

    EXPECT_EQ(classes_.Get(1).Hp_Max, 0);
    EXPECT_EQ(classes_.Get(2).Hp_Max, 25);
    EXPECT_EQ(classes_.Get(3).Hp_Max, 25);
    EXPECT_EQ(classes_.Get(3).Name, "WithMax");
    EXPECT_EQ(classes_.Get(3).Hp_Min, 30);
}

TEST_F(TableLoaderTest, GetOfAMissingIndexAddsAnEmptyRow)
{
    ASSERT_TRUE(LoadClassFixture("class_three_rows.xml"));

    EXPECT_EQ(classes_.Get(7), ClassRecord{});
    EXPECT_EQ(classes_.Count(), 4u);
    classes_.Get(7);
    EXPECT_EQ(classes_.Count(), 4u);
}

struct ClassFailure
{
    const char* name;
    const char* fixture; // null: no file at all
    const char* message;
};

void PrintTo(const ClassFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class ClassFailureTest : public TableLoaderTest, public ::testing::WithParamInterface<ClassFailure>
{
};

TEST_P(ClassFailureTest, FailsWithOneLine)
{
    const ClassFailure& failure = GetParam();
    if (failure.fixture)
        folder_.Add(failure.fixture, "Class.XML");

    EXPECT_FALSE(classes_.Load());
    EXPECT_EQ(TarnTest::TableErrors(log_), std::vector<std::string>{failure.message});
    EXPECT_EQ(TarnTest::TableLines(log_).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, ClassFailureTest,
    ::testing::Values(ClassFailure{"MissingFile", nullptr,
                                   "TarnExcel::ClassLoader::Load, Open() Failed. Path(./XML/Class.XML"},
                      ClassFailure{"NotWellFormed", "class_not_well_formed.xml",
                                   "TarnExcel::ClassLoader::Load, Open() Failed. Path(./XML/Class.XML"},
                      ClassFailure{"WrongCaseRoot", "class_wrong_case_root.xml",
                                   "TarnExcel::ClassLoader::Load, Execute() Failed. /ClassList"},
                      // The game draws a class modulo the row count: an empty table must stop start-up.
                      ClassFailure{"NoRows", "class_empty.xml",
                                   "TarnExcel::ClassLoader::Load, Empty table. Path(./XML/Class.XML)"}),
    [](const ::testing::TestParamInfo<ClassFailure>& info) { return std::string(info.param.name); });

// The same pattern serves every table, each with its own file, list and messages.
struct TableCase
{
    const char* file;
    std::function<std::unique_ptr<Loader>(DataLoader&)> make;
    const char* openMessage;
    const char* executeMessage;
};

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
    for (const TableCase& table : tableCases)
    {
        SCOPED_TRACE(table.file);
        const std::unique_ptr<Loader> loader = table.make(registry_);
        log_.Clear();
        EXPECT_FALSE(loader->Load());
        folder_.Write(table.file, "<?xml version=\"1.0\"?>\n<Wrong><Data Index=\"1\"/></Wrong>\n");
        EXPECT_FALSE(loader->Load());
        EXPECT_EQ(TarnTest::TableErrors(log_),
                  (std::vector<std::string>{table.openMessage, table.executeMessage}));
    }
}

TEST_F(TableLoaderTest, OnlyTheTablesTheGameDrawsFromRefuseToBeEmpty)
{
    TribeLoader tribes(registry_);
    ImageLoader images(registry_);
    TendencyTestLoader tendencies(registry_);
    folder_.Write("Tribe.XML", "<TribeList/>");
    folder_.Write("Image.XML", "<ImageList/>");
    folder_.Write("TendencyTest.XML", "<TendencyTestList/>");

    EXPECT_TRUE(tribes.Load());
    EXPECT_TRUE(tendencies.Load());
    EXPECT_FALSE(images.Load());
    EXPECT_EQ(TarnTest::TableErrors(log_),
              std::vector<std::string>{"TarnExcel::ImageLoader::Load, Empty table. Path(./XML/Image.XML)"});
}

TEST_F(TableLoaderTest, QuestionnaireFieldsLandInTheirOwnMembers)
{
    TendencyTestLoader tendencies(registry_);
    folder_.Add("tendency_rows.xml", "TendencyTest.XML");

    ASSERT_TRUE(tendencies.Load());
    const TendencyTestRecord first{1, "Q1", "A1", 11, 12, "A2", 21, 22, "A3", 31, 32, "A4", 41, 42};
    EXPECT_EQ(tendencies.Get(1), first);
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
    EXPECT_EQ(images.Get(2), (ImageRecord{2, "Card02.png"}));
}

// Advances its counter by a fixed step at every read, so a scope spans a known time.
class SteppingClock final : public Platform::Clock
{
public:
    explicit SteppingClock(int64_t stepMs) : stepUs_(stepMs * 1000) {}
    Platform::LocalTime Now() const override { return base_.Now(); }
    int64_t CalendarSeconds() const override { return base_.CalendarSeconds(); }
    uint32_t TickCount() const override { return base_.TickCount(); }
    int64_t Counter() const override { return counter_ += stepUs_; }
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
    Platform::SetClock(&clock_);

    EXPECT_TRUE(loaded);
    const std::vector<TarnTest::LogLine> lines = TarnTest::TableLines(log_);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Tarn::LOG_INFO);
    EXPECT_EQ(lines[0].message,
              "Name=TarnExcel::ClassLoader::Load ElapsedTick=12.000000 Desc=./XML/Class.XML");
}

TEST_F(TableLoaderTest, AQuickLoadLogsNothing)
{
    ASSERT_TRUE(LoadClassFixture("class_three_rows.xml"));
    EXPECT_TRUE(TarnTest::TableLines(log_).empty());
}

} // namespace
