// Where the game looks for its files: beside its executable in a build, else in the share folder of
// the prefix it was installed into.
#include "game/GameFolder.h"

#include "support/TempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct Layout
{
    const char* what;
    std::vector<const char*> folders; // made under the root; the executable lives in root/bin
    const char* expected;             // relative to the root
    // True when the share folder is the answer. It is false for the executable's folder, also when
    // that is merely the fallback because no tables were found.
    bool installed;
};

// The suite names no generator, so its cases are only numbered; this text tells which layout a
// number stands for.
void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.what;
}

class GameFolderLookup : public ::testing::TestWithParam<Layout>
{
protected:
    void SetUp() override
    {
        root_ = TarnTest::TempPath("game-folder");
        // An interrupted run can leave its folders behind, and a stale XML folder would change
        // which place is found.
        fs::remove_all(root_);
        // Made for each layout, because some, such as the one with an empty list, do not create
        // bin themselves.
        fs::create_directories(root_ / "bin");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_P(GameFolderLookup, IsTheFirstThatHoldsTheGamesTables)
{
    const Layout& layout = GetParam();
    for (const char* folder : layout.folders)
        fs::create_directories(root_ / folder);

    const OV::GameFolder found = OV::FindGameFolder((root_ / "bin").string());

    // Both paths are normalised so that one folder spelt in two ways, such as bin/../share/olvane
    // and share/olvane, compares equal.
    EXPECT_EQ(fs::path(found.path).lexically_normal(), (root_ / layout.expected).lexically_normal())
        << layout.what;
    EXPECT_EQ(found.installed, layout.installed) << layout.what;
}

// XML is what decides: share/olvane with only Map is passed over, and bin is tried first, so it
// wins when both hold XML.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GameFolderLookup,
    ::testing::Values(
        Layout{"a build's runtime folder", {"bin/XML", "bin/Map"}, "bin", false},
        Layout{"an installed game", {"share/olvane/XML", "share/olvane/Map"}, "share/olvane", true},
        Layout{"both: the executable's own files win", {"bin/XML", "share/olvane/XML"}, "bin", false},
        Layout{"a share folder without tables is not the game's", {"share/olvane/Map"}, "bin", false},
        Layout{"another game's share folder", {"share/other/XML"}, "bin", false},
        Layout{"neither: the executable's folder, where the game names what it misses", {}, "bin", false}));

TEST(GameFolderLookupFile, AFileWhereTheTablesFolderShouldBeDoesNotCount)
{
    const fs::path root = TarnTest::TempPath("game-folder-file");
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::create_directories(root / "share" / "olvane");
    {
        // The stream is a temporary that closes at the end of the statement, so the file exists
        // before the lookup runs.
        std::ofstream(root / "bin" / "XML") << "not a folder";
    }
    // This XML is a real folder. A lookup that asked only whether the name exists would stop at
    // bin and report a game that is not installed.
    fs::create_directories(root / "share" / "olvane" / "XML");

    const OV::GameFolder found = OV::FindGameFolder((root / "bin").string());

    EXPECT_TRUE(found.installed) << "a plain file named XML beside the executable holds no tables";
    EXPECT_EQ(fs::path(found.path).lexically_normal(), (root / "share" / "olvane").lexically_normal());
    // This test has no fixture to tidy up after it, and the EXPECT checks above do not return
    // early, so this line is reached even when they fail.
    fs::remove_all(root);
}

} // namespace
