// The game's walking animation drawn by the headless renderer: every direction changes its
// picture as the animation plays, and screenshots of three moments of the walk.
#include "it_render_support.h"
#include "test_sprite_files.h"
#include "view/Animation2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace RenderTest;

namespace
{

// Draws the four layers of the walking animation side by side, keeps the pixels of three moments
// and compares them layer by layer. The probe mode draws through onDraw while RunFrame runs, Cell
// cuts each layer out of the captured frame, and Advance moves the animation on between the
// frames.
constexpr int CELL_W = 32;
constexpr int CELL_H = 48;
constexpr int TOP = 96;

int LayerX(int layer)
{
    // Layers 0 to 3 start at x = 40, 110, 180 and 250, which leaves 38 pixels between cells of 32,
    // so no cell reaches into the next.
    return 40 + layer * 70;
}

// The pixels of one direction's cell in the frame.
std::vector<uint32_t> Cell(const Platform::CapturedFrame& frame, int layer)
{
    std::vector<uint32_t> pixels;
    for (int y = TOP; y < TOP + CELL_H; ++y)
    {
        for (int x = LayerX(layer); x < LayerX(layer) + CELL_W; ++x)
        {
            pixels.push_back(frame.At(uint32_t(x), uint32_t(y)));
        }
    }
    return pixels;
}

TEST(AnimationRendering, EveryWalkingDirectionMovesAndTheKeyColourNeverShows)
{
    HeadlessRenderer headless;
    ASSERT_TRUE(headless.initialised);
    ProbeMode& probe = headless.AddProbeMode();
    // The animation is loaded by a relative path, so the working directory has to change before
    // Load.
    SpriteTest::CurrentDirectory content(std::string(TARN_TEST_DATA) + "/../../content");
    TarnView::Animation2D walk;
    ASSERT_TRUE(walk.Load(".\\Character\\Character.ani", &headless.renderer));
    ASSERT_EQ(walk.GetLayerCount(), 4u);

    probe.onDraw = [&]
    {
        for (int layer = 0; layer < 4; ++layer)
        {
            walk.SetPosition(LayerX(layer), TOP);
            walk.DrawLayer(layer);
        }
    };
    TempFolder shots("anim-shots");
    std::vector<std::vector<std::vector<uint32_t>>> moments; // [moment][layer] pixels
    for (int moment = 0; moment < 3; ++moment)
    {
        headless.RunFrame();
        const Platform::CapturedFrame& frame = headless.LastFrame();
        EXPECT_TRUE(headless.renderer.SaveScreenshot(shots.File("walk-" + std::to_string(moment) + ".png")));
        EXPECT_TRUE(std::none_of(frame.pixels.begin(), frame.pixels.end(),
                                 [](uint32_t pixel) { return pixel == MAGENTA; }));
        // Copies the pixels out, because the next RunFrame brings another frame.
        moments.push_back({Cell(frame, 0), Cell(frame, 1), Cell(frame, 2), Cell(frame, 3)});
        // The three moments therefore lie 0, 8 and 16 steps into the animation.
        for (int step = 0; step < 8; ++step)
        {
            walk.Advance();
        }
    }
    for (int layer = 0; layer < 4; ++layer)
    {
        EXPECT_NE(moments[0][layer], moments[1][layer]) << "layer " << layer << ": step, then stand";
        EXPECT_NE(moments[1][layer], moments[2][layer])
            << "layer " << layer << ": stand, then the other step";
        // A cell without a figure would count 32 * 48 = 1536 white pixels; equal empty cells are
        // thus told apart from a drawn pose.
        EXPECT_NE(std::count(moments[1][layer].begin(), moments[1][layer].end(), WHITE), CELL_W * CELL_H)
            << "layer " << layer << " draws a figure";
    }
}

} // namespace
