// The tile painter's map texture on the headless renderer: the same pixels as drawing every cell,
// at any scroll, a new tile picture seen at once, and a see-through tile drawn cell by cell.
#include "it_render_support.h"
#include "platform/render/ImageFile.h"
#include "view/Sprite2D.h"
#include "view/TextureManager.h"
#include "view/TilePainterScroll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace RenderTest;

namespace
{

std::string AnsiPath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// 64 x 32: the tile (frame 2 of layer 6) is the right half, every texel of it a different colour.
Platform::ArgbImage TileSheet(uint32_t seed)
{
    Platform::ArgbImage sheet;
    sheet.width = 64;
    sheet.height = 32;
    for (uint32_t y = 0; y < sheet.height; ++y)
        for (uint32_t x = 0; x < sheet.width; ++x)
            sheet.pixels.push_back(0xFF000000u | ((x * 7 + seed) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 |
                                   seed);
    return sheet;
}

std::string SpriteText()
{
    std::string text = "<Sprite>\n";
    for (int layer = 0; layer <= 6; ++layer)
    {
        text += "<SpriteInfo Layer=\"" + std::to_string(layer) + "\" TextureName=\"Sheet.png\">";
        for (int frame = 0; frame < 3; ++frame)
            text += "<FrameInfo CutLeft=\"32\" CutRight=\"64\" CutBottom=\"32\" Right=\"32\" Bottom=\"32\" "
                    "R=\"255\" G=\"255\" B=\"255\" A=\"255\"/>";
        text += "</SpriteInfo>\n";
    }
    return text + "</Sprite>\n";
}

class TileMap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless_.initialised);
        SaveSheet(TileSheet(3));
        std::ofstream(folder_.File("Tile.spr")) << SpriteText();
        ASSERT_TRUE(sprite_.Load(AnsiPath(folder_.File("Tile.spr")), &headless_.renderer));
        painter_.SetSprite(&sprite_);
        headless_.AddProbeMode().onDraw = [this]
        {
            if (under_)
                under_();
            painter_.Paint();
        };
    }

    void SaveSheet(const Platform::ArgbImage& sheet)
    {
        ASSERT_TRUE(Platform::SavePng(AnsiPath(folder_.File("Sheet.png")), sheet));
    }

    // One frame with the map texture on or off: its pixels and its draw calls.
    std::vector<uint32_t> Frame(bool caching, uint32_t* drawCalls = nullptr)
    {
        headless_.renderer.SetDrawCaching(caching);
        headless_.RunFrame();
        if (drawCalls)
            *drawCalls = headless_.renderer.GetDevice()->LastFrameDrawCalls();
        return headless_.LastFrame().pixels;
    }

    HeadlessRenderer headless_;
    TempFolder folder_{"tile-map"};
    TarnView::Sprite2D sprite_;
    int32_t scrollX_ = 0;
    int32_t scrollY_ = 0;
    TarnView::TilePainterScroll painter_{
        TarnView::Rect{0, 0, HeadlessRenderer::WIDTH, HeadlessRenderer::HEIGHT}, &scrollX_, &scrollY_};
    std::function<void()> under_;
};

TEST_F(TileMap, EveryScrollShowsThePixelsOfTheCellsDrawnOneByOne)
{
    struct Scroll
    {
        int32_t x;
        int32_t y;
    };
    // The start, odd offsets, the far end of the 40 x 40 grid, past it, and before its start.
    for (const Scroll scroll : {Scroll{0, 0}, Scroll{5, 7}, Scroll{37, 100}, Scroll{1280 - 320, 1280 - 240},
                                Scroll{1200, 1250}, Scroll{-10, -3}})
    {
        SCOPED_TRACE(std::to_string(scroll.x) + "," + std::to_string(scroll.y));
        scrollX_ = scroll.x;
        scrollY_ = scroll.y;
        uint32_t plainCalls = 0;
        uint32_t mapCalls = 0;
        const std::vector<uint32_t> plain = Frame(false, &plainCalls);
        const std::vector<uint32_t> map = Frame(true, &mapCalls);
        const std::vector<uint32_t> again = Frame(true, &mapCalls);
        EXPECT_TRUE(map == plain);
        EXPECT_TRUE(again == plain);
        EXPECT_EQ(mapCalls, 1u) << "the kept map is one copy";
        EXPECT_GT(plainCalls, 1u);
    }
}

TEST_F(TileMap, AReloadedTilePictureIsShownOnTheNextFrame)
{
    scrollX_ = 13;
    const std::vector<uint32_t> before = Frame(true);
    SaveSheet(TileSheet(200));
    ASSERT_TRUE(headless_.renderer.GetTextureManager()->Reload(AnsiPath(folder_.File("Sheet.png"))));
    const std::vector<uint32_t> after = Frame(true);
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(after == Frame(false));
}

TEST_F(TileMap, ASeeThroughTileIsDrawnCellByCellOverWhatLiesUnderIt)
{
    Platform::ArgbImage sheet = TileSheet(3);
    sheet.pixels[5 * 64 + 40] = 0x00000000; // one transparent texel in the tile
    SaveSheet(sheet);
    ASSERT_TRUE(headless_.renderer.GetTextureManager()->Reload(AnsiPath(folder_.File("Sheet.png"))));
    under_ = [&] { headless_.renderer.GetDevice()->Clear(Platform::CLEAR_TARGET, RED, 1.0f, 0); };
    uint32_t calls = 0;
    const std::vector<uint32_t> map = Frame(true, &calls);
    EXPECT_TRUE(map == Frame(false));
    EXPECT_EQ(map[5 * HeadlessRenderer::WIDTH + 8], RED) << "the red under the transparent texel shows";
    EXPECT_GT(calls, 1u);
}

} // namespace
