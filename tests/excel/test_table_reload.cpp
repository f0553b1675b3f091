// Reloading the tables while the game runs: edited tables replace the running ones together, and
// an edit that breaks any table leaves every table as it ran, with the reason logged.
#include "excel/DataLoader.h"
#include "excel/TableFolder.h"
#include "excel/TableLog.h"
#include "game/tables/ClassLoader.h"
#include "game/tables/ImageLoader.h"
#include "game/tables/TribeLoader.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace TarnExcel;

// Each row is a string of attributes, put into its Data element as it is, with nothing escaped. No
// rows at all give a list that is well formed but empty.
std::string Rows(const std::string& list, const std::vector<std::string>& rows)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + list + ">\n";
    for (const std::string& row : rows)
        text += "<Data " + row + "/>\n";
    return text + "</" + list + ">\n";
}

std::string ClassRow(int index, const std::string& name)
{
    std::string row = "Index=\"" + std::to_string(index) + "\" Name=\"" + name + "\"";
    // Gives all nine stats the range 1 to 5, so that the name is the only thing that differs
    // between two versions of the class.
    for (const char* stat : {"Hp", "Speed", "Str", "Dex", "Agi", "Phy", "Int", "Wis", "Luck"})
        row += std::string(" ") + stat + "_Min=\"1\" " + stat + "_Max=\"5\"";
    return row;
}

class TableReloadTest : public ::testing::Test
{
protected:
    TableReloadTest()
    {
        WriteTables("a.png", "T1", "C1");
        // A GoogleTest assertion that returns can't be used in a constructor, so the result is
        // kept and each test asserts it first.
        loaded_ = registry_.Load();
    }
    ~TableReloadTest() override { Platform::SetClock(previousClock_); }

    // Writes all three files at once, replacing those of the edit before.
    void WriteTables(const std::string& picture, const std::string& tribe, const std::string& className)
    {
        folder_.Write("Image.XML", Rows("ImageList", {"Index=\"1\" Name=\"" + picture + "\""}));
        folder_.Write("Tribe.XML", Rows("TribeList", {"Index=\"1\" Name=\"" + tribe + "\""}));
        folder_.Write("Class.XML", Rows("ClassList", {ClassRow(1, className)}));
    }

    // The running names of the three tables' row 1.
    std::vector<std::string> Names()
    {
        // Get adds an empty row for an Index that is gone, so a lost row shows up here as an empty
        // name.
        return {images_.Get(1).Name, tribes_.Get(1).Name, classes_.Get(1).Name};
    }

    Platform::ManualClock clock_;
    Platform::Clock* previousClock_ = Platform::SetClock(&clock_);
    TarnTest::TableFolder folder_;
    DataLoader registry_;
    // The loaders join the registry in this order, pictures first and classes last. The broken
    // edits rely on it to hit the first and the last table loaded.
    ImageLoader images_{registry_};
    TribeLoader tribes_{registry_};
    ClassLoader classes_{registry_};
    bool loaded_ = false;
    TarnTest::LogCapture log_;
};

TEST_F(TableReloadTest, EditedTablesReplaceTheRunningOnesTogether)
{
    ASSERT_TRUE(loaded_);
    WriteTables("b.png", "T2", "C2");
    EXPECT_TRUE(registry_.Reload());
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.png", "T2", "C2"}));
    EXPECT_EQ(images_.Count(), 1u) << "reloaded rows replace the old ones, not add to them";
    // The log is built before the constructor's body runs, so this covers the first load as well
    // as the reload.
    EXPECT_TRUE(TarnTest::TableErrors(log_).empty());
}

TEST_F(TableReloadTest, ABrokenEditKeepsEveryTableAsItRan)
{
    ASSERT_TRUE(loaded_);
    struct Edit
    {
        const char* what;
        const char* file;
        std::string text;
        // Only the start of the line, since the parser's message may go on after it.
        std::string reason; // the logged line that names the place
    };
    // The two edits break opposite ends of the load: in one case the other tables have been read
    // by then, in the other none has. In the first text the unclosed tag follows lines of 22 and
    // 12 bytes, hence 3:1 and offset 34.
    const Edit edits[] = {
        {"the last table loaded cut short", "Class.XML",
         "<?xml version=\"1.0\"?>\n<ClassList>\n<Data Index=\"1\">\n",
         "TarnExcel::ClassLoader::Load, ./XML/Class.XML:3:1: start tag 'Data' at offset 34 expecting end "
         "tag"},
        {"the first table loaded emptied", "Image.XML", Rows("ImageList", {}),
         "TarnExcel::ImageLoader::Load, Empty table. Path(./XML/Image.XML)"},
    };
    for (const Edit& edit : edits)
    {
        SCOPED_TRACE(edit.what);
        WriteTables("b.png", "T2", "C2"); // good edits beside the broken one
        // Must come after WriteTables, which would otherwise put the good file back over the
        // broken one.
        folder_.Write(edit.file, edit.text);
        log_.Clear();
        EXPECT_FALSE(registry_.Reload());
        // These are still the names from the constructor, so the good edits of the other two files
        // were not taken over either.
        EXPECT_EQ(Names(), (std::vector<std::string>{"a.png", "T1", "C1"}));
        const std::vector<std::string> errors = TarnTest::TableErrors(log_);
        ASSERT_FALSE(errors.empty());
        // The failure may log more than one error, so it is enough that one of them names the
        // place.
        bool named = false;
        for (const std::string& error : errors)
            named = named || error.starts_with(edit.reason);
        EXPECT_TRUE(named) << ::testing::PrintToString(errors);
    }
    WriteTables("c.png", "T3", "C3");
    EXPECT_TRUE(registry_.Reload()) << "a failed reload leaves nothing behind that stops the next";
    EXPECT_EQ(Names(), (std::vector<std::string>{"c.png", "T3", "C3"}));
}

} // namespace
