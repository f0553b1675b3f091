// Polygons and sprites drawn by the headless renderer: texel-for-pixel drawing with the colour
// key, the filter states, the null texture, and a screenshot of the game's tiles and cards.
#include "it_render_support.h"
#include "support/LogCapture.h"
#include "test_sprite_files.h"
#include "view/Polygon2D.h"
#include "view/Sprite2D.h"
#include "view/TextureManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace RenderTest;

namespace
{

using TarnView::Quad;

std::string SpriteData(const std::string& name)
{
    return std::string(TARN_TEST_DATA) + "/sprites/" + name;
}

// Reads one sampler state of stage 0 back from the device, so it shows what the last draw left
// set. The value starts at 0xDEAD: a call that writes nothing then fails the comparison instead of
// passing for a filter.
uint32_t Sampler(const HeadlessRenderer& headless, uint32_t type)
{
    uint32_t value = 0xDEAD;
    headless.renderer.GetDevice()->GetSamplerState(0, type, value);
    return value;
}

// Green has to lead both red and blue by more than 20; alpha is ignored. The card's dark frame,
// 0xFF463C42, has red 70, green 60 and blue 66, so it doesn't count as grass.
bool IsGreenest(uint32_t pixel)
{
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return g > r + 20 && g > b + 20;
}

class SpriteRendering : public ::testing::Test
{
protected:
    // A failed assertion here makes googletest skip the test body, so the bodies may use probe_
    // without a null check.
    void SetUp() override
    {
        ASSERT_TRUE(headless_.initialised);
        probe_ = &headless_.AddProbeMode();
    }

    HeadlessRenderer headless_;
    // Borrowed: the mode itself was moved into the renderer by AddProbeMode.
    ProbeMode* probe_ = nullptr;
};

// Halves.png is 64 x 32: red on the left with an 8 x 8 magenta (colour key) corner, blue on the right.
TEST_F(SpriteRendering, TheWholeImageAtItsSizeIsDrawnTexelForPixel)
{
    TarnView::Polygon2D polygon(&headless_.renderer);
    ASSERT_TRUE(polygon.LoadTexture(SpriteData("Halves.png")));
    ASSERT_EQ(polygon.GetWidth(), 64);
    ASSERT_EQ(polygon.GetHeight(), 32);
    probe_->onDraw = [&] { polygon.Draw(Quad{0, 0, 64, 32}, Quad{10, 20, 64, 32}, 0); };
    headless_.RunFrame();

    // The corners run clockwise from the top left, each half a pixel up and left of the target: 10
    // - 0.5 = 9.5 and 10 + 64 - 0.5 = 73.5. The shift puts texel centres on pixel centres; without
    // it the unfiltered draw could pick neighbouring texels.
    const float corners[4][2] = {{9.5f, 19.5f}, {73.5f, 19.5f}, {73.5f, 51.5f}, {9.5f, 51.5f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(polygon.GetVertex(i).x, corners[i][0]);
        EXPECT_EQ(polygon.GetVertex(i).y, corners[i][1]);
    }
    EXPECT_EQ(Sampler(headless_, Platform::SAMP_MAGFILTER), Platform::TEXF_NONE);
    EXPECT_EQ(Sampler(headless_, Platform::SAMP_MINFILTER), Platform::TEXF_NONE);
    // Starts at 1, so a query that writes nothing can't pass for blending switched off.
    uint32_t blending = 1;
    headless_.renderer.GetDevice()->GetRenderState(Platform::RS_ALPHABLENDENABLE, blending);
    EXPECT_EQ(blending, 0u) << "blending is switched off again after the draw";

    const Platform::CapturedFrame& frame = headless_.LastFrame();
    // The image covers x 10 to 73 and y 20 to 51. The keyed corner takes x 10 to 17, so 18 is the
    // first red column, and the halves meet at 10 + 32 = 42. The pixels just outside stay in the
    // white background.
    EXPECT_EQ(frame.At(9, 30), WHITE);
    EXPECT_EQ(frame.At(10, 20), WHITE) << "the colour key is transparent";
    EXPECT_EQ(frame.At(18, 20), RED);
    EXPECT_EQ(frame.At(41, 51), RED);
    EXPECT_EQ(frame.At(42, 20), BLUE);
    EXPECT_EQ(frame.At(73, 51), BLUE);
    EXPECT_EQ(frame.At(74, 51), WHITE);
    EXPECT_EQ(frame.At(73, 52), WHITE);
}

TEST_F(SpriteRendering, AStretchedDrawFiltersLinearly)
{
    TarnView::Polygon2D polygon(&headless_.renderer);
    ASSERT_TRUE(polygon.LoadTexture(SpriteData("Halves.png")));
    probe_->onDraw = [&] { polygon.Draw(Quad{0, 0, 64, 32}, Quad{10, 20, 128, 32}, 0); };
    headless_.RunFrame();
    EXPECT_EQ(Sampler(headless_, Platform::SAMP_MAGFILTER), Platform::TEXF_LINEAR);
    // The unstretched image would end at x 73; at double width it reaches 10 + 128 - 1 = 137.
    EXPECT_EQ(headless_.LastFrame().At(136, 40), BLUE) << "twice as wide";
}

TEST_F(SpriteRendering, AMissingImageDrawsWithTheNullTexture)
{
    TarnTest::LogCapture log;
    TarnView::Polygon2D polygon(&headless_.renderer);
    // A missing file still returns true, so the log line and the texture pointer are what tell the
    // fallback from a real load.
    ASSERT_TRUE(polygon.LoadTexture("nothere.png"));
    EXPECT_EQ(log.Count("TarnView::Polygon2D::LoadTexture [nothere.png] Not Load. this is NullTexture."), 1u);
    EXPECT_EQ(polygon.GetTexture(), headless_.renderer.GetTextureManager()->GetNullTexture());
    EXPECT_EQ(polygon.GetWidth(), 128);
    probe_->onDraw = [&]
    {
        polygon.SetColor(255, 0, 0, 255);
        polygon.Draw(Quad{0, 0, 128, 128}, Quad{0, 0, 16, 16}, 0);
    };
    headless_.RunFrame();
    EXPECT_EQ(headless_.LastFrame().At(8, 8), RED) << "an untextured quad in the frame's colour";
}

// The game's own tile and card sprites, loaded as the game loads them.
TEST_F(SpriteRendering, ScreenshotOfTheGamesTilesAndCards)
{
    // Has to exist before the loads, because the .spr names below are relative to the content
    // folder.
    SpriteTest::CurrentDirectory content(std::string(TARN_TEST_DATA) + "/../../content");
    TarnView::Sprite2D tiles;
    TarnView::Sprite2D card;
    ASSERT_TRUE(tiles.Load(".\\Map\\Tile.spr", &headless_.renderer));
    ASSERT_TRUE(card.Load(".\\Image\\Template.spr", &headless_.renderer, "Card06.png"));
    ASSERT_GE(tiles.GetLayerCount(), 7u);
    ASSERT_GE(tiles.GetFrameCount(6), 3u);
    ASSERT_EQ(card.GetFrameCount(0), 2u);
    EXPECT_EQ(card.GetRect(), (TarnView::Rect{0, 0, 36, 48}));

    probe_->onDraw = [&]
    {
        // 320 / 32 gives ten columns. The eighth row starts at y 224 and is cut off by the bottom
        // edge at 240. The grass goes first, as the later draws have to lie on top of it.
        for (int y = 0; y < HeadlessRenderer::HEIGHT; y += 32)
        {
            for (int x = 0; x < HeadlessRenderer::WIDTH; x += 32)
            {
                tiles.DrawFrame(6, 2, 0, 255, x, y);
            }
        }
        tiles.DrawFrame(7, 0, 0, 255, 0, 192);
        tiles.DrawFrame(5, 0, 0, 255, 288, 0);
        card.DrawFrame(0, 0, 0, 255, 20, 40);
        card.DrawFrame(0, 1, 0, 255, 170, 40);
    };
    headless_.RunFrame();
    TempFolder shots("sprite-shots");
    EXPECT_TRUE(headless_.renderer.SaveScreenshot(shots.File("tiles-and-cards.png")));

    const Platform::CapturedFrame& frame = headless_.LastFrame();
    EXPECT_TRUE(IsGreenest(frame.At(5, 5))) << std::hex << frame.At(5, 5);
    EXPECT_TRUE(IsGreenest(frame.At(20, 40))) << "the card's rounded corner lets the grass through";
    // Both frame pixels are the same spot on their cards, 18 across and 1 down: 38 - 20 and 188 -
    // 170.
    EXPECT_EQ(frame.At(38, 41), 0xFF463C42u) << "the normal card's dark frame";
    EXPECT_EQ(frame.At(188, 41), 0xFFF3D484u) << "the highlighted card's golden frame";
    EXPECT_TRUE(std::none_of(frame.pixels.begin(), frame.pixels.end(),
                             [](uint32_t pixel) { return pixel == MAGENTA; }));
}

} // namespace
