// The renderer headless: device creation and its failure line, the white frame, the scene and the
// sprite batch around the mode's drawing, DrawSprite, screenshots and recovery from a lost device.
#include "it_render_support.h"

#include "platform/render/ImageFile.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/Texture.h"
#include "support/LogCapture.h"
#include "view/TextureManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace RenderTest;

namespace
{

// An empty frame counts as a failure, because std::all_of is true for an empty range and a frame
// that was not kept would otherwise pass for any colour.
bool AllPixels(const Platform::CapturedFrame& frame, uint32_t color)
{
    return !frame.Empty() && std::all_of(frame.pixels.begin(), frame.pixels.end(),
                                         [color](uint32_t pixel) { return pixel == color; });
}

} // namespace

TEST(RenderFrame, HeadlessInitFallsBackToTheSoftwareDeviceWithoutALine)
{
    // The capture is declared ahead of the renderer so that it is already listening while the
    // renderer is constructed; the other way round, a device failure line could go by uncounted.
    TarnTest::LogCapture log;
    HeadlessRenderer headless;
    ASSERT_TRUE(headless.initialised);
    ASSERT_NE(headless.renderer.GetDevice(), nullptr);
    EXPECT_TRUE(headless.renderer.GetDevice()->IsSoftware());
    EXPECT_NE(headless.renderer.GetSpriteBatch(), nullptr);
    EXPECT_EQ(log.Count("TarnView::DirectX::InitDevice"), 0u);

    const Platform::PresentParameters& params = headless.renderer.GetPresentParameters();
    EXPECT_EQ(params.backBufferWidth, 320u);
    EXPECT_EQ(params.backBufferHeight, 240u);
    // The format is compared with the display mode's rather than with a constant, so the check
    // holds whatever mode the machine reports.
    EXPECT_EQ(params.backBufferFormat, headless.renderer.GetDisplayMode().format);
    EXPECT_EQ(params.swapEffect, Platform::SWAP_EFFECT_FLIP);
    EXPECT_EQ(params.autoDepthStencilFormat, Platform::FORMAT_D16);
    EXPECT_EQ(params.presentationInterval, Platform::PRESENT_INTERVAL_DEFAULT);

    uint32_t value = 0;
    headless.renderer.GetDevice()->GetRenderState(Platform::RS_ALPHAFUNC, value);
    EXPECT_EQ(value, Platform::CMP_NOTEQUAL) << "the sprite renderer's states are applied";
    EXPECT_EQ(headless.renderer.GetDevice()->GetFVF(), Platform::FVF_TEXTURED_VERTEX);
}

TEST(RenderFrame, DeviceThatCannotBeMadeLogsOneErrorLine)
{
    HeadlessWindow window(64, 64); // headless video
    TarnView::Direct2D renderer;
    TarnTest::LogCapture log;
    // Init gets a null window handle, which is what makes the device creation fail. The capture
    // above starts after the window exists, so the single line expected below can only come from
    // this call.
    EXPECT_FALSE(renderer.Init(nullptr, Platform::Rect{0, 0, 64, 64}, "NoWindow", 60.0f));
    EXPECT_EQ(renderer.GetDevice(), nullptr);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Tarn::LOG_ERROR);
    EXPECT_EQ(lines[0].category, "ERROR");
    // The result code is printed as an unsigned decimal: 2289436780 is 0x8876086C, whose top bit
    // is set, so a signed format would print -2005530516 and break this comparison.
    EXPECT_EQ(lines[0].message, "TarnView::DirectX::InitDevice Error [2289436780]"); // invalid call
}

// Reading a frame back costs a full-frame copy, so only a renderer asked to keep frames does it.
TEST(RenderFrame, FramesAreKeptOnlyWhenAskedFor)
{
    HeadlessRenderer headless(false);
    ASSERT_TRUE(headless.initialised);
    headless.RunFrame();
    EXPECT_TRUE(headless.LastFrame().Empty());
    TempFolder folder("render-capture");
    // A screenshot is written from the kept frame, so with none kept the call returns false.
    EXPECT_FALSE(headless.renderer.SaveScreenshot(folder.File("none.png")));

    headless.renderer.SetFrameCapture(true);
    // Turning capture on does not bring back the frame that has already been run, so another one
    // is needed before there is anything to read or save.
    headless.RunFrame();
    EXPECT_TRUE(AllPixels(headless.LastFrame(), WHITE));
    EXPECT_TRUE(headless.renderer.SaveScreenshot(folder.File("white.png")));
}

TEST(RenderFrame, FrameWithNoModeIsWhiteAndCanBeWrittenAsScreenshot)
{
    HeadlessRenderer headless;
    ASSERT_TRUE(headless.initialised);
    headless.RunFrame();
    EXPECT_TRUE(AllPixels(headless.LastFrame(), WHITE));

    TempFolder folder("render-frame");
    ASSERT_TRUE(headless.renderer.SaveScreenshot(folder.File("white.png")));
    Platform::ArgbImage image;
    // The file is read back from disk, so the size and the colour are checked after encoding and
    // decoding, not just in the captured frame.
    ASSERT_TRUE(Platform::LoadArgbImage(folder.File("white.png"), 0, image));
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 240u);
    EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return p == WHITE; }));
}

TEST(RenderFrame, ModeDrawsInsideTheSceneAndTheSpriteBatchWithTheFixedPeriod)
{
    HeadlessRenderer headless;
    ProbeMode& mode = headless.AddProbeMode();
    // Both flags start at the opposite of what is expected, so a callback that is not called fails
    // the test instead of passing on its initial value.
    bool batchOpenInDraw = true;
    bool batchOpenInSprites = false;
    mode.onDraw = [&] { batchOpenInDraw = headless.renderer.GetSpriteBatch()->IsOpen(); };
    mode.onDrawSprites = [&] { batchOpenInSprites = headless.renderer.GetSpriteBatch()->IsOpen(); };
    headless.RunFrame();
    headless.RunFrame();
    ASSERT_EQ(mode.updateTimes.size(), 2u);
    ASSERT_EQ(mode.drawTimes.size(), 2u);
    ASSERT_EQ(mode.spriteTimes.size(), 2u);
    // The second frame's time is checked: two frames run back to back still report 1/60 s each,
    // not the real time between them.
    EXPECT_FLOAT_EQ(mode.drawTimes[1], 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(mode.spriteTimes[1], 1.0f / 60.0f);
    EXPECT_FALSE(batchOpenInDraw);
    EXPECT_TRUE(batchOpenInSprites);
    EXPECT_FALSE(headless.renderer.GetSpriteBatch()->IsOpen());
}

TEST(RenderFrame, DrawSpriteDrawsTheSourceRectangleWithItsAlpha)
{
    HeadlessRenderer headless;
    TarnView::TextureInfo* keyed = headless.renderer.GetTextureManager()->Load(DataPath("keyed.png"));
    ASSERT_TRUE(keyed->texture);
    ProbeMode& mode = headless.AddProbeMode();
    bool drawn = false;
    mode.onDrawSprites = [&]
    {
        // The rectangle is left, top, right, bottom with the right and bottom edges excluded, so
        // {0, 0, 4, 2} covers 4 by 2 texels and fills the pixels from (100, 50) to (103, 51).
        drawn = headless.renderer.DrawSprite(keyed->texture.get(), Platform::Rect{0, 0, 4, 2}, 100.0f, 50.0f,
                                             255);
        // {1, 0, 2, 1} picks the single red texel at (1, 0), so only pixel (200, 50) changes and
        // its neighbour at 201 stays white.
        headless.renderer.DrawSprite(keyed->texture.get(), Platform::Rect{1, 0, 2, 1}, 200.0f, 50.0f, 0x80);
    };
    headless.RunFrame();
    EXPECT_TRUE(drawn);
    const Platform::CapturedFrame& frame = headless.LastFrame();
    EXPECT_EQ(frame.At(100, 50), WHITE) << "magenta is transparent";
    EXPECT_EQ(frame.At(101, 50), RED);
    EXPECT_EQ(frame.At(103, 51), BLACK);
    // Blue is the channel that shows the blend, since red is 255 in both colours. White's 255 is
    // weighted by 1 - 128/255, which gives 127, or 0x7F; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(int(frame.At(200, 50) & 0xFF), 0x7F, 2) << "half of the red over white";
    EXPECT_EQ(frame.At(201, 50), WHITE);
}

TEST(RenderFrame, DrawSpriteFailureLogsItsArguments)
{
    HeadlessRenderer headless;
    // Started once the renderer is up, so lines from its initialisation are not counted with the
    // one expected from DrawSprite.
    TarnTest::LogCapture log;
    ProbeMode& mode = headless.AddProbeMode();
    bool drawn = true;
    mode.onDrawSprites = [&] {
        drawn = headless.renderer.DrawSprite(nullptr, Platform::Rect{1, 2, 3, 4}, 5.9f, 6.2f, 7);
    };
    headless.RunFrame();
    EXPECT_FALSE(drawn);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Tarn::LOG_INFO);
    EXPECT_EQ(lines[0].category, "INFO");
    // The rectangle {1, 2, 3, 4} is logged as top, bottom, left, right, hence [2, 4, 1, 3]. The
    // position is cut to whole numbers, so 5.9 becomes 5 and not 6, and the alpha comes last.
    EXPECT_EQ(lines[0].message, "TarnView::DirectX::DrawSprite [(nil)] [2, 4, 1, 3] [5, 6, 7]");
}

TEST(RenderFrame, LostFrameIsSkippedAndAResetBringsTheStatesBack)
{
    HeadlessRenderer headless;
    ProbeMode& mode = headless.AddProbeMode();
    headless.RunFrame();
    headless.renderer.GetDevice()->SimulateLoss(true);
    // Kept to be compared by address after the recovery, which tells a reset of this device from
    // the creation of another.
    Platform::RenderDevice* device = headless.renderer.GetDevice();

    headless.RunFrame();
    // The mode is still updated during the lost frame, so its logic goes on while drawing stops:
    // two updates against one draw.
    EXPECT_EQ(mode.updateTimes.size(), 2u);
    EXPECT_EQ(mode.drawTimes.size(), 1u) << "a lost device draws nothing";

    headless.RunFrame();
    EXPECT_EQ(mode.drawTimes.size(), 2u);
    EXPECT_EQ(headless.renderer.GetDevice(), device) << "reset, not recreated";
    uint32_t cull = 0;
    device->GetRenderState(Platform::RS_CULLMODE, cull);
    // Direct3D 9 culls by default, so reading CULL_NONE here shows that the renderer's own states
    // are in force after the reset.
    EXPECT_EQ(cull, Platform::CULL_NONE);
    EXPECT_TRUE(AllPixels(headless.LastFrame(), WHITE));
}

TEST(RenderFrame, LossThatTakesTheDeviceMakesANewOneAndReloadsTextures)
{
    HeadlessRenderer headless;
    TarnView::TextureManager& textures = *headless.renderer.GetTextureManager();
    TarnView::TextureInfo* keyed = textures.Load(DataPath("keyed.png"));
    ProbeMode& mode = headless.AddProbeMode();
    mode.onDrawSprites = [&] {
        // The texture is looked up through keyed at each draw. The TextureInfo outlives the device
        // but the texture it holds is replaced by the reload, so a texture pointer taken once
        // outside the callback would go stale.
        headless.renderer.DrawSprite(keyed->texture.get(), Platform::Rect{0, 0, 4, 2}, 10.0f, 10.0f, 255);
    };
    headless.RunFrame();
    // Unlike the loss simulated with true, this one cannot be cured by a reset, which forces the
    // renderer to build a new device.
    headless.renderer.GetDevice()->SimulateLoss(false);

    headless.RunFrame(); // lost: skipped
    headless.RunFrame(); // reset fails: a new device, textures reloaded, the frame drawn
    EXPECT_EQ(mode.drawTimes.size(), 2u);
    ASSERT_TRUE(keyed->texture);
    EXPECT_NE(keyed->texture->Native(), nullptr) << "a texture of the new device";
    EXPECT_EQ(headless.renderer.GetDevice()->TestCooperativeLevel(), Platform::RENDER_OK);
    EXPECT_EQ(headless.LastFrame().At(11, 10), RED);
    // Texel (0, 0) is the magenta one, so white here shows that the reload applied the transparent
    // colour again, not only the image.
    EXPECT_EQ(headless.LastFrame().At(10, 10), WHITE);
}

// A frame that draws what the last presented frame drew is not presented; anything that changes
// the picture, or a kept frame asked for, makes the next frame present again.
class UnchangedFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless_.initialised);
        keyed_ = headless_.renderer.GetTextureManager()->Load(DataPath("keyed.png"));
        ASSERT_TRUE(keyed_->texture);
        headless_.renderer.SetFrameCapture(false);
        headless_.AddProbeMode().onDrawSprites = [this]
        {
            // Only this sprite follows x_; the second one stays put, so a changed x_ alters part
            // of the picture and not all of it.
            headless_.renderer.DrawSprite(keyed_->texture.get(), Platform::Rect{0, 0, 4, 2}, x_, 50.0f, 255);
            headless_.renderer.DrawSprite(keyed_->texture.get(), Platform::Rect{0, 0, 4, 2}, 10.0f, 10.0f,
                                          255);
        };
        headless_.renderer.SetOverlay(
            [this]
            {
                // The overlay opens and closes its own batch, while the mode's sprites above are
                // drawn inside the batch the renderer has already opened.
                headless_.renderer.GetSpriteBatch()->Begin(Platform::SPRITE_ALPHABLEND);
                headless_.renderer.DrawSprite(keyed_->texture.get(), {0, 0, 1, 1}, 0, 0, 255);
                headless_.renderer.GetSpriteBatch()->End();
            });
    }

    // Frames presented over one more frame.
    uint64_t PresentedByAFrame()
    {
        const uint64_t before = headless_.renderer.GetPresentedFrames();
        headless_.RunFrame();
        return headless_.renderer.GetPresentedFrames() - before;
    }

    // Frames are not kept at first, because asking for a kept frame makes the next one present and
    // would upset the counts.
    HeadlessRenderer headless_{false};
    TarnView::TextureInfo* keyed_ = nullptr;
    float x_ = 100.0f;
};

// The loop sleeps a frame longer once frames have shown nothing new for a while, and only then.
TEST_F(UnchangedFrames, TheLoopSleepsLongerOnlyAfterFramesThatPresentedNothing)
{
    const auto waitFromADueFrame = [this]
    {
        // Resetting the timer makes a frame due at once, so the wait that is left depends on
        // whether the screen is still, not on how long the test has been running.
        headless_.renderer.ResetFrameTimer();
        return headless_.renderer.IdleWaitMs();
    };
    constexpr uint32_t kStill = TarnView::DirectX::STILL_FRAMES;
    // Twice the threshold of frames goes by with the sprite moving each time, which shows that it
    // is unchanged frames that count, not frames in total.
    for (uint32_t i = 0; i < 2 * kStill; ++i)
    {
        x_ += 1.0f;
        headless_.RunFrame();
    }
    EXPECT_EQ(waitFromADueFrame(), 0u) << "every frame presented";
    // Starting at 1 gives kStill - 1 unchanged frames, one below the threshold; the single frame
    // after the check reaches it.
    for (uint32_t i = 1; i < kStill; ++i)
    {
        headless_.RunFrame();
    }
    EXPECT_EQ(waitFromADueFrame(), 0u) << "one frame short of a still screen";
    headless_.RunFrame();
    // 17 is one frame at 60 Hz, 16.67 ms, rounded up to whole milliseconds.
    EXPECT_EQ(waitFromADueFrame(), 17u) << "still";
    x_ += 1.0f;
    headless_.RunFrame();
    EXPECT_EQ(waitFromADueFrame(), 0u) << "a frame presented again";
}

TEST_F(UnchangedFrames, OnlyFramesThatShowSomethingNewArePresented)
{
    EXPECT_EQ(PresentedByAFrame(), 1u) << "the first frame";
    EXPECT_EQ(PresentedByAFrame(), 0u);
    // Read after a frame that was not presented: its draws are still issued and counted. The mode
    // makes two and the overlay one, which gives the device's three.
    EXPECT_EQ(headless_.renderer.GetDrawCalls(), 2u) << "the modes' draws, whether presented or not";
    EXPECT_EQ(headless_.renderer.GetDevice()->LastFrameDrawCalls(), 3u) << "the overlay's too";

    x_ = 101.0f;
    EXPECT_EQ(PresentedByAFrame(), 1u) << "a sprite moved";
    EXPECT_EQ(PresentedByAFrame(), 0u);

    Platform::LockedRect locked;
    // Nothing is written between the lock and the unlock, yet the next frame is presented: the
    // pair itself marks the texture as changed, and its texels are not compared.
    ASSERT_EQ(keyed_->texture->LockRect(0, locked, 0), Platform::RENDER_OK);
    ASSERT_EQ(keyed_->texture->UnlockRect(0), Platform::RENDER_OK);
    EXPECT_EQ(PresentedByAFrame(), 1u) << "a texture's texels written";
    ASSERT_TRUE(headless_.renderer.GetTextureManager()->Reload(DataPath("keyed.png")));
    EXPECT_EQ(PresentedByAFrame(), 1u) << "a texture reloaded";
    EXPECT_EQ(PresentedByAFrame(), 0u);

    headless_.renderer.GetDevice()->SimulateLoss(true);
    headless_.RunFrame(); // lost: skipped
    EXPECT_EQ(PresentedByAFrame(), 1u) << "the first frame after a reset";

    headless_.renderer.SetFrameCapture(true);
    // The picture has not changed, but no copy of it was kept, so it has to be presented once more
    // to provide one.
    EXPECT_EQ(PresentedByAFrame(), 1u) << "a kept frame asked for after frames that were not";
    // x_ is 101 by now, so the transparent texel lies at 101 and the red one at 102.
    EXPECT_EQ(headless_.LastFrame().At(101, 50), WHITE);
    EXPECT_EQ(headless_.LastFrame().At(102, 50), RED);
    EXPECT_EQ(PresentedByAFrame(), 0u) << "the kept frame is still the picture";

    headless_.renderer.SetDrawCaching(false);
    EXPECT_EQ(PresentedByAFrame(), 1u);
    EXPECT_EQ(PresentedByAFrame(), 1u) << "every frame with the saving off";
}
