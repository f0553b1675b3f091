// A device whose window is resized: the frame keeps the back buffer's size and its exact pixels
// (screenshots do not change), and the window shows it scaled, its aspect kept, with black bars.
#include "it_render_support.h"

#include "platform/window/ContentScaling.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace RenderTest;
using Platform::TexturedVertex;

namespace
{

// Alpha 0x80 is 128 of 255, so about half of what lies beneath shows through.
constexpr uint32_t HALF_GREEN = 0x8000FF00;

// The same picture every time: a blue ground, a red square and a half-transparent green one over
// it, blended.
const Platform::CapturedFrame& DrawPicture(HeadlessDevice& headless)
{
    return headless.Frame(BLUE,
                          [&headless]
                          {
                              Platform::RenderDevice& device = *headless.device;
                              // The blend states are set inside the drawing callback, so each
                              // picture is drawn with them whatever state the device was in
                              // beforehand.
                              device.SetRenderState(Platform::RS_ALPHABLENDENABLE, 1);
                              device.SetRenderState(Platform::RS_SRCBLEND, Platform::BLEND_SRCALPHA);
                              device.SetRenderState(Platform::RS_DESTBLEND, Platform::BLEND_INVSRCALPHA);
                              const auto square = [&device](float x, float y, float side, uint32_t color)
                              {
                                  // The corners go round the square from the top left, and the two
                                  // triangles of the fan share the first one. Positions are in
                                  // back buffer pixels, so they stay the same when the window is
                                  // resized.
                                  const std::array<TexturedVertex, 4> fan{
                                      TexturedVertex{x, y, 0.5f, 1, color, 0, 0},
                                      TexturedVertex{x + side, y, 0.5f, 1, color, 0, 0},
                                      TexturedVertex{x + side, y + side, 0.5f, 1, color, 0, 0},
                                      TexturedVertex{x, y + side, 0.5f, 1, color, 0, 0}};
                                  device.DrawTriangleFan(fan.data(), 2);
                              };
                              square(8, 8, 40, RED);
                              // The green square must come second: it covers x 30 to 80 and y 20
                              // to 70, and blends with the red where they overlap, from (30, 20)
                              // to (48, 48).
                              square(30, 20, 50, HALF_GREEN);
                          });
}

TEST(RenderScaled, FramesKeepTheirSizeAndPixelsAtEveryWindowSize)
{
    HeadlessDevice headless(128, 96);
    ASSERT_TRUE(headless.device);
    headless.device->SetFrameCapture(true);
    // A copy, not a reference, so that later calls to DrawPicture cannot alter the picture they
    // are compared with.
    const Platform::CapturedFrame original = DrawPicture(headless);
    ASSERT_EQ(original.width, 128u);
    // (10, 10) is plain red and (40, 30) lies in the overlap, so a frame left in one flat colour
    // stops the test here.
    ASSERT_NE(original.At(10, 10), original.At(40, 30)) << "the picture has something to lose";
    EXPECT_TRUE(headless.device->LastShownFrame().Empty()) << "shown one to one";

    struct Size
    {
        int width;
        int height;
    };
    // The sizes cover an exact doubling, a window that is only wider, one that is only taller and
    // an uneven scale. The last returns to 128x96 to check that scaled drawing is switched off
    // again.
    for (const Size size : {Size{256, 192}, Size{200, 96}, Size{128, 200}, Size{300, 100}, Size{128, 96}})
    {
        ASSERT_TRUE(Platform::ResizeClient(headless.window.Handle(), size.width, size.height));
        const Platform::CapturedFrame& frame = DrawPicture(headless);
        EXPECT_EQ(frame.width, 128u) << size.width << "x" << size.height;
        EXPECT_EQ(frame.height, 96u) << size.width << "x" << size.height;
        EXPECT_TRUE(frame.pixels == original.pixels)
            << "the frame changed at " << size.width << "x" << size.height;
        EXPECT_EQ(headless.device->IsDrawingScaled(), size.width != 128 || size.height != 96);
    }
}

TEST(RenderScaled, TheWindowShowsThePictureScaledWithBlackBars)
{
    HeadlessDevice headless(128, 96);
    ASSERT_TRUE(headless.device);
    headless.device->SetFrameCapture(true);
    const Platform::CapturedFrame original = DrawPicture(headless);

    struct Case
    {
        int width;
        int height;
    };
    for (const Case c : {Case{256, 192}, Case{200, 96}, Case{128, 200}, Case{384, 200}})
    {
        ASSERT_TRUE(Platform::ResizeClient(headless.window.Handle(), c.width, c.height));
        DrawPicture(headless);
        const Platform::CapturedFrame& shown = headless.device->LastShownFrame();
        // The shown frame has the window's size, unlike the captured one, which stays at 128x96.
        ASSERT_EQ(shown.width, uint32_t(c.width));
        ASSERT_EQ(shown.height, uint32_t(c.height));
        // Fit uses the smaller of the two ratios: 200x96 gives min(1.56, 1) = 1, so the picture
        // stays 128 wide and 72 columns are left for the bars.
        const Platform::ContentPlacement placed =
            Platform::PlaceContent(c.width, c.height, 128, 96, Platform::ScalingMode::Fit);
        for (int y = 0; y < c.height; ++y)
        {
            for (int x = 0; x < c.width; ++x)
            {
                const bool inside = x >= placed.x && x < placed.x + placed.width && y >= placed.y &&
                                    y < placed.y + placed.height;
                if (!inside)
                {
                    ASSERT_EQ(shown.At(uint32_t(x), uint32_t(y)), BLACK)
                        << "bar of " << c.width << "x" << c.height << " at " << x << "," << y;
                    continue;
                }
                // Every pixel of the picture is the content's pixel under its centre (nearest, never
                // blurred); a centre on a texel's very edge may go either way.
                const double u = (x - placed.x + 0.5) * 128 / placed.width;
                // Adding 0.5 takes the pixel's centre. At 256x192, row 5 gives 5.5 * 96 / 192 =
                // 2.75, which the cast below cuts to texel row 2.
                const double v = (y - placed.y + 0.5) * 96 / placed.height;
                // The distance to the nearest whole number, in texels. At 384x200, row 12 gives
                // 12.5 * 96 / 200 = 6 exactly, where rounding alone decides between texel rows 5
                // and 6, so such pixels are left out.
                const auto onEdge = [](double t) { return std::abs(t - std::round(t)) < 0.02; };
                if (onEdge(u) || onEdge(v))
                    continue;
                ASSERT_EQ(shown.At(uint32_t(x), uint32_t(y)), original.At(uint32_t(u), uint32_t(v)))
                    << c.width << "x" << c.height << " at " << x << "," << y;
            }
        }
    }
}

} // namespace

TEST(RenderScaled, AnUnchangedFrameIsNotPresentedAgainUntilTheWindowIsResized)
{
    HeadlessDevice headless(128, 96);
    ASSERT_TRUE(headless.device);
    headless.device->SetSkipUnchangedFrames(true);
    // Resized before anything is drawn, so the first frame counted below is already a scaled one.
    ASSERT_TRUE(Platform::ResizeClient(headless.window.Handle(), 256, 192));
    const auto presentedByAFrame = [&headless]
    {
        // The counter is read on both sides of one drawing, so the result is 1 for a presented
        // frame and 0 for a skipped one.
        const uint64_t before = headless.device->PresentedFrames();
        DrawPicture(headless);
        return headless.device->PresentedFrames() - before;
    };
    EXPECT_EQ(presentedByAFrame(), 1u);
    EXPECT_TRUE(headless.device->IsDrawingScaled());
    EXPECT_EQ(presentedByAFrame(), 0u) << "the same picture, scaled the same way";
    ASSERT_TRUE(Platform::ResizeClient(headless.window.Handle(), 300, 100));
    // The draws are the same as before, so comparing them alone would skip this frame and leave
    // the window without a picture at its new size.
    EXPECT_EQ(presentedByAFrame(), 1u) << "the window's new size needs the picture";
    // The new size counts as a change once; after that the same picture is skipped again.
    EXPECT_EQ(presentedByAFrame(), 0u);
}
