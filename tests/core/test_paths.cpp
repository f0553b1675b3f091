// Path pieces: splitting, folder, name and extension, and the executable's own path.
#include "core/Paths.h"
#include "support/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

// A text with n separators gives n + 1 pieces: the two in "\a\" give "", "a" and "". Even an empty
// text gives one empty piece.
TEST(Paths, SplitByCharKeepsEmptyPieces)
{
    const std::vector<std::pair<const char*, Strings>> cases = {
        {"", {""}}, {"a", {"a"}}, {"a\\b", {"a", "b"}}, {"\\a\\", {"", "a", ""}}, {"a\\\\b", {"a", "", "b"}},
    };
    for (const auto& [text, pieces] : cases)
        EXPECT_EQ(Tarn::SplitByChar(text, '\\'), pieces) << text;
}

// The second argument is a set of separators, and the cut is after the last one found, so "a/b\c"
// splits at the backslash. The folder keeps its separator, so folder plus file name gives the path
// back.
TEST(Paths, FolderAndFileName)
{
    EXPECT_EQ(Tarn::FolderOf("D:\\a\\b.txt", "\\"), "D:\\a\\");
    EXPECT_EQ(Tarn::FolderOf("a/b\\c", "\\/"), "a/b\\");
    EXPECT_EQ(Tarn::FolderOf("b.txt", "\\"), "");
    EXPECT_EQ(Tarn::FileNameOf("D:\\a\\b.txt", "\\"), "b.txt");
    EXPECT_EQ(Tarn::FileNameOf("b.txt", "\\"), "b.txt");
    EXPECT_EQ(Tarn::FileNameOf("D:\\a\\", "\\"), "");
}

TEST(Paths, ExtensionIsAfterTheLastDot)
{
    EXPECT_EQ(Tarn::ExtensionOf("archive.tar.gz"), "gz");
    // Without a dot the whole name comes back, not an empty text.
    EXPECT_EQ(Tarn::ExtensionOf("noext"), "noext");
    EXPECT_EQ(Tarn::ExtensionOf("trailing."), "");
}

// Only the last extension goes, and a path that ends in a separator has no name left.
TEST(Paths, StripFolderAndExtension)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"D:\\a.b\\c.txt", "c"}, {"Game.exe", "Game"}, {"olvane", "olvane"},
        {"x.tar.gz", "x.tar"},   {"D:\\a.b\\c", "c"}, // a dot in a folder name is no extension
        {"D:\\dir\\", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(Tarn::StripFolderAndExtension(path, "\\"), expected) << path;
}

TEST(Paths, ModulePiecesDescribeThisExecutable)
{
    const std::string path = Tarn::ModulePath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(TestHost::IsAbsoluteLayerPath(path)) << path;
    EXPECT_EQ(Tarn::ModuleDirectory().back(), '\\');
    EXPECT_EQ(Tarn::ModuleDirectory() + Tarn::ModuleFileName(), path);
    // Tied to the name this test program is built under.
    EXPECT_EQ(Tarn::ModuleName(), "tests_core_unit");
}

} // namespace
