// The shipped tables, loaded from the runtime folder through the process-wide registry exactly as
// the game does at start-up: counts, rows numbered without gaps, sound stat ranges, cp949 names,
// and no warning.
#include "excel/DataLoader.h"
#include "excel/TableLog.h"
#include "game/tables/ClassLoader.h"
#include "game/tables/ImageLoader.h"
#include "game/tables/TendencyTestLoader.h"
#include "game/tables/TribeLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace TarnExcel;

class ShippedTables : public ::testing::Test
{
protected:
    // Loads once per process from the runtime folder, as the game does from its own folder.
    static void SetUpTestSuite()
    {
        TarnTest::LogCapture capture;
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(TARN_RUN_DIR);
        loaded_ = DataLoader::Instance().Load();
        std::filesystem::current_path(previous);
        errors_ = TarnTest::TableErrors(capture);
        for (const TarnTest::LogLine& line : TarnTest::TableLines(capture))
        {
            if (line.level == Tarn::LOG_ALARM)
                warnings_.push_back(line.message);
        }
    }

    template <typename T> static T& Table()
    {
        T* loader = DataLoader::Instance().Find<T>();
        if (!loader)
            throw std::logic_error(std::string("no loader of type ") + typeid(T).name());
        return *loader;
    }

    // Every Index from 1 to Count() is a row of the file: asking for it adds nothing.
    template <typename T> static void ExpectRowsOneToCount()
    {
        T& table = Table<T>();
        const size_t count = table.Count();
        for (int index = 1; index <= static_cast<int>(count); ++index)
            EXPECT_EQ(table.Get(index).Index, index);
        EXPECT_EQ(table.Count(), count);
    }

    static inline bool loaded_ = false;
    static inline std::vector<std::string> errors_;
    static inline std::vector<std::string> warnings_;
};

TEST_F(ShippedTables, LoadThroughTheRegistryWithoutErrors)
{
    EXPECT_TRUE(loaded_);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// No lost characters, no row the game draws and lacks, no reversed range.
TEST_F(ShippedTables, LoadWithoutWarnings)
{
    EXPECT_EQ(warnings_, std::vector<std::string>{});
}

TEST_F(ShippedTables, HoldEnoughRowsNumberedFromOne)
{
    EXPECT_EQ(Table<ClassLoader>().Count(), 8u);
    EXPECT_EQ(Table<TribeLoader>().Count(), Table<ClassLoader>().Count());
    EXPECT_GE(Table<ImageLoader>().Count(), 12u);
    EXPECT_GE(Table<TendencyTestLoader>().Count(), 10u);
    ExpectRowsOneToCount<ClassLoader>();
    ExpectRowsOneToCount<TribeLoader>();
    ExpectRowsOneToCount<ImageLoader>();
    ExpectRowsOneToCount<TendencyTestLoader>();
}

TEST_F(ShippedTables, NamesAreCp949)
{
    EXPECT_EQ(Table<ClassLoader>().Get(1).Name, "\xC0\xFC\xBB\xE7");                 // 전사, euc-kr file
    EXPECT_EQ(Table<ClassLoader>().Get(8).Name, "\xBF\xAC\xB1\xDD\xBC\xFA\xBB\xE7"); // 연금술사
    EXPECT_EQ(Table<TribeLoader>().Get(8).Name, "\xB3\xEB\xBF\xF2");                 // 노움
    EXPECT_EQ(Table<ImageLoader>().Get(1).Name, "Card01.png");
}

// A stat is drawn from Min up to Max - 1, so every range needs Min < Max to be worth drawing.
TEST_F(ShippedTables, EveryClassHasRealStatRanges)
{
    ClassLoader& classes = Table<ClassLoader>();
    for (int index = 1; index <= static_cast<int>(classes.Count()); ++index)
    {
        const ClassRecord& row = classes.Get(index);
        SCOPED_TRACE(index);
        EXPECT_FALSE(row.Name.empty());
        const std::pair<int, int> ranges[] = {
            {row.Hp_Min, row.Hp_Max},   {row.Speed_Min, row.Speed_Max}, {row.Str_Min, row.Str_Max},
            {row.Dex_Min, row.Dex_Max}, {row.Agi_Min, row.Agi_Max},     {row.Phy_Min, row.Phy_Max},
            {row.Int_Min, row.Int_Max}, {row.Wis_Min, row.Wis_Max},     {row.Luck_Min, row.Luck_Max}};
        for (const auto& [low, high] : ranges)
        {
            EXPECT_GT(low, 0);
            EXPECT_LT(low, high);
        }
    }
}

TEST_F(ShippedTables, EveryQuestionHasFourAnswers)
{
    TendencyTestLoader& questions = Table<TendencyTestLoader>();
    for (int index = 1; index <= static_cast<int>(questions.Count()); ++index)
    {
        const TendencyTestRecord& row = questions.Get(index);
        SCOPED_TRACE(index);
        EXPECT_FALSE(row.Question.empty());
        for (const std::string* answer : {&row.Answer1, &row.Answer2, &row.Answer3, &row.Answer4})
            EXPECT_FALSE(answer->empty());
    }
}

} // namespace
