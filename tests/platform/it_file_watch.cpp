// Folder watching on real files: the ways editors save a file, each seen once, and nothing else.
#include "platform/system/FileWatch.h"
#include "platform/system/System.h"
#include "support/TempPath.h"
#include "support/WatchedChanges.h"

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
    // The stream is a temporary, destroyed at the end of the statement, so the file is written and
    // closed before the function returns.
    std::ofstream(file, std::ios::binary) << text;
}

class FileWatchTest : public ::testing::Test
{
protected:
    FileWatchTest()
    {
        // Clears what an earlier run may have left. Class.XML is created here, before a test
        // starts its watch, so that its creation is not among the changes seen.
        fs::remove_all(root_);
        fs::create_directories(root_ / "XML");
        std::ofstream(root_ / "XML" / "Class.XML") << "old";
        folder_ = Platform::FromOsPath((root_ / "XML").string());
    }
    ~FileWatchTest() override { fs::remove_all(root_); }

    // Saves a file after the others and returns the name the watch reports it by: the system
    // delivers a folder's changes in the order they are made, so all before it come before it.
    std::string SaveLast(const std::string& name)
    {
        Write(root_ / "XML" / name, "last");
        return folder_ + "\\" + name;
    }

    // Only the XML folder below it is watched; files made directly in the root are outside the
    // watch.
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
    // Each way of saving leaves Class.XML in place for the next one, so a new row has to do the
    // same.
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
             // The temporary file lies in the watched folder and is reported under its own name,
             // before the file it replaces.
             Write(root / "XML" / ".Class.XML.swp", "new");
             fs::rename(root / "XML" / ".Class.XML.swp", root / "XML" / "Class.XML");
         },
         {".Class.XML.swp", "Class.XML"}},
        {"removed and written anew",
         [](const fs::path& root)
         {
             // The removal and the new file come out as one change, not two.
             fs::remove(root / "XML" / "Class.XML");
             Write(root / "XML" / "Class.XML", "new");
         },
         {"Class.XML"}},
        {"moved in from another folder",
         [](const fs::path& root)
         {
             // Written outside the watched folder, so the rename is the only thing the watch can
             // see.
             std::ofstream(root / "Class.XML") << "new";
             fs::rename(root / "Class.XML", root / "XML" / "Class.XML");
         },
         {"Class.XML"}},
        {"only read", [](const fs::path& root) { std::ifstream(root / "XML" / "Class.XML").get(); }, {}},
    };
    for (const Saving& saving : savings)
    {
        SCOPED_TRACE(saving.how);
        // A new watch for each row, so no change from the row before carries over.
        Platform::FileWatch watch;
        ASSERT_TRUE(watch.Watch(folder_));
        saving.save(root_);
        std::vector<std::string> expected;
        for (const std::string& name : saving.seen)
            expected.push_back(folder_ + "\\" + name);
        // Marks the end of the row's changes. With a known last name the test can tell that
        // nothing else came without guessing how long to wait; the row that only reads expects
        // this name alone.
        const std::string last = SaveLast("Last.txt");
        expected.push_back(last);
        EXPECT_EQ(TarnTest::ChangesUpTo(watch, last), expected);
        // A second marker must come back alone: a change from the first round that was handed out
        // again would stand before it.
        const std::string later = SaveLast("Later.txt");
        EXPECT_EQ(TarnTest::ChangesUpTo(watch, later), std::vector<std::string>{later})
            << "each change is taken once";
    }
}

TEST_F(FileWatchTest, AFolderThatIsNotThereCannotBeWatched)
{
    Platform::FileWatch watch;
    EXPECT_FALSE(watch.Watch(folder_ + "\\Missing"));
    // Taking changes after a failed Watch is allowed and gives none.
    EXPECT_TRUE(watch.TakeChanges().empty());
}

} // namespace
