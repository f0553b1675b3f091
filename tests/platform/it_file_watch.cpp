// Folder watching on real files: the ways editors save a file, each seen once, and nothing else.
#include "platform/system/FileWatch.h"
#include "platform/system/System.h"
#include "support/TempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the text is on its way to the
    // system before the caller's next step. An existing file is emptied first.
    std::ofstream(file, std::ios::binary) << text;
}

class FileWatchTest : public ::testing::Test
{
protected:
    FileWatchTest()
    {
        // Clears whatever an interrupted run left behind, so that each test starts from the same
        // folder.
        fs::remove_all(root_);
        fs::create_directories(root_ / "XML");
        // Gives the savings a file to replace. It is written before any watch begins and so is not
        // among the changes.
        std::ofstream(root_ / "XML" / "Class.XML") << "old";
        folder_ = Platform::FromOsPath((root_ / "XML").string());
    }
    ~FileWatchTest() override { fs::remove_all(root_); }

    const fs::path root_ = TarnTest::TempPath("file-watch");
    std::string folder_;
};

TEST_F(FileWatchTest, EachWayOfSavingIsSeenOnce)
{
    struct Saving
    {
        const char* how;
        std::function<void(const fs::path& root)> save;
        std::vector<std::string> seen; // names in the folder, in order
    };
    // The rows share one folder and run in order, so each must leave Class.XML there for the next.
    // A temporary file inside the folder is reported too, ahead of the file it replaces.
    const std::vector<Saving> savings = {
        {"written in place",
         [](const fs::path& root) { Write(root / "XML" / "Class.XML", "new"); },
         {"Class.XML"}},
        {"written twice before the changes are taken",
         [](const fs::path& root)
         {
             Write(root / "XML" / "Class.XML", "new");
             Write(root / "XML" / "Class.XML", "newer");
         },
         {"Class.XML"}},
        {"a temporary file renamed over it",
         [](const fs::path& root)
         {
             Write(root / "XML" / ".Class.XML.swp", "new");
             fs::rename(root / "XML" / ".Class.XML.swp", root / "XML" / "Class.XML");
         },
         {".Class.XML.swp", "Class.XML"}},
        {"removed and written anew",
         [](const fs::path& root)
         {
             fs::remove(root / "XML" / "Class.XML");
             Write(root / "XML" / "Class.XML", "new");
         },
         {"Class.XML"}},
        {"moved in from another folder",
         [](const fs::path& root)
         {
             // Written one level above the watched folder, so only the move into it is seen.
             std::ofstream(root / "Class.XML") << "new";
             fs::rename(root / "Class.XML", root / "XML" / "Class.XML");
         },
         {"Class.XML"}},
        {"only read", [](const fs::path& root) { std::ifstream(root / "XML" / "Class.XML").get(); }, {}},
    };
    for (const Saving& saving : savings)
    {
        SCOPED_TRACE(saving.how);
        // A new watch for each row, started before the saving, keeps the changes of earlier rows
        // out.
        Platform::FileWatch watch;
        ASSERT_TRUE(watch.Watch(folder_));
        saving.save(root_);
        std::vector<std::string> expected;
        for (const std::string& name : saving.seen)
            expected.push_back(folder_ + "\\" + name);
        EXPECT_EQ(watch.TakeChanges(), expected);
        EXPECT_TRUE(watch.TakeChanges().empty()) << "each change is taken once";
    }
}

TEST_F(FileWatchTest, AFolderThatIsNotThereCannotBeWatched)
{
    Platform::FileWatch watch;
    // After a failed Watch the object can still be asked for changes and has none.
    EXPECT_FALSE(watch.Watch(folder_ + "\\Missing"));
    EXPECT_TRUE(watch.TakeChanges().empty());
}

} // namespace
