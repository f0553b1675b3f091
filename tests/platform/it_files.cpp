// The platform file-system calls on real files in a temporary folder.
#include "platform/system/Files.h"
#include "platform/system/System.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{

// Gives each test an empty folder of its own. The path depends only on the process id, so two
// processes running at once do not meet, while tests in one process reuse the same path one after
// another.
class PlatformFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        osRoot_ = std::filesystem::temp_directory_path() /
                  ("tarn_platform_" + std::to_string(Platform::CurrentProcessId()));
        // A run that ended before TearDown can leave files behind, and a stray one would upset the
        // entry counts and the "already exists" checks.
        std::filesystem::remove_all(osRoot_);
        std::filesystem::create_directories(osRoot_);
        // The trailing backslash lets the tests append a bare name to root_.
        root_ = Platform::FromOsPath(osRoot_.string()) + "\\";
    }
    void TearDown() override { std::filesystem::remove_all(osRoot_); }

    void Touch(const std::string& name)
    {
        std::FILE* f = Platform::OpenFile(root_ + name, "at");
        // A failed ASSERT here returns from Touch only; the calling test goes on.
        ASSERT_NE(f, nullptr);
        std::fputs("x\n", f);
        std::fclose(f);
    }

    std::filesystem::path osRoot_;
    std::string root_;
};

TEST_F(PlatformFiles, MakeDirectoryReportsAnExistingEntry)
{
    EXPECT_EQ(Platform::MakeDirectory(root_ + "d"), 0);
    EXPECT_EQ(Platform::MakeDirectory(root_ + "d"), Platform::ERROR_ALREADY_EXISTS_CODE);
    // Only the last part of a path is created, so a missing parent makes the call fail.
    EXPECT_NE(Platform::MakeDirectory(root_ + "missing\\d"), 0);
}

TEST_F(PlatformFiles, FindEntriesMatchesWildcardsAndMarksFolders)
{
    Touch("a.xml");
    Touch("B.XML");
    Touch("c.txt");
    ASSERT_EQ(Platform::MakeDirectory(root_ + "x.xml"), 0);
    std::vector<Platform::DirEntry> entries = Platform::FindEntries(root_ + "*.xml");
    // Sorting fixes the order for the index checks: by byte value 'B' (0x42) comes before 'a'
    // (0x61), and x.xml is last.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "B.XML");
    EXPECT_EQ(entries[1].name, "a.xml");
    EXPECT_TRUE(entries[2].isDirectory);
    EXPECT_EQ(Platform::FindEntries(root_ + "c.txt").size(), 1u);
    EXPECT_TRUE(Platform::FindEntries(root_ + "none.txt").empty());
}

TEST_F(PlatformFiles, MoveRefusesAnExistingTargetWhileCopyOverwrites)
{
    Touch("a");
    Touch("b");
    // The target is the first argument and the source the second: "a" exists, so moving "a" onto
    // "b" is refused.
    EXPECT_FALSE(Platform::MoveFile(root_ + "b", root_ + "a"));
    EXPECT_TRUE(Platform::CopyFile(root_ + "b", root_ + "a"));
    EXPECT_TRUE(Platform::MoveFile(root_ + "c", root_ + "a"));
    Platform::FileStatus status;
    EXPECT_FALSE(Platform::GetFileStatus(root_ + "a", status));
    ASSERT_TRUE(Platform::GetFileStatus(root_ + "c", status));
    EXPECT_EQ(status.size, 2);
    EXPECT_TRUE(Platform::DeleteTree(root_));
    EXPECT_FALSE(Platform::DeleteTree(root_));
}

} // namespace
