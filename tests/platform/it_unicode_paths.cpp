// Paths beyond ASCII on real files: a Korean folder through its ANSI path, a folder the code page
// cannot name through its OS name, files replaced in one step, and the per-user folders.
#include "platform/system/FileWatch.h"
#include "platform/system/Files.h"
#include "platform/system/System.h"
#include "support/Host.h"
#include "support/TempPath.h"
#include "support/WatchedChanges.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

namespace fs = std::filesystem;

fs::path FromUtf8(const std::string& utf8)
{
    // The path is built from char8_t because that is UTF-8 on every host, while a path made from
    // plain char on Windows is read in the system's code page.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string OsPath(const fs::path& path)
{
    // The generic form has forward slashes on every host, so the results can be compared as
    // strings.
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

std::string Read(const fs::path& file)
{
    // Binary, so that line ends come back as they are stored. A file that cannot be opened reads
    // as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class UnicodePaths : public ::testing::Test
{
protected:
    UnicodePaths()
    {
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The root in the form the platform calls take; tests add names to it with backslashes,
        // while root_ reaches the same folder through the standard library.
        ansiRoot_ = Platform::FromOsPath(OsPath(root_));
    }
    ~UnicodePaths() override { fs::remove_all(root_); }

    const fs::path root_ = TarnTest::TempPath("unicode-paths");
    std::string ansiRoot_;
};

// 게임 and 설정 are code page 949 bytes inside the program and UTF-8 or UTF-16 names on disk.
TEST_F(UnicodePaths, AKoreanFolderIsReachedThroughItsAnsiPath)
{
    // Two syllables: six bytes in UTF-8, four in the code page.
    const std::string game = Platform::Utf8ToAnsi("\xEA\xB2\x8C\xEC\x9E\x84");
    const std::string settings = Platform::Utf8ToAnsi("\xEC\x84\xA4\xEC\xA0\x95.xml");
    const std::string folder = ansiRoot_ + "\\" + game;
    ASSERT_EQ(Platform::MakeDirectory(folder), 0);
    // Opened as text on purpose: the newlines must still reach the disk unchanged, which gives the
    // four bytes checked below as contents and as size.
    std::FILE* file = Platform::OpenFile(folder + "\\" + settings, "wt");
    ASSERT_NE(file, nullptr);
    std::fputs("a\nb\n", file);
    std::fclose(file);

    const fs::path onDisk =
        root_ / FromUtf8("\xEA\xB2\x8C\xEC\x9E\x84") / FromUtf8("\xEC\x84\xA4\xEC\xA0\x95.xml");
    EXPECT_EQ(Read(onDisk), "a\nb\n") << "the OS names the file in UTF-8 or UTF-16, kept in binary";
    // The pattern ends in .XML and the file in .xml, so finding it also shows that the case of
    // names is ignored.
    const std::vector<Platform::DirEntry> found = Platform::FindEntries(folder + "\\*.XML");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, settings);
    Platform::FileStatus status;
    ASSERT_TRUE(Platform::GetFileStatus(folder + "\\" + settings, status));
    EXPECT_EQ(status.size, 4);
    EXPECT_TRUE(Platform::GetFileStatus(folder, status) && status.isDirectory);
    // The standard library's paths reach the same files, through the layer's path forms.
    EXPECT_EQ(Read(Platform::FileSystemPath(folder + "\\" + settings)), "a\nb\n");
    // An OS name turned into a standard path and back must be unchanged.
    EXPECT_EQ(Platform::OsPathOf(Platform::OsFileSystemPath(OsPath(onDisk))), OsPath(onDisk));
    EXPECT_TRUE(Platform::DeleteTree(folder));
    // The parent of the file is the Korean folder itself, which DeleteTree has to remove together
    // with its contents.
    EXPECT_FALSE(fs::exists(onDisk.parent_path()));
}

TEST_F(UnicodePaths, AFileSavedInAKoreanFolderIsSeenUnderItsAnsiName)
{
    // The folder is made through the standard library and its OS name, and watched through the
    // ANSI path converted from it.
    const fs::path folder = root_ / FromUtf8("\xEA\xB2\x8C\xEC\x9E\x84");
    fs::create_directories(folder);
    const std::string ansiFolder = Platform::FromOsPath(OsPath(folder));
    Platform::FileWatch watch;
    ASSERT_TRUE(watch.Watch(ansiFolder));
    // Saved only after Watch has succeeded, so that the change falls within the watch.
    std::ofstream(folder / FromUtf8("\xEC\x84\xA4\xEC\xA0\x95.xml"), std::ios::binary) << "new";
    const std::vector<std::string> expected = {ansiFolder + "\\" +
                                               Platform::Utf8ToAnsi("\xEC\x84\xA4\xEC\xA0\x95.xml")};
    EXPECT_EQ(TarnTest::ChangesUpTo(watch, expected.front()), expected);
}

// josé has no form in code page 949: the game's own folder is entered by its OS name, and the
// files in it are opened by relative ANSI paths.
TEST_F(UnicodePaths, AFolderOutsideTheCodePageIsEnteredByItsOsName)
{
    const fs::path folder = root_ / FromUtf8("jos\xC3\xA9");
    fs::create_directories(folder / "XML");
    std::ofstream(folder / "XML" / "Class.XML", std::ios::binary) << "rows";
    // EnterDataFolder changes the current directory of the whole process, so the old one is kept
    // to be restored at the end.
    const fs::path before = fs::current_path();

    Platform::UseDataFolder(OsPath(folder));
    EXPECT_EQ(Platform::DataFolderOsPath(), OsPath(folder));
    ASSERT_TRUE(Platform::EnterDataFolder());
    std::string ansi;
    // The current directory has a name that the code page cannot express, and this must be
    // reported as a state of its own.
    EXPECT_EQ(Platform::ReadCurrentDir(ansi), Platform::CurrentDirState::Unnamed) << ansi;
    // The relative path is plain ASCII, so the file opens without the folder's own name ever being
    // converted.
    std::FILE* file = Platform::OpenFile(".\\XML\\Class.XML", "rb");
    // An EXPECT, so that the lines restoring the process-wide state below still run when the open
    // fails.
    EXPECT_NE(file, nullptr);
    if (file != nullptr)
        std::fclose(file);

    Platform::UseDataFolder({});
    // Leaves the folder before the fixture deletes it; Windows does not remove a directory that is
    // some process's current one.
    fs::current_path(before);
}

TEST_F(UnicodePaths, AFileIsReplacedInOneStepWhetherOrNotItExists)
{
    for (const bool exists : {true, false})
    {
        SCOPED_TRACE(exists ? "over the old file" : "a first file");
        const fs::path target = root_ / FromUtf8("\xEC\x84\xA4\xEC\xA0\x95.xml");
        // Does nothing if there is no such file, so both rounds start without a target.
        fs::remove(target);
        if (exists)
            std::ofstream(target, std::ios::binary) << "old";
        const std::string ansiTarget = Platform::FromOsPath(OsPath(target));
        std::string created;
        // Returns the open file and gives its name in created. The new contents are written there,
        // so the target is never seen half written.
        std::FILE* file = Platform::CreateFileBeside(ansiTarget, created);
        ASSERT_NE(file, nullptr);
        EXPECT_NE(created, ansiTarget);
        std::fputs("new", file);
        EXPECT_TRUE(Platform::FlushToDisk(file));
        // Flushed while still open and closed before the replacement, so the contents are on disk
        // before the name changes over.
        std::fclose(file);
        // In the second round the target does not exist yet, which Read also gives as an empty
        // string.
        EXPECT_EQ(Read(target), exists ? "old" : "") << "untouched until the replacement";
        EXPECT_TRUE(Platform::ReplaceFile(ansiTarget, created));
        EXPECT_EQ(Read(target), "new");
        EXPECT_FALSE(fs::exists(Platform::ToOsPath(created)));
        // The target must be the only entry left in the root: neither the new file's first name
        // nor a backup of the old one may remain.
        EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
    }
}

TEST_F(UnicodePaths, RenamingRefusesAnExistingTarget)
{
    std::ofstream(root_ / "a", std::ios::binary) << "a";
    std::ofstream(root_ / "b", std::ios::binary) << "b";
    // The new name comes first and the old one second. POSIX rename would silently replace an
    // existing b, so the refusal has to come from the platform layer.
    EXPECT_FALSE(Platform::RenameFile(ansiRoot_ + "\\b", ansiRoot_ + "\\a"));
    // Read directly after the failed call, before another call can change the error number.
    EXPECT_EQ(Platform::LastErrorNumber(), EEXIST);
    EXPECT_EQ(Read(root_ / "b"), "b");
    EXPECT_TRUE(Platform::RenameFile(ansiRoot_ + "\\c", ansiRoot_ + "\\a"));
    // The free name c now holds what was in a, which confirms the order of the arguments.
    EXPECT_EQ(Read(root_ / "c"), "a");
}

// The folders of logs and settings are the ones the environment names (XDG_STATE_HOME and
// XDG_CONFIG_HOME; LOCALAPPDATA and APPDATA on Windows), each program's under its own name.
TEST_F(UnicodePaths, UserFoldersAreTheOnesTheEnvironmentNames)
{
    const fs::path state = root_ / "state";
    const fs::path config = root_ / "config";
    fs::create_directories(state);
    fs::create_directories(config);
    // Named strings declared before the scoped variables, so the text behind the c_str() pointers
    // outlives them.
    const std::string statePath = OsPath(state);
    const std::string configPath = OsPath(config);
    TestHost::ScopedEnvironment stateHome(TestHost::StateHomeVariable(), statePath.c_str());
    TestHost::ScopedEnvironment configHome(TestHost::IsWindows() ? "APPDATA" : "XDG_CONFIG_HOME",
                                           configPath.c_str());

    // The folders come back in ANSI form and are converted to OS form for the comparison with the
    // paths set above.
    EXPECT_EQ(Platform::ToOsPath(Platform::UserStateDir()), statePath);
    EXPECT_EQ(Platform::ToOsPath(Platform::UserConfigDir()), configPath);
    const std::string own = Platform::UserFolderName("olvane");
    // The program's folder is capitalised on Windows and left in lower case elsewhere.
    EXPECT_EQ(own, TestHost::IsWindows() ? "Olvane" : "olvane");
    EXPECT_EQ(Platform::MakeDirectory(Platform::UserConfigDir() + "\\" + own), 0);
    EXPECT_TRUE(fs::is_directory(config / own));
}

// An error reads the same on every host, whichever call failed.
TEST(ErrorTexts, AreTheSameOnEveryHost)
{
    struct Case
    {
        int error;
        const char* text;
    };
    // The texts are written out here instead of being taken from strerror, whose wording differs
    // between C libraries.
    const Case cases[] = {
        {ENOENT, "No such file or directory"},
        {EACCES, "Permission denied"},
        {EEXIST, "File exists"},
        {EBUSY, "Device or resource busy"},
        {ENOSPC, "No space left on device"},
        {ENAMETOOLONG, "File name too long"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::ErrorText(c.error), c.text) << c.error;
}

TEST(ErrorTexts, AFailedOpenSaysWhy)
{
    // The folder is missing as well as the file, and it must still read as a missing file.
    const std::string missing = Platform::FromOsPath(OsPath(TarnTest::TempPath("missing") / "none.txt"));
    EXPECT_EQ(Platform::OpenFile(missing, "rb"), nullptr);
    EXPECT_EQ(Platform::ErrorText(Platform::LastErrorNumber()), "No such file or directory");
    Platform::FileStatus status;
    EXPECT_FALSE(Platform::GetFileStatus(missing, status));
    // GetFileStatus reports its failure through the same error number as OpenFile.
    EXPECT_EQ(Platform::LastErrorNumber(), ENOENT);
}

} // namespace
