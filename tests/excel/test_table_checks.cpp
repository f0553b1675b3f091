// The checks the registry runs once every table has loaded: rows the game draws and a table lacks
// (the class and image keys 1 to Count, the tribe of every class key) and reversed stat ranges,
// each reported in one warning per table without stopping the start-up.
#include "excel/DataLoader.h"
#include "excel/TableFolder.h"
#include "excel/TableLog.h"
#include "game/tables/ClassLoader.h"
#include "game/tables/ImageLoader.h"
#include "game/tables/TableChecks.h"
#include "game/tables/TribeLoader.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace TarnExcel;

// Writes small XML tables into a scratch folder, loads them through a private registry and
// compares the warnings that come out. Rows and ClassRow build the file text, so each test spells
// out just the keys and bounds it cares about. The files must be written before Load, which both
// reads them and runs the checks; the log capture then holds the result. One test also calls
// FindMissingRows directly to see the keys as data instead of as a message.
std::string Rows(const std::string& list, const std::vector<std::string>& rows)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + list + ">\n";
    for (const std::string& row : rows)
        text += "\t<Data " + row + "/>\n";
    return text + "</" + list + ">\n";
}

// A class row whose nine ranges are 1 to 5 except for the bounds given.
std::string ClassRow(int index, const std::map<std::string, std::string>& bounds = {})
{
    std::string row = "Index=\"" + std::to_string(index) + "\" Name=\"C" + std::to_string(index) + "\"";
    for (const char* stat : {"Hp", "Speed", "Str", "Dex", "Agi", "Phy", "Int", "Wis", "Luck"})
    {
        // A bound that is not given keeps its default: {"Wis_Min", "3"} yields Wis_Min="3" and
        // Wis_Max="5", still a proper range. A misspelt name in bounds matches no attribute and is
        // silently ignored.
        for (const auto& [suffix, fallback] : {std::pair{"_Min", "1"}, std::pair{"_Max", "5"}})
        {
            const std::string name = std::string(stat) + suffix;
            const auto given = bounds.find(name);
            row += " " + name + "=\"" + (given != bounds.end() ? given->second : fallback) + "\"";
        }
    }
    return row;
}

// The member order matters. The folder comes before the loaders and so outlives them, and the
// registry comes before the loaders that enlist in it, so they can leave it while it still exists.
// No TendencyTestLoader is enlisted, so Load succeeds without a TendencyTest.XML.
class TableChecksTest : public ::testing::Test
{
protected:
    ~TableChecksTest() override { Platform::SetClock(previousClock_); }

    // The warnings (level 2) the tables logged, in order.
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> messages;
        for (const TarnTest::LogLine& line : TarnTest::TableLines(log_))
        {
            // Errors have a level of their own and are left out here, which is why tests that
            // expect none ask TableErrors as well.
            if (line.level == Tarn::LOG_ALARM)
                messages.push_back(line.message);
        }
        return messages;
    }

    Platform::ManualClock clock_;
    Platform::Clock* previousClock_ = Platform::SetClock(&clock_);
    TarnTest::TableFolder folder_;
    DataLoader registry_;
    ImageLoader images_{registry_};
    TribeLoader tribes_{registry_};
    ClassLoader classes_{registry_};
    TarnTest::LogCapture log_;
};

TEST_F(TableChecksTest, CompleteTablesLoadWithoutWarnings)
{
    folder_.Write("Image.XML",
                  Rows("ImageList", {"Index=\"1\" Name=\"a.png\"", "Index=\"2\" Name=\"b.png\""}));
    folder_.Write("Tribe.XML", Rows("TribeList", {"Index=\"1\" Name=\"T1\"", "Index=\"2\" Name=\"T2\""}));
    // Class 2 has Hp from 7 to 7: equal bounds do not count as reversed, so no warning is due.
    folder_.Write("Class.XML",
                  Rows("ClassList", {ClassRow(1), ClassRow(2, {{"Hp_Min", "7"}, {"Hp_Max", "7"}})}));

    EXPECT_TRUE(registry_.Load());
    // Stricter than an empty Warnings(), since TableLines also lets through the tables' errors and
    // profiler lines.
    EXPECT_TRUE(TarnTest::TableLines(log_).empty());
}

TEST_F(TableChecksTest, EachTableWarnsOnceAboutTheRowsTheGameDrawsAndItLacks)
{
    // Image keys 1 to 3 are drawn, but row 3 is numbered 5. Classes 1 to 4 are drawn (row 3 is
    // numbered 9); the tribes of classes 2 and 4 are missing, and so is the tribe of key 3.
    folder_.Write("Image.XML", Rows("ImageList", {"Index=\"1\" Name=\"a.png\"", "Index=\"2\" Name=\"b.png\"",
                                                  "Index=\"5\" Name=\"e.png\""}));
    // The tribe table is measured against the class count of 4, not its own count of 2. Keys 1 and
    // 9 therefore leave 2, 3 and 4 missing, and the row numbered 9 fills none of them.
    folder_.Write("Tribe.XML", Rows("TribeList", {"Index=\"1\" Name=\"T1\"", "Index=\"9\" Name=\"T9\""}));
    folder_.Write("Class.XML", Rows("ClassList", {ClassRow(1), ClassRow(2), ClassRow(9), ClassRow(4)}));

    EXPECT_TRUE(registry_.Load()) << "missing rows are warned about, not refused";
    EXPECT_EQ(
        Warnings(),
        (std::vector<std::string>{
            "TarnExcel::ImageLoader::Load, Rows missing. Path(./XML/Image.XML) Index 3 (cards are drawn from "
            "rows 1 to 3)",
            "TarnExcel::TribeLoader::Load, Rows missing. Path(./XML/Tribe.XML) Index 2, 3, 4 (every class "
            "row 1 to 4 needs a tribe row of the same Index)",
            "TarnExcel::ClassLoader::Load, Rows missing. Path(./XML/Class.XML) Index 3 (classes are drawn "
            "from rows 1 to 4)",
        }));
    EXPECT_TRUE(TarnTest::TableErrors(log_).empty());
}

TEST_F(TableChecksTest, RowsOutsideOneToTheCountLeaveTheKeysTheyDoNotHoldMissing)
{
    // Four image rows (a repeated 2 is dropped): keys 1 to 4 are drawn, and only 2 is there.
    folder_.Write("Image.XML", Rows("ImageList", {"Index=\"0\" Name=\"z.png\"", "Index=\"-2\" Name=\"m.png\"",
                                                  "Index=\"2\" Name=\"b.png\"", "Index=\"2\" Name=\"c.png\"",
                                                  "Index=\"7\" Name=\"g.png\""}));
    folder_.Write("Tribe.XML", Rows("TribeList", {"Index=\"1\" Name=\"T1\""}));
    folder_.Write("Class.XML", Rows("ClassList", {ClassRow(1)}));

    EXPECT_TRUE(registry_.Load());
    const std::vector<MissingRows> missing = FindMissingRows(registry_);
    // An assertion that ends the test, because the next line reads the first element. The tribe
    // and class tables hold their single key 1 and add no entry, so the one entry is the image
    // table's.
    ASSERT_EQ(missing.size(), 1u);
    // The rows kept are -2, 0, 2 and 7. They set the count of 4, but of the keys 1 to 4 they
    // supply just 2.
    EXPECT_EQ(missing[0].keys, (std::vector<int>{1, 3, 4}));
}

TEST_F(TableChecksTest, ALongListOfMissingRowsIsCut)
{
    folder_.Write("Image.XML", Rows("ImageList", {"Index=\"1\" Name=\"a.png\""}));
    std::vector<std::string> classRows;
    // Twenty classes need tribes 1 to 20 and one exists, so 19 are missing. The message names the
    // first eight, 2 to 9, and then gives the total; the shorter lists in the other tests carry no
    // total.
    for (int index = 1; index <= 20; ++index)
        classRows.push_back(ClassRow(index));
    folder_.Write("Tribe.XML", Rows("TribeList", {"Index=\"1\" Name=\"T1\""}));
    folder_.Write("Class.XML", Rows("ClassList", classRows));

    EXPECT_TRUE(registry_.Load());
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"TarnExcel::TribeLoader::Load, Rows missing. Path(./XML/Tribe.XML) "
                                       "Index 2, 3, 4, 5, 6, 7, 8, 9, ... (19 in all) (every class row 1 "
                                       "to 20 needs a tribe row of the same Index)"});
}

TEST_F(TableChecksTest, ReversedRangesAreWarnedAboutOnceWithTheFirst)
{
    folder_.Write("Image.XML", Rows("ImageList", {"Index=\"1\" Name=\"a.png\""}));
    folder_.Write("Tribe.XML", Rows("TribeList", {"Index=\"1\" Name=\"T1\"", "Index=\"2\" Name=\"T2\""}));
    // Two ranges are reversed: Luck 9 to 8 in row 1 and Hp 200 to 100 in row 2. Wis 3 to the
    // default 5 is in order and is not counted. The one reported is the first by row, although Hp
    // comes before Luck within a row.
    folder_.Write("Class.XML",
                  Rows("ClassList", {ClassRow(1, {{"Luck_Min", "9"}, {"Luck_Max", "8"}}),
                                     ClassRow(2, {{"Hp_Min", "200"}, {"Hp_Max", "100"}, {"Wis_Min", "3"}})}));

    EXPECT_TRUE(registry_.Load());
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"TarnExcel::ClassLoader::Load, Reversed ranges. "
                                       "Path(./XML/Class.XML) Index 1 Luck_Min 9 > Luck_Max 8 (2 in all; "
                                       "a stat is drawn between the two bounds)"});
}

} // namespace
