// The texture manager on a headless renderer: one record per name, exact names, the null texture
// with its line per request, blank textures, unloading, and reloading after a new device.
#include "it_render_support.h"

#include "support/Host.h"
#include "support/LogCapture.h"
#include "view/TextureManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace RenderTest;
using TarnView::TextureInfo;

namespace
{

// Exercises the renderer's texture manager through the record pointers it hands out, since callers
// keep those pointers while the texture behind them comes and goes. Tests copy an image into a
// temporary folder, load it by path, then delete, damage or replace the file to see which calls
// read the disk again. Load, Unload, Reload and ReleaseAll are checked for both what they return
// and what they leave in a record obtained earlier. The last test loses the device and checks that
// the records survive with new textures.
class TextureManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(headless.initialised); }

    // The fixture image copied into a temporary folder, so that a test can take it away again.
    std::string CopyOfKeyed(const std::string& name)
    {
        const std::string path = folder.File(name);
        // Without an overwrite option copy_file throws if the target exists, so a test can use
        // each name once.
        std::filesystem::copy_file(DataPath("keyed.png"), path);
        return path;
    }

    // `textures` refers into `headless`, which therefore has to be declared, and so constructed,
    // before it.
    HeadlessRenderer headless;
    TarnView::TextureManager& textures = *headless.renderer.GetTextureManager();
    TempFolder folder{"texture-manager"};
};

} // namespace

TEST_F(TextureManagerTest, SameNameGivesTheSameRecordAndReadsTheFileOnce)
{
    const std::string path = CopyOfKeyed("once.png");
    TextureInfo* first = textures.Load(path);
    // Load gives the null record for a file it cannot load, not a null pointer, so success is
    // judged by the texture.
    ASSERT_TRUE(first->texture);
    EXPECT_EQ(first->width, 4);
    EXPECT_EQ(first->height, 2);
    EXPECT_EQ(first->colorKey, 0xFFFF00FFu);
    // With the file gone, a second read would have to fail; getting the same record with its
    // texture shows that the name was looked up first.
    std::filesystem::remove(path);
    TextureInfo* second = textures.Load(path);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->texture) << "the file was not needed a second time";
    EXPECT_EQ(textures.Find(path), first);
}

TEST_F(TextureManagerTest, NamesAreComparedExactly)
{
    // The same file under two names: every separator of the path in the other kind, which the
    // layer takes for one on every host.
    const std::string path = CopyOfKeyed("exact.png");
    std::string otherSeparators = path;
    // Swaps each separator for the other kind, so "a/b\c" becomes "a\b/c" and the name differs
    // while the file does not.
    for (char& c : otherSeparators)
        c = c == '/' ? '\\' : c == '\\' ? '/' : c;
    TextureInfo* asCopied = textures.Load(path);
    TextureInfo* asSwapped = textures.Load(otherSeparators);
    ASSERT_TRUE(asCopied->texture);
    ASSERT_TRUE(asSwapped->texture);
    EXPECT_NE(asCopied, asSwapped) << "two names, two records, the file loaded twice";

    // Another case is another name; whether it names the file is the host's: Windows finds it.
    TextureInfo* upper = textures.Load(folder.File("EXACT.png"));
    if (TestHost::IsWindows())
    {
        EXPECT_TRUE(upper->texture);
        EXPECT_NE(upper, asCopied);
        // Three spellings make three records here. On a case-sensitive host the failed third one
        // adds none, which leaves two.
        EXPECT_EQ(textures.FileCount(), 3u);
    }
    else
    {
        EXPECT_EQ(upper, textures.GetNullTexture()) << "file names are case-sensitive";
        EXPECT_EQ(textures.FileCount(), 2u);
    }
}

TEST_F(TextureManagerTest, MissingFileGivesTheNullTextureAndOneLinePerRequest)
{
    TarnTest::LogCapture log;
    const std::string missing = folder.File("missing.png");
    TextureInfo* first = textures.Load(missing);
    // Failures are not remembered, so this request searches again and logs its own line.
    TextureInfo* second = textures.Load(missing);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, textures.GetNullTexture());
    EXPECT_FALSE(first->texture);
    // The null record has a size although it has no texture yet, so a width above zero does not
    // mean that there is a picture.
    EXPECT_EQ(first->width, 128);
    EXPECT_EQ(first->height, 128);
    EXPECT_EQ(textures.Find(missing), nullptr) << "a failed name is not recorded";

    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, Tarn::LOG_INFO);
    EXPECT_EQ(lines[0].category, "INFO");
    EXPECT_EQ(lines[0].message,
              "TarnView::TextureManager::Load [" + missing + "] Not Find. Return NullTexture");
}

// An image that is there but damaged is not "not found": a second line says it could not be
// decoded and why. Each request tries the file again, as for a missing one.
TEST_F(TextureManagerTest, AFileThatCannotBeDecodedSaysSoAfterTheNotFindLine)
{
    std::ifstream in(DataPath("keyed.png"), std::ios::binary);
    const std::string png(std::istreambuf_iterator<char>(in), {});
    // One file begins as a real PNG and breaks off halfway, the other has no image header at all;
    // both must take the same path.
    for (const std::string& bytes : {png.substr(0, png.size() / 2), std::string("not an image at all")})
    {
        // The same name serves both rounds. That works because a failed name is not recorded, so
        // the second round reads the new bytes.
        const std::string path = folder.File("damaged.png");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        TarnTest::LogCapture log;
        EXPECT_EQ(textures.Load(path), textures.GetNullTexture());
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 2u) << bytes.size() << " bytes";
        EXPECT_EQ(lines[0].message,
                  "TarnView::TextureManager::Load [" + path + "] Not Find. Return NullTexture");
        EXPECT_EQ(lines[0].level, Tarn::LOG_INFO);
        const std::string decode =
            "TarnView::TextureManager::Load [" + path + "] exists but could not be decoded: ";
        // Searching backwards from position 0 matches just at the start, so this is a prefix test.
        // The reason behind the prefix is left open apart from having to be non-empty.
        EXPECT_EQ(lines[1].message.rfind(decode, 0), 0u) << lines[1].message;
        EXPECT_GT(lines[1].message.size(), decode.size()) << "the decoder's reason follows";
        EXPECT_EQ(lines[1].level, Tarn::LOG_ERROR);
        EXPECT_EQ(lines[1].category, "ERROR");
    }
}

TEST_F(TextureManagerTest, UnloadKeepsTheRecordWithoutTexture)
{
    const std::string path = CopyOfKeyed("unload.png");
    TextureInfo* record = textures.Load(path);
    ASSERT_TRUE(textures.Unload(path));
    EXPECT_FALSE(record->texture);
    // Load finds the record by its name and returns it as it is, so code that unloads a texture
    // cannot get the picture back this way.
    EXPECT_EQ(textures.Load(path), record);
    EXPECT_FALSE(record->texture) << "a released record is not loaded again by Load";
    EXPECT_FALSE(textures.Unload(folder.File("never.png")));
}

TEST_F(TextureManagerTest, ReloadPutsTheNewPictureIntoTheSameRecordOrKeepsTheRunningOne)
{
    const std::string path = CopyOfKeyed("reload.png");
    TextureInfo* record = textures.Load(path);
    ASSERT_TRUE(record->texture);
    ASSERT_EQ(record->width, 4);

    // The new content is a JPEG under a .png name, so the reload must go by the content and not by
    // the extension.
    std::filesystem::copy_file(DataPath("blue.jpg"), path, std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(textures.Reload(path));
    EXPECT_EQ(textures.Load(path), record);
    EXPECT_TRUE(record->texture);
    EXPECT_EQ(record->width, 16) << "the size of the picture saved over it";

    // Kept just to compare identity: after the failed reload the record must hold this very
    // texture, not an equal copy.
    const Platform::Texture* running = record->texture.get();
    // The start looks like a PNG but no image follows, as when a reload comes in the middle of a
    // save.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "\x89PNG half-written";
    EXPECT_FALSE(textures.Reload(path));
    EXPECT_EQ(record->texture.get(), running) << "a broken save keeps the running picture";
    EXPECT_EQ(record->width, 16);

    EXPECT_FALSE(textures.Reload(folder.File("never.png")));
    EXPECT_EQ(textures.Find(folder.File("never.png")), nullptr) << "a reload never adds a record";
}

TEST_F(TextureManagerTest, BlankTexturesAreRecordedWithTheirSize)
{
    TextureInfo* blank = textures.CreateBlank(20, 10);
    ASSERT_NE(blank, nullptr);
    ASSERT_TRUE(blank->texture);
    EXPECT_EQ(blank->width, 20);
    EXPECT_EQ(blank->texture->Height(), 10u);
    // The far corner, at width - 1 and height - 1, checks that the last texel exists and starts
    // out transparent.
    EXPECT_EQ(blank->texture->TexelAt(19, 9), 0u);
    const size_t created = textures.CreatedCount();
    // A zero or negative side gives a null pointer, unlike a failed Load, so callers of
    // CreateBlank have to check for null.
    EXPECT_EQ(textures.CreateBlank(0, 10), nullptr);
    EXPECT_EQ(textures.CreateBlank(10, -1), nullptr);
    EXPECT_EQ(textures.CreatedCount(), created) << "nothing recorded for a texture not made";
}

TEST_F(TextureManagerTest, ReleaseAllKeepsTheRecords)
{
    TextureInfo* file = textures.Load(CopyOfKeyed("release.png"));
    TextureInfo* blank = textures.CreateBlank(8, 8);
    textures.ReleaseAll();
    // The pointers stay valid after ReleaseAll and the sizes remain; just the textures are gone.
    EXPECT_FALSE(file->texture);
    EXPECT_FALSE(blank->texture);
    EXPECT_EQ(blank->width, 8);
}

TEST_F(TextureManagerTest, ReloadAllAfterANewDeviceGivesEveryRecordAFreshTexture)
{
    TextureInfo* file = textures.Load(CopyOfKeyed("reload.png"));
    TextureInfo* blank = textures.CreateBlank(6, 3);
    // Taken before the loss because the null record is replaced along with the device.
    TextureInfo* oldNull = textures.GetNullTexture();
    headless.RunFrame();
    headless.renderer.GetDevice()->SimulateLoss(false);
    // The loss takes two frames to handle: this one is skipped, and the next tries the reset that
    // fails and leads to the new device.
    headless.RunFrame();
    headless.RunFrame(); // the reset fails: RecreateDevice and ReloadAll

    ASSERT_TRUE(file->texture);
    EXPECT_NE(file->texture->Native(), nullptr);
    EXPECT_EQ(file->texture->TexelAt(0, 0), 0u) << "loaded again with the colour key";
    // The neighbouring texel keeps its colour, so the key clears matching texels and not the whole
    // picture.
    EXPECT_EQ(file->texture->TexelAt(1, 0), RED);
    EXPECT_EQ(file->width, 4);
    ASSERT_TRUE(blank->texture);
    EXPECT_EQ(blank->texture->Width(), 6u);
    EXPECT_EQ(blank->texture->Height(), 3u);
    ASSERT_TRUE(oldNull->texture) << "the former null record got a blank texture of its size";
    EXPECT_EQ(oldNull->texture->Width(), 128u);
    TextureInfo* newNull = textures.GetNullTexture();
    // A pointer to the null record kept from before the new device no longer equals
    // GetNullTexture, so comparisons have to fetch it again.
    EXPECT_NE(newNull, oldNull);
    ASSERT_TRUE(newNull->texture);
    EXPECT_EQ(newNull->width, 128);
}
