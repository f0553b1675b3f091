// Widgets on a headless renderer: real mouse events through the window and the frame loop, the
// hover and click frames on screen, their sounds on the dummy audio driver, the caption, and the
// render states around the widgets' drawing.
#include "GuiFixtures.h"
#include "it_render_support.h"
#include "platform/window/SimulatedInput.h"
#include "sound/SoundFixtures.h"
#include "view/GuiButton.h"
#include "view/GuiList.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using RenderTest::HeadlessRenderer;

// Drives widgets through a headless renderer and checks their states, sounds and pixels. A test
// simulates a mouse event and then calls Frame, in which the event is handled and the widgets are
// drawn, before it looks at the result. The button's picture is red at rest and green under the
// mouse. SetUp and TearDown both clear the mouse state, which outlasts a single test.
class GuiOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SoundTest::OpenDummyOutput());
        ASSERT_TRUE(headless_.initialised);
        headless_.AddProbeMode();
        GuiTest::Deactivate();
    }
    void TearDown() override { GuiTest::Deactivate(); }

    uint32_t PixelAt(int x, int y) const { return headless_.LastFrame().At(x, y); }

    // One window event, then the frame that handles it.
    void Frame() { headless_.RunFrame(); }

    // The order of these members matters: sprite_ is written into folder_ while the fixture is
    // built, and the renderer is destroyed before the folder object.
    RenderTest::TempFolder folder_{"gui-screen"};
    HeadlessRenderer headless_;
    std::string sprite_ = GuiTest::WriteButtonSprite(folder_.File("sprite"));
};

TEST_F(GuiOnScreen, HoverAndClickShowTheSecondFramePlayTheSoundsAndCallBackOnce)
{
    const std::string hover = SoundTest::WriteWav("hover.wav", 5000, 0.0, 0.0);
    const std::string click = SoundTest::WriteWav("click.wav", 5000, 0.0, 0.0);
    int clicks = 0;
    TarnView::GuiButton button;
    ASSERT_TRUE(button.Create(&headless_.renderer, sprite_, click.c_str(), hover.c_str(), [&] { ++clicks; },
                              {100, 50}));
    button.Attach();
    Frame();
    // The button covers 20 x 10 pixels from (100, 50), so (110, 55) is its middle.
    EXPECT_EQ(PixelAt(110, 55), RenderTest::RED);
    EXPECT_FALSE(button.GetHoverSound().IsPlaying());

    ASSERT_TRUE(Platform::SimulateMouseMove(headless_.window.Handle(), 110, 55));
    Frame();
    EXPECT_EQ(button.GetState(), TarnView::WIDGET_ENTER);
    EXPECT_EQ(PixelAt(110, 55), RenderTest::GREEN);
    EXPECT_TRUE(button.GetHoverSound().IsPlaying());

    ASSERT_TRUE(Platform::SimulateMouseButton(headless_.window.Handle(), Platform::MouseButton::Left, true, 1,
                                              110, 55));
    Frame();
    EXPECT_EQ(button.GetState(), TarnView::WIDGET_LEFT_DOWN);
    EXPECT_EQ(headless_.renderer.GetGuiList()->GetFocused(), &button);
    // The press alone gives the focus; the release over the button completes the click and runs
    // the callback.
    ASSERT_TRUE(Platform::SimulateMouseButton(headless_.window.Handle(), Platform::MouseButton::Left, false,
                                              1, 110, 55));
    Frame();
    EXPECT_EQ(button.GetState(), TarnView::WIDGET_LEFT_CLICK);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button.GetClickSound().IsPlaying());
    // A frame without a new event: the click state lasts one frame, then falls back to hovering,
    // and the callback does not run again.
    Frame();
    EXPECT_EQ(button.GetState(), TarnView::WIDGET_HOVER);
    EXPECT_EQ(clicks, 1);

    // Outside the button, which ends at x = 120 and y = 60, so the first picture has to return.
    ASSERT_TRUE(Platform::SimulateMouseMove(headless_.window.Handle(), 200, 150));
    Frame();
    EXPECT_EQ(PixelAt(110, 55), RenderTest::RED);
}

TEST_F(GuiOnScreen, WidgetsDrawWithLightingAndDepthTestOffAndTheStatesComeBack)
{
    Platform::RenderDevice* device = headless_.renderer.GetDevice();
    // Both states start switched on and the vertex format at 0, so the values seen inside Draw
    // must have been set by the widget list.
    device->SetRenderState(Platform::RS_LIGHTING, 1);
    device->SetRenderState(Platform::RS_ZENABLE, 1);
    device->SetFVF(0);
    std::vector<uint32_t> seen;
    class Recorder : public GuiTest::Probe
    {
    public:
        Recorder(TarnView::DirectX* renderer, std::vector<uint32_t>& seen) : Probe(renderer), seen_(seen) {}
        void Draw(float) override
        {
            Platform::RenderDevice* device = GetRenderer()->GetDevice();
            // 9 is neither off nor on: a read that leaves the variable alone cannot pass for 0.
            uint32_t lighting = 9, depth = 9;
            device->GetRenderState(Platform::RS_LIGHTING, lighting);
            device->GetRenderState(Platform::RS_ZENABLE, depth);
            seen_ = {lighting, depth, device->GetFVF()};
        }

    private:
        std::vector<uint32_t>& seen_;
    } recorder(&headless_.renderer, seen);
    recorder.Attach();

    // Calls the list directly, without a whole frame, so that the states before and after belong
    // to this one call.
    headless_.renderer.GetGuiList()->Draw(1.0f / 60.0f);
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 0, Platform::FVF_TEXTURED_VERTEX}));
    uint32_t lighting = 0, depth = 0;
    device->GetRenderState(Platform::RS_LIGHTING, lighting);
    device->GetRenderState(Platform::RS_ZENABLE, depth);
    EXPECT_EQ(lighting, 1u);
    EXPECT_EQ(depth, 1u);

    // The second round starts with lighting off; a list that simply switched it on at the end
    // would pass the first round but not this one.
    device->SetRenderState(Platform::RS_LIGHTING, 0);
    headless_.renderer.GetGuiList()->Draw(1.0f / 60.0f);
    device->GetRenderState(Platform::RS_LIGHTING, lighting);
    EXPECT_EQ(lighting, 0u) << "a state that was off is not switched on";
}

TEST_F(GuiOnScreen, TheCaptionIsDrawnOverTheButton)
{
    ASSERT_TRUE(headless_.renderer.GetFreeType2().LoadFont(std::string(TARN_RUN_DIR) + "/NanumGothic.ttf"));
    TarnView::GuiButton button;
    ASSERT_TRUE(button.Create(&headless_.renderer, sprite_, nullptr, nullptr, {}, {100, 50}));
    button.SetCaption("II", 10, RenderTest::BLUE, 1); // attaches
    Frame();
    bool blue = false;
    for (int y = 50; y <= 60; ++y)
    {
        for (int x = 100; x <= 120; ++x)
        {
            const uint32_t pixel = PixelAt(x, y);
            // Looks for a mostly blue pixel, not an exact colour, since the edges of glyphs may be
            // mixed with what lies beneath. The red button fails on its blue part, and a white
            // background on its red part.
            blue = blue || ((pixel & 0xFF) > 0x80 && ((pixel >> 16) & 0xFF) < 0x80);
        }
    }
    EXPECT_TRUE(blue) << "the caption's colour shows inside the button";
}

} // namespace
