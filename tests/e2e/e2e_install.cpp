// The game as a player installs it: `cmake --install` into a prefix of its own, then the installed
// programs started from another folder, headless. They find their files in share/olvane, write
// their logs and crash reports to the user's state folder, and leave the install and the caller's folder
// untouched.
#include "ReplayRun.h"

#include "platform/render/ImageFile.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace
{

namespace fs = std::filesystem;

struct Outcome
{
    int status = -1;
    std::string output; // standard output and error together
};

// Runs a shell command from `folder`, with its output in a file of `scratch`.
Outcome ShellIn(const fs::path& folder, const std::string& command, const fs::path& scratch)
{
    const fs::path log = scratch / "command.txt";
    const int raw =
        std::system(("cd '" + folder.string() + "' && " + command + " >'" + log.string() + "' 2>&1").c_str());
    return {raw == -1 ? -1 : (raw >> 8) & 0xFF, E2E::ReadAll(log)};
}

std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// Every file and folder under `root` with its size and time of change: two listings differ when
// anything was written.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Listing(const fs::path& root)
{
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> listing;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        const uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
        listing[fs::relative(entry.path(), root).string()] = {size, entry.last_write_time()};
    }
    return listing;
}

// The paths added, removed or changed between two listings, one a line.
std::string Changes(const std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>& before,
                    const std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>& after)
{
    std::string changes;
    for (const auto& [path, look] : after)
        if (!before.count(path) || before.at(path) != look)
            changes += path + "\n";
    for (const auto& entry : before)
        if (!after.count(entry.first))
            changes += entry.first + " (removed)\n";
    return changes;
}

// Everything written to files under `folder`, at any depth.
std::string TextsUnder(const fs::path& folder)
{
    std::string text;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                text += E2E::ReadAll(entry.path());
    return text;
}

int FilesNamed(const fs::path& folder, const std::string& extension)
{
    int count = 0;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            count += entry.path().extension() == extension ? 1 : 0;
    return count;
}

// Pixels that differ from the top left one: a blank frame has none.
uint32_t DrawnPixels(const Platform::ArgbImage& image)
{
    uint32_t count = 0;
    for (const uint32_t pixel : image.pixels)
        count += pixel != image.pixels.front() ? 1 : 0;
    return count;
}

class InstalledGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(caller_);
        const Outcome install = ShellIn(scratch_.Root(),
                                        "cmake --install " + Quoted(TARN_BUILD_DIR) +
                                            " --component game --prefix " + Quoted(prefix_),
                                        scratch_.Root());
        ASSERT_EQ(install.status, 0) << install.output;
    }

    // A program of the install, started from the caller's folder with the user's folders here.
    Outcome Run(const std::string& environment, const std::string& program,
                const std::string& arguments) const
    {
        return ShellIn(caller_,
                       "XDG_STATE_HOME=" + Quoted(state_) +
                           " XDG_CONFIG_HOME=" + Quoted(scratch_.Root() / "config") + " " + environment +
                           " timeout 60 " + Quoted(prefix_ / "bin" / program) + " " + arguments,
                       scratch_.Root());
    }

    E2E::Scratch scratch_{"install"};
    // A prefix whose name the ANSI code page cannot hold: the share folder is found by the OS's name.
    const fs::path prefix_ = scratch_.Root() / "\xEA\xB2\x8C\xEC\x9E\x84 games" / "usr";
    const fs::path caller_ = scratch_.Root() / "caller";
    const fs::path state_ = scratch_.Root() / "state";
};

TEST_F(InstalledGame, PutsTheProgramsTheFilesTheMenuEntryAndTheIconsInPlace)
{
    for (const char* file :
         {"bin/olvane", "bin/olvane-replay", "bin/tarn-check", "share/olvane/XML/Class.XML",
          "share/olvane/Map/Tile.spr", "share/olvane/Image/Template.spr",
          "share/olvane/Character/Character.ani", "share/olvane/NanumGothic.ttf",
          "share/applications/olvane.desktop", "share/icons/hicolor/48x48/apps/olvane.png",
          "share/icons/hicolor/256x256/apps/olvane.png"})
        EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
    for (const int size : {32, 48, 64, 128, 256})
    {
        const fs::path icon = prefix_ / "share/icons/hicolor" /
                              (std::to_string(size) + "x" + std::to_string(size)) / "apps/olvane.png";
        Platform::ArgbImage image;
        ASSERT_TRUE(Platform::LoadArgbImage(Platform::FromOsPath(icon.string()), 0, image))
            << icon << Platform::LastImageError();
        EXPECT_EQ(image.width, uint32_t(size)) << icon;
        EXPECT_EQ(image.height, uint32_t(size)) << icon;
        EXPECT_TRUE(image.sourceHasAlpha) << icon << ": an icon's corners are clear";
        EXPECT_EQ(image.At(0, 0) >> 24, 0u) << icon << ": a corner is not clear";
        EXPECT_EQ(image.At(uint32_t(size) / 2, uint32_t(size) / 2) >> 24, 0xFFu)
            << icon << ": its middle is clear";
    }
    EXPECT_FALSE(fs::exists(prefix_ / "bin/Log")) << "installing ran nothing";
}

TEST_F(InstalledGame, PlaysFromAnotherFolderAndWritesOnlyToTheUsersStateFolder)
{
    const auto before = Listing(prefix_);
    const fs::path out = scratch_.Root() / "out";
    fs::create_directories(out);
    std::ofstream(out / "script.replay") << "wait 300\nstate\nscreenshot opening.png\nfault null\nwait 2\n";

    const Outcome replay =
        Run("", "olvane-replay", "--out " + Quoted(out) + " " + Quoted(out / "script.replay"));
    ASSERT_EQ(replay.status, 0) << replay.output;
    EXPECT_NE(replay.output.find("frame=300 mode=0"), std::string::npos) << replay.output;
    Platform::ArgbImage shot;
    ASSERT_TRUE(Platform::LoadArgbImage((out / "opening.png").string(), 0, shot))
        << Platform::LastImageError();
    EXPECT_EQ(shot.width, 1024u);
    EXPECT_GT(DrawnPixels(shot), 1000u)
        << "the opening's story is not drawn: the font or the tables were not found";

    const Outcome olvane = Run("TARN_HEADLESS=1 OLVANE_CLOSE_AFTER_FRAMES=30", "olvane", "");
    EXPECT_EQ(olvane.status, 0) << olvane.output;
    const Outcome check = Run("", "tarn-check", "");
    EXPECT_EQ(check.status, 0) << check.output;

    EXPECT_EQ(FilesNamed(state_, ".dmp"), 1) << "the fault's crash report is not in the user's state folder";
    const std::string logs = TextsUnder(state_);
    EXPECT_NE(logs.find("Main::Constructer Start Olvane Success"), std::string::npos) << logs;
    EXPECT_NE(logs.find("Main::Destructer Olvane"), std::string::npos) << logs;
    EXPECT_EQ(Changes(before, Listing(prefix_)), "") << "a program wrote into the install";
    EXPECT_TRUE(fs::is_empty(caller_)) << "a program wrote into its caller's folder";
}

TEST(MenuEntry, PassesTheDesktopEntryCheck)
{
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
    E2E::Scratch scratch("menu-entry");
    const Outcome check = ShellIn(
        scratch.Root(), "desktop-file-validate " + Quoted(TARN_SOURCE_DIR "/content/desktop/olvane.desktop"),
        scratch.Root());
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "") << "desktop-file-validate warns";
}

} // namespace
