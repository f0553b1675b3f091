// Sprites without a device: loading layers and their textures, the rectangle, frame stepping
// and which frame a draw takes.
#include "view/Sprite2D.h"

#include "support/LogCapture.h"
#include "test_sprite_files.h"
#include "view/Direct2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

using TarnView::Sprite2D;

// The text has three records, for layers 0, 1 and 3, so layer 2 is a gap. The first record has
// fractional edges (1.9 and 160.5), its Frame numbers are out of order, and its second FrameInfo
// names just Left and CutLeft. The tests below lean on each of these oddities, so an edit here
// changes their expected numbers.
const char* const THREE_LAYERS =
    "<Sprite>\n"
    "<SpriteInfo Layer=\"0\" TextureName=\"Frame.png\">\n"
    "<FrameInfo Frame=\"9\" Left=\"1.9\" Top=\"2\" Right=\"120\" Bottom=\"160.5\"/>\n"
    "<FrameInfo Frame=\"3\" Left=\"0\" CutLeft=\"120\"/>\n"
    "</SpriteInfo>\n"
    "<SpriteInfo Layer=\"1\" TextureName=\"Glow.png\">\n"
    "<FrameInfo Right=\"10\" Bottom=\"10\"/>\n"
    "</SpriteInfo>\n"
    "<SpriteInfo Layer=\"3\" TextureName=\"\"><FrameInfo/></SpriteInfo>\n"
    "</Sprite>\n";

// Members are destroyed in reverse order, so sprite_ goes before the renderer_ whose pointer it
// was given, and the folder is removed last.
class SpriteLoading : public ::testing::Test
{
protected:
    // The name is the same on each call, so a second Write replaces the file that an earlier Load
    // read, and the path returned is the same.
    std::string Write(const std::string& text) { return folder_.Write("Card.spr", text); }

    // The file names the texture manager was asked for, in order (it cannot load without a device).
    std::vector<std::string> AskedTextures() const
    {
        std::vector<std::string> names;
        const std::string prefix = "TarnView::TextureManager::Load [";
        for (const TarnTest::LogLine& line : log_.Lines())
        {
            // Searching backwards from position 0 can match only at the start, so this is a
            // starts-with test that doesn't scan the whole line.
            if (line.message.rfind(prefix, 0) == 0)
            {
                // The name runs from the end of the prefix to the first "]". The prefix has 32
                // characters, so with the "]" at 37 the name is the 5 characters between. A folder
                // path that itself held a "]" would be cut short there.
                names.push_back(line.message.substr(prefix.size(), line.message.find(']') - prefix.size()));
            }
        }
        return names;
    }

    SpriteTest::Folder folder_{"sprite"};
    TarnView::Direct2D renderer_;
    TarnTest::LogCapture log_;
    Sprite2D sprite_;
};

TEST_F(SpriteLoading, LayersTakeTheirTexturesByNumberFromTheFileFolder)
{
    ASSERT_TRUE(sprite_.Load(Write(THREE_LAYERS), &renderer_));
    // Two names for three records: layer 3 has an empty TextureName and asks for no texture. Names
    // are resolved against the folder of the .spr file, not the current directory.
    EXPECT_EQ(AskedTextures(),
              (std::vector<std::string>{folder_.Path("Frame.png"), folder_.Path("Glow.png")}));
    // The count is the highest layer number plus one, 3 + 1, so the list covers the gap at 2 as
    // well.
    EXPECT_EQ(sprite_.GetLayerCount(), 4u);
    EXPECT_EQ(sprite_.GetFrameCount(0), 2u);
    EXPECT_EQ(sprite_.GetFrameCount(2), 0u) << "a gap in the layer numbers is an empty layer";
}

TEST_F(SpriteLoading, TheOverrideServesLayerZeroAndShiftsTheFilesTextures)
{
    // The third argument is a bare file name. The load line shows it joined to the folder of the
    // .spr file, as the names inside the file are, and asked for before them.
    ASSERT_TRUE(sprite_.Load(Write(THREE_LAYERS), &renderer_, "Card07.png"));
    // Layer 3's empty TextureName keeps Glow.png, which is fourth in the list after the override.
    EXPECT_EQ(AskedTextures(),
              (std::vector<std::string>{folder_.Path("Card07.png"), folder_.Path("Frame.png"),
                                        folder_.Path("Glow.png")}));
}

TEST_F(SpriteLoading, ALayerWithoutATextureNameDrawsWithTheNullTextureAndSaysSoOnce)
{
    ASSERT_TRUE(sprite_.Load(Write(THREE_LAYERS), &renderer_));
    // This is the whole message, path included, so the count of one shows that a single load
    // reports the nameless layer once.
    const std::string line = "TarnView::Sprite2D::Load [" + folder_.Path("Card.spr") +
                             "] Layer [3] has no texture name. this is NullTexture.";
    EXPECT_EQ(log_.Count(line), 1u);
    ASSERT_NE(sprite_.GetPolygon(3), nullptr);
    EXPECT_EQ(sprite_.GetPolygon(3)->GetTexture(), renderer_.GetTextureManager()->GetNullTexture());
    EXPECT_EQ(sprite_.GetPolygon(3)->GetWidth(), 128);
}

// A FrameInfo that leaves out an edge takes it from the record before: the second one gives Left 0
// and inherits Top 2, Right 120 and Bottom 160.5, which is cut to 160.
TEST_F(SpriteLoading, FramesAreTheRecordsInDocumentOrder)
{
    ASSERT_TRUE(sprite_.Load(Write(THREE_LAYERS), &renderer_));
    const TarnView::Frame2D second = sprite_.GetFrame(0, 1);
    EXPECT_EQ(second.GetCut().left, 120.0f) << "frame 1 is the second record, whatever its Frame number";
    EXPECT_EQ(second.GetDestination(), (TarnView::Quad{0, 2, 120, 160}));
    EXPECT_EQ(second.GetDestinationCopy(), second.GetDestination());
    EXPECT_EQ(second.GetColor().a, 0.0f) << "a record without colour is transparent";
}

// The failed load must not clear the sprite first. The four layers of the earlier load have to
// survive it.
TEST_F(SpriteLoading, AFileThatCannotBeReadLeavesTheSpriteAsItWas)
{
    ASSERT_TRUE(sprite_.Load(Write(THREE_LAYERS), &renderer_));
    EXPECT_FALSE(sprite_.Load(folder_.Path("missing.spr"), &renderer_));
    EXPECT_EQ(sprite_.GetLayerCount(), 4u);
}

// A refused record is skipped and logged while the load goes on and succeeds. Layer 1 is kept,
// which makes two layers with the empty layer 0. The list is as long as the highest number plus
// one, so accepting 2000000000 would ask for a list of that size.
TEST_F(SpriteLoading, LayerNumbersOutsideTheLayerListAreRefused)
{
    const std::string path = Write("<Sprite><SpriteInfo Layer=\"-1\"><FrameInfo/></SpriteInfo>"
                                   "<SpriteInfo Layer=\"2000000000\"><FrameInfo/></SpriteInfo>"
                                   "<SpriteInfo Layer=\"1\"><FrameInfo/></SpriteInfo></Sprite>");
    ASSERT_TRUE(sprite_.Load(path, &renderer_));
    EXPECT_EQ(sprite_.GetLayerCount(), 2u);
    EXPECT_EQ(log_.Count("] Layer [-1] out of range 0 to 1023."), 1u);
    EXPECT_EQ(log_.Count("] Layer [2000000000] out of range 0 to 1023."), 1u);
}

TEST_F(SpriteLoading, AFileMarkedChangedIsReadAgainOnTheNextDrawAndABrokenEditKeepsTheSprite)
{
    const std::string path = Write(THREE_LAYERS);
    ASSERT_TRUE(sprite_.Load(path, &renderer_));
    // This sprite comes from a file that is never marked. Its count would fall to 1 in the second
    // step if a mark on Card.spr made it read that file.
    Sprite2D other;
    ASSERT_TRUE(other.Load(folder_.Write("Other.spr", THREE_LAYERS), &renderer_));
    struct Step
    {
        const char* what;
        const char* written; // null: the file stays
        bool marked;
        size_t layers; // of the sprite after the next draw
    };
    // The steps build on each other, so their order matters. The one-layer file of the first step
    // is what the second step reads, and the third shows that the draw used the mark up: <Sprite/>
    // lies on disk, yet the single layer stays.
    const Step steps[] = {
        {"saved but not marked yet", "<Sprite><SpriteInfo><FrameInfo/></SpriteInfo></Sprite>", false, 4},
        {"marked", nullptr, true, 1},
        {"drawn again without a new mark", "<Sprite/>", false, 1},
        {"broken and marked", "<Sprite><SpriteInfo>", true, 1},
        {"mended and marked", THREE_LAYERS, true, 4},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (step.written)
            Write(step.written);
        if (step.marked)
            TarnView::FileChanges::Mark(path);
        // The draw is what looks for a mark and reads the file again, so the layer count can be
        // checked only after it.
        sprite_.DrawFrame(0, 0, 0, 255, 0, 0);
        EXPECT_EQ(sprite_.GetLayerCount(), step.layers);
        other.DrawFrame(0, 0, 0, 255, 0, 0);
        EXPECT_EQ(other.GetLayerCount(), 4u) << "a sprite of another file stays as it is";
    }
}

TEST_F(SpriteLoading, AFileThatFailedItsFirstLoadIsReadWhenMarkedChanged)
{
    // The null entry stands for a file that is not there at the first load. The other one exists
    // but does not parse.
    for (const char* first : std::initializer_list<const char*>{"<Sprite><SpriteInfo>", nullptr})
    {
        SCOPED_TRACE(first ? "broken at first" : "missing at first");
        const std::string path = folder_.Path("Late.spr");
        // The first pass leaves a good Late.spr behind, which would make the "missing" load of the
        // second pass succeed.
        std::filesystem::remove(folder_.Root() / "Late.spr");
        if (first)
        {
            folder_.Write("Late.spr", first);
        }
        Sprite2D late;
        // The failed load must still remember the path and the renderer, since the draw below is
        // given neither and yet loads the file.
        EXPECT_FALSE(late.Load(path, &renderer_));
        folder_.Write("Late.spr", THREE_LAYERS);
        TarnView::FileChanges::Mark(path);
        late.DrawFrame(0, 0, 0, 255, 0, 0);
        EXPECT_EQ(late.GetLayerCount(), 4u);
    }
}

// The edges are cut to whole numbers, not rounded: 1.9 becomes 1 and 160.5 becomes 160.
TEST_F(SpriteLoading, TheRectangleIsTheFirstFrameOfLayerZero)
{
    ASSERT_TRUE(sprite_.Load(Write(THREE_LAYERS), &renderer_));
    EXPECT_EQ(sprite_.GetRect(), (TarnView::Rect{1, 2, 120, 160}));
}

TEST_F(SpriteLoading, ARectangleWithoutFramesIsEmptyWithAnErrorLine)
{
    // Only layer 1 is in the file, so layer 0 exists as a gap without frames. That is a different
    // case from the sprite with no layers further down.
    ASSERT_TRUE(sprite_.Load(Write("<Sprite><SpriteInfo Layer=\"1\"><FrameInfo/></SpriteInfo></Sprite>"),
                             &renderer_));
    // Lines written by the load are dropped so that the size check counts what GetRect alone
    // writes.
    log_.Clear();
    EXPECT_EQ(sprite_.GetRect(), TarnView::Rect{});
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_EQ(log_.Lines()[0].message, "TarnView::Sprite2D::GetRect Size [0] Frame2D [0]");
    EXPECT_EQ(Sprite2D().GetRect(), TarnView::Rect{}) << "nor with no layer at all";
}

// With 2 ticks the third call moves on. Calls 2, 5 and 8 step to frames 1, 2 and 0, and call 8
// returns true because it wraps. The list begins with just two zeros because the frame is read
// after each call, so the showing before call 0 is not in it.
TEST_F(SpriteLoading, NextFrameShowsEachFrameForTicksPlusOneCalls)
{
    ASSERT_TRUE(sprite_.Load(
        Write("<Sprite><SpriteInfo><FrameInfo/><FrameInfo/><FrameInfo/></SpriteInfo></Sprite>"), &renderer_));
    std::vector<int> shown;
    std::vector<int> wrapped;
    for (int call = 0; call < 12; ++call)
    {
        if (sprite_.NextFrame(0, 2))
        {
            wrapped.push_back(call);
        }
        shown.push_back(sprite_.GetCurrentFrame(0));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1}));
    EXPECT_EQ(wrapped, std::vector<int>{8});
    EXPECT_FALSE(sprite_.NextFrame(5, 2)) << "a layer that does not exist never wraps";
}

TEST_F(SpriteLoading, DrawingAFrameBeyondTheLayerDrawsFrameZero)
{
    ASSERT_TRUE(sprite_.Load(
        Write("<Sprite><SpriteInfo>"
              "<FrameInfo Left=\"0\" Right=\"8\" Bottom=\"8\" R=\"10\" G=\"20\" B=\"30\" A=\"40\"/>"
              "<FrameInfo Left=\"50\" R=\"255\" G=\"255\" B=\"255\" A=\"255\"/>"
              "</SpriteInfo></Sprite>"),
        &renderer_));
    // The reference is taken once and read after each draw, since a draw rewrites the vertices of
    // the layer's own polygon.
    const TarnView::Polygon2D& polygon = *sprite_.GetPolygon(0);
    sprite_.DrawFrame(0, 1, 0, 255, 100, 200);
    // The corner is position plus Left minus half a pixel: 100 + 50 - 0.5. The second record gives
    // no Top, so y is 200 - 0.5.
    EXPECT_EQ(polygon.GetVertex(0).x, 149.5f);
    EXPECT_EQ(polygon.GetVertex(0).y, 199.5f);
    // The layer has two frames, so index 7 falls back to frame 0 with Left 0, and x becomes 99.5.
    sprite_.DrawFrame(0, 7, 0, 255, 100, 200);
    EXPECT_EQ(polygon.GetVertex(0).x, 99.5f);
    EXPECT_EQ(polygon.GetVertex(2).y, 207.5f) << "the frame's right and bottom are its size";
    // The colour is packed as alpha, red, green, blue: 40, 10, 20, 30 are 28, 0A, 14, 1E in
    // hexadecimal.
    EXPECT_EQ(polygon.GetVertex(0).color, 0x280A141Eu);
}

TEST_F(SpriteLoading, AClosedGateSetsTheColourButDrawsNothing)
{
    ASSERT_TRUE(
        sprite_.Load(Write("<Sprite><SpriteInfo><FrameInfo Left=\"50\" Right=\"8\" Bottom=\"8\" A=\"255\"/>"
                           "</SpriteInfo></Sprite>"),
                     &renderer_));
    const TarnView::Polygon2D& polygon = *sprite_.GetPolygon(0);
    // The fourth argument is 0 here and 255 in the other draws. With it at 0 the vertices are not
    // placed; a drawn frame would have put x at 49.5.
    sprite_.DrawFrame(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(polygon.GetVertex(0).x, 0.0f) << "still the reset quad";
    // The colour is set even so: the record gives alpha 255 and no red, green or blue, hence
    // opaque black.
    EXPECT_EQ(polygon.GetVertex(0).color, 0xFF000000u);
}

} // namespace
