// Folder and file services on real files in a temporary folder.
#include "core/Directory.h"
#include "core/FileUtil.h"
#include "core/Paths.h"
#include "platform/system/System.h"
#include "support/Host.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using namespace Tarn;
using Strings = std::vector<std::string>;

// A fresh folder per test, known both as an ANSI backslash path and as an OS path; it also
// collects the log lines and restores the current directory.
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        osRoot_ = fs::temp_directory_path() /
                  ("tarn-files-" + std::to_string(Platform::CurrentProcessId()) + "-" + info->name());
        fs::remove_all(osRoot_);
        // The log writer writes below the current directory: give it a Log folder here too, so
        // its own open failures cannot reach this test's log capture after a directory change.
        fs::create_directories(osRoot_ / "Log");
        root = Platform::FromOsPath(osRoot_.string()) + "\\";
        savedDirectory_ = CurrentDirectory();
    }

    void TearDown() override
    {
        SetCurrentDirectory(savedDirectory_);
        fs::remove_all(osRoot_);
    }

    fs::path Os(const std::string& relative) const { return osRoot_ / relative; }

    void WriteFile(const std::string& relative, const std::string& content) const
    {
        std::ofstream(Os(relative), std::ios::binary) << content;
    }

    std::string ReadFile(const std::string& relative) const
    {
        std::ifstream in(Os(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The log lines so far, each as "CATEGORY message".
    Strings Lines() const
    {
        Strings lines;
        for (const TarnTest::LogLine& line : log.Lines())
            lines.push_back(line.category + " " + line.message);
        return lines;
    }

    // Those of the folder services alone: with the current folder moved away from the Log folder,
    // the log writer may report its own open failures too.
    Strings DirectoryLines() const
    {
        Strings lines = Lines();
        std::erase_if(lines, [](const std::string& line)
                      { return line.find("Tarn::Directory::") == std::string::npos; });
        return lines;
    }

    std::string root; // ends with a backslash
    TarnTest::LogCapture log;

private:
    fs::path osRoot_;
    std::string savedDirectory_;
};

TEST_F(FilesTest, CurrentDirectoryRoundTrip)
{
    ASSERT_TRUE(SetCurrentDirectory(root));
    EXPECT_EQ(CurrentDirectory() + "\\", root);
    EXPECT_FALSE(SetCurrentDirectory(root + "missing"));
}

TEST_F(FilesTest, CreateRelativeDottedFolderIsIdempotent)
{
    ASSERT_TRUE(SetCurrentDirectory(root));
    EXPECT_TRUE(Directory::CreateDirectoryA(".\\Log\\"));
    EXPECT_TRUE(fs::is_directory(Os("Log")));
    EXPECT_TRUE(Directory::CreateDirectoryA(".\\Log\\"));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(FilesTest, CreateMakesEveryMissingFolder)
{
    EXPECT_TRUE(Directory::CreateDirectoryA(root + "a\\b\\c"));
    EXPECT_TRUE(fs::is_directory(Os("a/b/c")));
    ASSERT_TRUE(SetCurrentDirectory(root + "a"));
    EXPECT_TRUE(Directory::CreateDirectoryA(".\\..\\x\\.\\y"));
    EXPECT_TRUE(fs::is_directory(Os("x/y")));
    EXPECT_TRUE(Directory::CreateDirectoryA("\\"));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(FilesTest, CreateFailsOverAFile)
{
    WriteFile("file", "x");
    EXPECT_FALSE(Directory::CreateDirectoryA(root + "file\\sub"));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0],
              "ERROR Tarn::Directory::CreateDirectoryA 148 [20] Path[" + root + "file\\sub]"); // ENOTDIR

    // A file of that name "already exists", but it is not the folder that was asked for.
    log.Clear();
    EXPECT_FALSE(Directory::CreateDirectoryA(root + "file"));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "ERROR Tarn::Directory::CreateDirectoryA 148 [183] Path[" + root + "file]");

    log.Clear();
    EXPECT_FALSE(Directory::CreateDirectoryA(""));
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(FilesTest, PathCanonicalizeResolvesOnlyDottedPaths)
{
    ASSERT_TRUE(SetCurrentDirectory(root));
    EXPECT_EQ(Directory::PathCanonicalizeA("Data\\x"), "Data\\x");
    EXPECT_EQ(Directory::PathCanonicalizeA("Data\\..\\x"), "Data\\..\\x");
    EXPECT_EQ(Directory::PathCanonicalizeA(".\\a\\..\\b\\.\\c"), root + "b\\c");
    EXPECT_EQ(Directory::PathCanonicalizeA(".\\Log\\"), root + "Log\\");
}

TEST_F(FilesTest, ExistenceTests)
{
    WriteFile("file.txt", "x");
    fs::create_directory(Os("dir"));
    struct Case
    {
        std::string path;
        bool folder;
        bool file;
    };
    const std::vector<Case> cases = {
        {root + "missing", false, false},
        {root + "file.txt", false, true},
        {root + "dir", true, false},
        {root + "dir\\", true, false},
        {root + "*.txt", false, true},
        {root + "d?r", true, false},
        {"", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Directory::Exists(c.path), c.folder) << c.path;
        EXPECT_EQ(Directory::FileExists(c.path), c.file) << c.path;
        EXPECT_EQ(FileUtil::Exists(c.path), c.file) << c.path;
    }
}

TEST_F(FilesTest, DeleteRemovesTheWholeTree)
{
    fs::create_directories(Os("tree/sub"));
    WriteFile("tree/sub/f", "x");
    EXPECT_TRUE(Directory::Delete(root + "tree"));
    EXPECT_FALSE(fs::exists(Os("tree")));
    EXPECT_FALSE(Directory::Delete(root + "tree"));

    fs::create_directories(Os("rel/sub"));
    ASSERT_TRUE(SetCurrentDirectory(root));
    EXPECT_TRUE(Directory::Delete(".\\rel\\sub\\..\\"));
    EXPECT_FALSE(fs::exists(Os("rel")));
}

TEST_F(FilesTest, DeleteRefusesEmptyAndRootPaths)
{
    ASSERT_TRUE(SetCurrentDirectory(root));
    std::string up;
    for (const char c : root)
        up += c == '\\' ? ".\\..\\" : "";
    const Strings rootPaths = {"\\", "\\\\", "/", "\\tmp\\..", "\\tmp\\..\\..\\", up, "..\\" + up};
    for (const std::string& path : rootPaths)
    {
        // Guard: only a path known to be refused may reach Delete.
        ASSERT_TRUE(Directory::IsRoot(path)) << path;
        log.Clear();
        EXPECT_FALSE(Directory::Delete(path)) << path;
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_EQ(Lines()[0], "ERROR Tarn::Directory::Delete Refused. Path[" + path + "]");
    }
    EXPECT_FALSE(Directory::Delete(""));
    EXPECT_FALSE(Directory::IsRoot(root));
    EXPECT_FALSE(Directory::IsRoot("\\tmp"));
    EXPECT_TRUE(fs::exists(Os("")));
}

// With the current folder removed under the process, its name is unknown: a relative path names
// nothing, and must not resolve from the root (".\a\b" is not "\a\b").
TEST_F(FilesTest, RelativePathsAreRefusedWhileTheCurrentFolderIsGone)
{
    if (TestHost::IsWindows())
        GTEST_SKIP() << "Windows refuses to remove a folder that is a process's current folder";
    fs::create_directories(Os("victim/sub"));
    fs::create_directory(Os("gone"));
    ASSERT_TRUE(SetCurrentDirectory(root + "gone"));
    fs::remove(Os("gone"));
    // What the root-relative reading of these paths would reach: this test's own folder.
    const std::string fromRoot = "." + root;

    const std::string refused = "ERROR Tarn::Directory::PathCanonicalizeA 113 [2]"; // ENOENT
    EXPECT_EQ(Directory::PathCanonicalizeA(fromRoot + "victim"), "");
    EXPECT_EQ(DirectoryLines(), Strings{refused});

    log.Clear();
    EXPECT_FALSE(Directory::Delete(fromRoot + "victim"));
    EXPECT_FALSE(Directory::Delete(fromRoot.substr(2) + "victim"));
    EXPECT_TRUE(fs::is_directory(Os("victim/sub")));
    EXPECT_EQ(DirectoryLines(), (Strings{refused, refused}));

    log.Clear();
    EXPECT_FALSE(Directory::CreateDirectoryA(fromRoot + "made"));
    EXPECT_FALSE(fs::exists(Os("made")));
    EXPECT_EQ(DirectoryLines(), Strings{refused});
}

// A folder whose name the ANSI code page cannot hold (or that holds a backslash) is still the
// current folder: relative paths stay relative and reach it, never a look-alike such as "jos?".
// The folder made here is not "Log": the log writer may still be opening its file in the one
// left behind by the previous name.
TEST_F(FilesTest, RelativePathsWorkInAFolderWithoutAnAnsiName)
{
    Strings names = {"jos\xC3\xA9", "\xC3\xBC"};
    if (!TestHost::IsWindows())
        names.push_back("back\\slash"); // on Windows a backslash always separates names
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        fs::create_directories(Os(name) / "a");
        fs::current_path(Os(name) / "a");
        std::string ansi;
        ASSERT_EQ(Platform::ReadCurrentDir(ansi), Platform::CurrentDirState::Unnamed) << ansi;

        EXPECT_TRUE(Directory::CreateDirectoryA(".\\Saves\\"));
        EXPECT_TRUE(Directory::CreateDirectoryA(".\\..\\b\\c"));
        EXPECT_TRUE(fs::is_directory(Os(name) / "a" / "Saves"));
        EXPECT_TRUE(fs::is_directory(Os(name) / "b" / "c"));
        EXPECT_TRUE(Directory::Exists(".\\Saves"));

        EXPECT_TRUE(Directory::Delete(".\\Saves\\"));
        EXPECT_TRUE(Directory::Delete("..\\b"));
        EXPECT_FALSE(fs::exists(Os(name) / "a" / "Saves"));
        EXPECT_FALSE(fs::exists(Os(name) / "b"));

        // Far enough up, a relative path reaches the root, which is never deleted.
        std::string up;
        for (const char c : root + name + "\\a\\")
            up += c == '\\' ? "..\\" : "";
        EXPECT_TRUE(Directory::IsRoot(up));
        EXPECT_FALSE(Directory::Delete(up));
        EXPECT_TRUE(DirectoryLines().size() == 1u &&
                    DirectoryLines()[0].find("Refused") != std::string::npos);
        log.Clear();
    }
    // Nothing was made in a folder named after the lossy form of those names.
    for (const auto& entry : fs::directory_iterator(Os("")))
        EXPECT_EQ(entry.path().filename().string().find('?'), std::string::npos) << entry.path();
}

TEST_F(FilesTest, OpenAppendsAndCloseClearsTheStream)
{
    for (const char* text : {"one\n", "two\n"})
    {
        std::FILE* stream = FileUtil::Open(root + "log.txt");
        ASSERT_NE(stream, nullptr);
        std::fputs(text, stream);
        EXPECT_TRUE(FileUtil::Close(stream));
        EXPECT_EQ(stream, nullptr);
        EXPECT_FALSE(FileUtil::Close(stream));
    }
    EXPECT_EQ(ReadFile("log.txt"), "one\ntwo\n");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(FilesTest, OpenInAMissingFolderLogsAndGivesNull)
{
    EXPECT_EQ(FileUtil::Open(root + "missing\\log.txt"), nullptr);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "INFO Tarn::FileUtil::Open [fp == NULL].");
}

TEST_F(FilesTest, StatOfAMissingFileLogsItsPath)
{
    FileUtil::FileStatus status;
    EXPECT_FALSE(FileUtil::Stat(root + "missing.txt", status));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "ERROR File " + root + "missing.txt not found.");

    log.Clear();
    int64_t time = 0;
    EXPECT_FALSE(FileUtil::GetModifyTime(root + "missing.txt", time));
    EXPECT_EQ(Lines().size(), 1u);

    log.Clear();
    EXPECT_FALSE(FileUtil::Stat("", status));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "ERROR Invalid parameter to _stat.");

    WriteFile("file", "x");
    log.Clear();
    EXPECT_FALSE(FileUtil::Stat(root + "file\\below", status));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "ERROR Unexpected error in _stat.");
}

TEST_F(FilesTest, StatAndTimes)
{
    WriteFile("file.txt", "12345");
    const auto modified = std::chrono::sys_seconds(std::chrono::seconds(1700000000));
    fs::last_write_time(Os("file.txt"), fs::file_time_type::clock::from_sys(modified));

    FileUtil::FileStatus status;
    ASSERT_TRUE(FileUtil::Stat(root + "file.txt", status));
    EXPECT_EQ(status.size, 5);
    EXPECT_FALSE(status.isDirectory);
    int64_t time = 0;
    ASSERT_TRUE(FileUtil::GetModifyTime(root + "file.txt", time));
    EXPECT_EQ(time, 1700000000);
    ASSERT_TRUE(FileUtil::GetCreateTime(root + "file.txt", time));
    EXPECT_EQ(time, status.createTime);
    ASSERT_TRUE(FileUtil::GetAccessTime(root + "file.txt", time));
    EXPECT_EQ(time, status.accessTime);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(FilesTest, DeleteMoveRenameCopy)
{
    WriteFile("a", "A");
    WriteFile("b", "B");
    EXPECT_FALSE(FileUtil::Move(root + "b", root + "a")); // the target exists
    EXPECT_TRUE(FileUtil::Move(root + "c", root + "a"));
    EXPECT_EQ(ReadFile("c"), "A");
    EXPECT_FALSE(fs::exists(Os("a")));

    EXPECT_TRUE(FileUtil::Copy(root + "b", root + "c")); // overwrites
    EXPECT_EQ(ReadFile("b"), "A");
    EXPECT_FALSE(FileUtil::Copy(root + "d", root + "missing"));

    EXPECT_TRUE(FileUtil::Rename(root + "d", root + "c"));
    EXPECT_EQ(ReadFile("d"), "A");
    EXPECT_FALSE(FileUtil::Rename(root + "e", root + "c"));

    EXPECT_TRUE(FileUtil::Delete(root + "d"));
    EXPECT_FALSE(FileUtil::Delete(root + "d"));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(FilesTest, ListSkipsFolders)
{
    WriteFile("a.xml", "");
    WriteFile("b.xml", "");
    WriteFile("c.txt", "");
    fs::create_directory(Os("x.xml"));
    Strings names = {"kept"};
    FileUtil::List(names, root + "*.xml");
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (Strings{"kept", "a.xml", "b.xml"}));

    names.clear();
    FileUtil::List(names, root + "none\\*.xml");
    EXPECT_TRUE(names.empty());
}

TEST_F(FilesTest, CopyAllAndMoveAll)
{
    fs::create_directories(Os("src"));
    fs::create_directories(Os("dst"));
    WriteFile("src/1.txt", "1");
    WriteFile("src/2.txt", "2");
    WriteFile("src/3.dat", "3");
    const std::string src = root + "src\\";
    const std::string dst = root + "dst\\";

    EXPECT_TRUE(FileUtil::CopyAll("*.txt", src, dst));
    EXPECT_EQ(ReadFile("dst/1.txt"), "1");
    EXPECT_EQ(ReadFile("dst/2.txt"), "2");
    EXPECT_FALSE(fs::exists(Os("dst/3.dat")));
    EXPECT_TRUE(fs::exists(Os("src/1.txt")));

    // Moving onto existing targets fails at the first file and leaves the sources in place.
    EXPECT_FALSE(FileUtil::MoveAll("*.txt", src, dst));
    EXPECT_TRUE(fs::exists(Os("src/1.txt")));
    EXPECT_TRUE(fs::exists(Os("src/2.txt")));

    EXPECT_TRUE(FileUtil::MoveAll("*.dat", src, dst));
    EXPECT_EQ(ReadFile("dst/3.dat"), "3");
    EXPECT_FALSE(fs::exists(Os("src/3.dat")));
    EXPECT_TRUE(FileUtil::MoveAll("*.none", src, dst)); // nothing to do
}

} // namespace
