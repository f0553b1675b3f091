// The render layer headless: device creation and its fallbacks, clear and present with the kept
// frame, colour-keyed image files, locked texels, triangle fans, sprite batches, states, loss.
#include "it_render_support.h"

#include "platform/render/ImageFile.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace RenderTest;
using Platform::TexturedVertex;

namespace
{

// The quad of a whole texture at (x, y), corners moved by half a pixel as pre-transformed
// vertices want it, so that texels land exactly on pixels.
std::array<TexturedVertex, 4> Quad(float x, float y, float width, float height, uint32_t color = WHITE)
{
    // The shift moves the quad without changing its size: x = 10 with width 4 runs from 9.5 to
    // 13.5 and covers pixels 10 to 13.
    const float l = x - 0.5f;
    const float t = y - 0.5f;
    const float r = l + width;
    const float b = t + height;
    // The corners go round from the top left, as a fan needs: its two triangles are corners 0, 1,
    // 2 and 0, 2, 3, hence the count of 2 in the draw calls.
    return {TexturedVertex{l, t, 0.5f, 1, color, 0, 0}, TexturedVertex{r, t, 0.5f, 1, color, 1, 0},
            TexturedVertex{r, b, 0.5f, 1, color, 1, 1}, TexturedVertex{l, b, 0.5f, 1, color, 0, 1}};
}

std::unique_ptr<Platform::Texture> SolidTexture(Platform::RenderDevice& device, uint32_t width,
                                                uint32_t height, uint32_t color)
{
    std::unique_ptr<Platform::Texture> texture = device.CreateTexture(width, height);
    Platform::LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, locked, Platform::LOCK_DISCARD), Platform::RENDER_OK);
    for (uint32_t y = 0; y < height; ++y)
    {
        // The pitch is in bytes and may exceed width * 4, so each row is found from the byte
        // address and only then read as texels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        std::fill(row, row + width, color);
    }
    EXPECT_EQ(texture->UnlockRect(0), Platform::RENDER_OK);
    return texture;
}

// Sets the usual mix, source * alpha + target * (1 - alpha). A texel of alpha 0 leaves the target
// as it is, and one of alpha 0xFF replaces it.
void EnableAlphaBlend(Platform::RenderDevice& device)
{
    device.SetRenderState(Platform::RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(Platform::RS_SRCBLEND, Platform::BLEND_SRCALPHA);
    device.SetRenderState(Platform::RS_DESTBLEND, Platform::BLEND_INVSRCALPHA);
}

} // namespace

TEST(RenderDevice, HeadlessHardwareRequestFailsAndTheSoftwareDeviceIsMade)
{
    HeadlessDevice headless;
    ASSERT_TRUE(headless.system);
    ASSERT_TRUE(headless.device);
    EXPECT_TRUE(headless.device->IsSoftware());
    EXPECT_FALSE(headless.device->IsVsync()) << "a headless run never waits for a retrace";
    EXPECT_EQ(headless.params.backBufferWidth, 128u);
    EXPECT_EQ(headless.params.backBufferHeight, 96u);

    headless.device.reset(); // one renderer per window: the hardware attempt needs the window free
    Platform::PresentParameters params = headless.params;
    std::unique_ptr<Platform::RenderDevice> hardware;
    // Failure codes are negative. The test accepts any of them, since it matters that the hardware
    // attempt fails and not with which code.
    EXPECT_LT(headless.system->CreateDevice(0, Platform::DEVICE_TYPE_HARDWARE,
                                            Platform::CREATE_HARDWARE_VERTEXPROCESSING, params, hardware),
              0);
    EXPECT_FALSE(hardware);
}

TEST(RenderDevice, RefusesBadArguments)
{
    HeadlessDevice headless;
    // Frees the window first, so that a refusal below comes from the arguments and not from a
    // window that already has a renderer.
    headless.device.reset();
    struct Case
    {
        uint32_t adapter;
        uint32_t type;
        uint32_t behaviour;
        bool window;
    };
    // Each row departs in one place from adapter 0, type 2, behaviour 0x20 and a window: type 3,
    // behaviour 0x60, behaviour 0, adapter 7, and no window. A failing row therefore points at one
    // argument.
    for (const Case& c : {Case{0, 3, 0x20, true}, Case{0, 2, 0x60, true}, Case{0, 2, 0, true},
                          Case{7, 2, 0x20, true}, Case{0, 2, 0x20, false}})
    {
        // A fresh copy for each row, because the window is changed in it.
        Platform::PresentParameters params = headless.params;
        params.deviceWindow = c.window ? headless.window.Handle() : nullptr;
        std::unique_ptr<Platform::RenderDevice> device;
        EXPECT_EQ(headless.system->CreateDevice(c.adapter, c.type, c.behaviour, params, device),
                  Platform::RENDER_INVALID_CALL)
            << c.adapter << " " << c.type << " " << c.behaviour;
        EXPECT_FALSE(device);
    }
}

TEST(RenderDevice, DisplayModeOfTheDummyDisplay)
{
    HeadlessDevice headless;
    Platform::DisplayMode mode;
    ASSERT_EQ(headless.system->GetAdapterDisplayMode(0, mode), Platform::RENDER_OK);
    // The size belongs to the display driver, so the test asks merely that there is one.
    EXPECT_GT(mode.width, 0u);
    EXPECT_EQ(mode.format, Platform::FORMAT_X8R8G8B8);
    EXPECT_EQ(headless.system->GetAdapterDisplayMode(5, mode), Platform::RENDER_INVALID_CALL);
}

TEST(RenderDevice, ClearedFrameIsKeptAndWrittenAsPng)
{
    HeadlessDevice headless;
    const Platform::CapturedFrame& frame = headless.Frame(0xFF336699, [] {});
    ASSERT_EQ(frame.width, 128u);
    ASSERT_EQ(frame.height, 96u);
    EXPECT_EQ(frame.At(0, 0), 0xFF336699);
    // The last pixel of a 128 x 96 frame; together with (0, 0) it shows that the clear reached
    // opposite corners.
    EXPECT_EQ(frame.At(127, 95), 0xFF336699);

    TempFolder folder("render-device");
    ASSERT_TRUE(headless.device->SaveScreenshot(folder.File("clear.png")));
    Platform::ArgbImage image;
    // Reads the file back, so that the size and colour are checked after encoding and not just in
    // memory.
    ASSERT_TRUE(Platform::LoadArgbImage(folder.File("clear.png"), 0, image));
    EXPECT_EQ(image.width, 128u);
    EXPECT_EQ(image.At(64, 48), 0xFF336699);
}

TEST(RenderDevice, ScreenshotWithoutAKeptFrameFails)
{
    HeadlessDevice headless;
    // Capture is switched off before the frame is presented, so a frame has been shown but none
    // was kept to save.
    headless.device->SetFrameCapture(false);
    headless.Frame(WHITE, [] {});
    TempFolder folder("render-nocapture");
    EXPECT_FALSE(headless.device->SaveScreenshot(folder.File("none.png")));
}

TEST(RenderDevice, ImageFilesTurnTheColourKeyTransparentAndReportTheSourceSize)
{
    HeadlessDevice headless;
    // The same picture in three file formats has to give the same texels.
    for (const char* name : {"keyed.png", "keyed.bmp", "keyed.tga"})
    {
        SCOPED_TRACE(name);
        Platform::ImageInfo info;
        std::unique_ptr<Platform::Texture> texture =
            headless.device->CreateTextureFromFile(DataPath(name), MAGENTA, &info);
        ASSERT_TRUE(texture);
        EXPECT_EQ(info.width, 4u);
        EXPECT_EQ(info.height, 2u);
        // Row 0: magenta red magenta blue; row 1: green magenta white black.
        const std::array<uint32_t, 8> expected{0, RED, 0, BLUE, GREEN, 0, WHITE, BLACK};
        for (uint32_t i = 0; i < 8; ++i)
        {
            // Texels are numbered row by row: i = 6 is column 2 of row 1, the white one. Keyed
            // texels must be 0 as a whole, colour included, not just in their alpha.
            EXPECT_EQ(texture->TexelAt(i % 4, i / 4), expected[i]) << "texel " << i;
        }
    }
}

TEST(RenderDevice, ImageFilesOtherFormatsAndFailures)
{
    HeadlessDevice headless;
    Platform::ImageInfo info;
    std::unique_ptr<Platform::Texture> jpeg =
        headless.device->CreateTextureFromFile(DataPath("blue.jpg"), MAGENTA, &info);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(info.width, 16u);
    EXPECT_EQ(info.height, 8u);
    const uint32_t texel = jpeg->TexelAt(3, 3);
    EXPECT_EQ(texel >> 24, 0xFFu) << "an image without alpha is opaque";
    // JPEG is lossy, so blue and red are held to bounds instead of exact values.
    EXPECT_GT(texel & 0xFF, 0xF0u);
    EXPECT_LT(texel >> 16 & 0xFF, 0x10u);

    EXPECT_FALSE(headless.device->CreateTextureFromFile(DataPath("missing.png"), MAGENTA, &info));
    // This path names a folder, which must fail like a missing file; the null shows that the size
    // report is optional.
    EXPECT_FALSE(
        headless.device->CreateTextureFromFile(std::string(TARN_TEST_DATA) + "/render", MAGENTA, nullptr));
    EXPECT_FALSE(headless.device->CreateTexture(0, 16));
}

TEST(RenderDevice, KeyedTextureDrawsMagentaAsTransparent)
{
    HeadlessDevice headless;
    std::unique_ptr<Platform::Texture> texture =
        headless.device->CreateTextureFromFile(DataPath("keyed.png"), MAGENTA, nullptr);
    ASSERT_TRUE(texture);
    // The keyed texels are 0 in all channels; without blending they would be written over the
    // white as well.
    EnableAlphaBlend(*headless.device);
    headless.device->SetTexture(0, texture.get());
    const auto quad = Quad(10, 20, 4, 2);
    // Frame runs the function between the clear and the end of the frame, so the drawing lands in
    // the picture it returns.
    const Platform::CapturedFrame& frame =
        headless.Frame(WHITE, [&] { EXPECT_EQ(headless.device->DrawTriangleFan(quad.data(), 2), 0); });
    EXPECT_EQ(frame.At(10, 20), WHITE);
    EXPECT_EQ(frame.At(11, 20), RED);
    EXPECT_EQ(frame.At(12, 20), WHITE);
    EXPECT_EQ(frame.At(13, 20), BLUE);
    EXPECT_EQ(frame.At(10, 21), GREEN);
    EXPECT_EQ(frame.At(11, 21), WHITE);
    EXPECT_EQ(frame.At(13, 21), BLACK);
    // The quad covers columns 10 to 13, so this pixel and (14, 21) are its direct neighbours and
    // must keep the background.
    EXPECT_EQ(frame.At(9, 20), WHITE);
    EXPECT_EQ(frame.At(14, 21), WHITE);
}

TEST(RenderDevice, TriangleFanCoversExactlyItsPixelsWithVertexColourModulation)
{
    HeadlessDevice headless;
    std::unique_ptr<Platform::Texture> texture = SolidTexture(*headless.device, 64, 32, WHITE);
    headless.device->SetTexture(0, texture.get());
    // The vertex colour is multiplied with the texel: white times green gives green.
    const auto quad = Quad(10, 20, 64, 32, 0xFF00FF00);
    const Platform::CapturedFrame& frame =
        headless.Frame(BLACK, [&] { headless.device->DrawTriangleFan(quad.data(), 2); });
    // The quad covers x from 10 to 10 + 64 - 1 = 73 and y from 20 to 20 + 32 - 1 = 51. The checks
    // take both outer corners and the pixels just beyond them, so an error of one pixel on any
    // side shows.
    EXPECT_EQ(frame.At(10, 20), GREEN);
    EXPECT_EQ(frame.At(73, 51), GREEN);
    EXPECT_EQ(frame.At(9, 20), BLACK);
    EXPECT_EQ(frame.At(10, 19), BLACK);
    EXPECT_EQ(frame.At(74, 51), BLACK);
    EXPECT_EQ(frame.At(73, 52), BLACK);
}

TEST(RenderDevice, BlendingStateDecidesWhatTransparentTexelsDo)
{
    HeadlessDevice headless;
    std::unique_ptr<Platform::Texture> texture = SolidTexture(*headless.device, 8, 8, 0x80000000);
    headless.device->SetTexture(0, texture.get());
    const auto quad = Quad(0, 0, 8, 8);

    // At copies the value out before the second Frame draws another picture.
    const uint32_t opaque =
        headless.Frame(WHITE, [&] { headless.device->DrawTriangleFan(quad.data(), 2); }).At(4, 4);
    EXPECT_EQ(opaque, BLACK) << "without blending the texel replaces the target";

    EnableAlphaBlend(*headless.device);
    const uint32_t blended =
        headless.Frame(WHITE, [&] { headless.device->DrawTriangleFan(quad.data(), 2); }).At(4, 4);
    // With alpha 0x80 about 255 * (1 - 128 / 255) = 127, or 0x7F, of the white remains; the 2
    // allows for rounding.
    EXPECT_NEAR(int(blended & 0xFF), 0x7F, 2) << "half-transparent black over white is grey";
}

TEST(RenderDevice, AlphaTestWithoutBlendingKeepsTransparentTexelsOff)
{
    HeadlessDevice headless;
    std::unique_ptr<Platform::Texture> texture =
        headless.device->CreateTextureFromFile(DataPath("keyed.png"), MAGENTA, nullptr);
    // These three states let a texel through when its alpha is not 0. Blending is not enabled
    // here, so the alpha test alone has to keep the keyed texels away.
    headless.device->SetRenderState(Platform::RS_ALPHATESTENABLE, 1);
    headless.device->SetRenderState(Platform::RS_ALPHAFUNC, Platform::CMP_NOTEQUAL);
    headless.device->SetRenderState(Platform::RS_ALPHAREF, 0);
    headless.device->SetTexture(0, texture.get());
    const auto quad = Quad(0, 0, 4, 2);
    const Platform::CapturedFrame& frame =
        headless.Frame(WHITE, [&] { headless.device->DrawTriangleFan(quad.data(), 2); });
    EXPECT_EQ(frame.At(0, 0), WHITE);
    EXPECT_EQ(frame.At(1, 0), RED);
}

TEST(RenderDevice, MagnificationFilterPointOrLinear)
{
    HeadlessDevice headless;
    // Two texels, black and white, are stretched over 64 pixels below, so any grey in the frame
    // must come from filtering.
    std::unique_ptr<Platform::Texture> texture = headless.device->CreateTexture(2, 1);
    Platform::LockedRect locked;
    texture->LockRect(0, locked, 0);
    static_cast<uint32_t*>(locked.bits)[0] = BLACK;
    static_cast<uint32_t*>(locked.bits)[1] = WHITE;
    texture->UnlockRect(0);
    headless.device->SetTexture(0, texture.get());
    const auto quad = Quad(0, 0, 64, 8);

    // Draws the stretched texture with the given filter and counts the grey pixels along row 4.
    auto greys = [&](uint32_t filter)
    {
        headless.device->SetSamplerState(0, Platform::SAMP_MAGFILTER, filter);
        const Platform::CapturedFrame& frame =
            headless.Frame(WHITE, [&] { headless.device->DrawTriangleFan(quad.data(), 2); });
        int count = 0;
        for (uint32_t x = 0; x < 64; ++x)
        {
            const uint32_t blue = frame.At(x, 4) & 0xFF;
            // Pure black (0) and pure white (255) fall outside the bounds; a pixel in between adds
            // 1.
            count += blue > 0x10 && blue < 0xF0;
        }
        return count;
    };
    EXPECT_EQ(greys(Platform::TEXF_POINT), 0);
    // Ideally the ramp runs between the texel centres, from about pixel 16 to pixel 48. The low
    // bound of 8 leaves room for coarser filtering.
    EXPECT_GT(greys(Platform::TEXF_LINEAR), 8);
}

TEST(RenderDevice, UntexturedFanDrawsItsVertexColour)
{
    HeadlessDevice headless;
    headless.device->SetTexture(0, nullptr);
    const auto quad = Quad(4, 4, 8, 8, BLUE);
    const Platform::CapturedFrame& frame =
        headless.Frame(WHITE, [&] { headless.device->DrawTriangleFan(quad.data(), 2); });
    EXPECT_EQ(frame.At(8, 8), BLUE);
    // Missing vertices are refused; the call stands outside a frame because nothing is to be
    // drawn.
    EXPECT_EQ(headless.device->DrawTriangleFan(nullptr, 2), Platform::RENDER_INVALID_CALL);
}

TEST(RenderDevice, StatesAreStoredAndReadBack)
{
    HeadlessDevice headless;
    Platform::RenderDevice& device = *headless.device;
    uint32_t value = 0;
    struct Case
    {
        uint32_t state;
        uint32_t value;
    };
    for (const Case& c :
         {Case{Platform::RS_CULLMODE, Platform::CULL_NONE}, Case{Platform::RS_LIGHTING, 0},
          Case{Platform::RS_ZENABLE, 0}, Case{Platform::RS_ALPHATESTENABLE, 1},
          Case{Platform::RS_ALPHAFUNC, Platform::CMP_NOTEQUAL}, Case{Platform::RS_ALPHAREF, 0}})
    {
        // ASSERT stops at the first state that is not accepted, since reading it back would then
        // say nothing.
        ASSERT_EQ(device.SetRenderState(c.state, c.value), Platform::RENDER_OK);
        ASSERT_EQ(device.GetRenderState(c.state, value), Platform::RENDER_OK);
        EXPECT_EQ(value, c.value) << "state " << c.state;
    }
    EXPECT_EQ(device.SetTextureStageState(0, Platform::TSS_ALPHAOP, Platform::TOP_MODULATE),
              Platform::RENDER_OK);
    EXPECT_EQ(device.GetTextureStageState(0, Platform::TSS_ALPHAOP, value), Platform::RENDER_OK);
    EXPECT_EQ(value, Platform::TOP_MODULATE);
    EXPECT_EQ(device.SetSamplerState(0, Platform::SAMP_MINFILTER, Platform::TEXF_LINEAR),
              Platform::RENDER_OK);
    EXPECT_EQ(device.GetSamplerState(0, Platform::SAMP_MINFILTER, value), Platform::RENDER_OK);
    EXPECT_EQ(value, Platform::TEXF_LINEAR);
    device.SetFVF(Platform::FVF_TEXTURED_VERTEX);
    // Compares with the number itself, so a changed constant is noticed even though it would still
    // read back correctly.
    EXPECT_EQ(device.GetFVF(), 0x144u);

    // The count is one past the last valid state, which makes it the smallest index to refuse. The
    // next two calls do the same for a texture stage and a sampler state out of range.
    EXPECT_EQ(device.SetRenderState(Platform::RENDER_STATE_COUNT, 1), Platform::RENDER_INVALID_CALL);
    EXPECT_EQ(device.SetTextureStageState(8, 1, 1), Platform::RENDER_INVALID_CALL);
    EXPECT_EQ(device.GetSamplerState(0, 99, value), Platform::RENDER_INVALID_CALL);
}

TEST(RenderDevice, LockingTexels)
{
    HeadlessDevice headless;
    std::unique_ptr<Platform::Texture> texture = headless.device->CreateTexture(3, 2);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->TexelAt(2, 1), 0u) << "a new texture is fully transparent";
    std::unique_ptr<Platform::TextureSurface> surface = texture->GetSurfaceLevel(0);
    ASSERT_TRUE(surface);
    // Level 0 is the one level this texture has; asking for another gives null.
    EXPECT_FALSE(texture->GetSurfaceLevel(1));
    Platform::LockedRect locked;
    ASSERT_EQ(surface->LockRect(locked, Platform::LOCK_DISCARD), Platform::RENDER_OK);
    // 3 texels of 4 bytes each, without padding.
    EXPECT_EQ(locked.pitch, 12);
    EXPECT_EQ(surface->LockRect(locked, 0), Platform::RENDER_INVALID_CALL) << "one lock at a time";
    // One pitch further is row 1, and index 2 there is the last column: texel (2, 1), read back
    // below.
    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + locked.pitch)[2] = 0xFF123456;
    ASSERT_EQ(surface->UnlockRect(), Platform::RENDER_OK);
    // An unlock needs a lock before it, so the second one is refused.
    EXPECT_EQ(surface->UnlockRect(), Platform::RENDER_INVALID_CALL);
    EXPECT_EQ(texture->TexelAt(2, 1), 0xFF123456u);

    EnableAlphaBlend(*headless.device);
    headless.device->SetTexture(0, texture.get());
    const auto quad = Quad(0, 0, 3, 2);
    // Checks that texels written under a lock also reach the drawing, not just TexelAt. The alpha
    // of 0xFF makes blending keep the colour exactly.
    EXPECT_EQ(headless.Frame(WHITE, [&] { headless.device->DrawTriangleFan(quad.data(), 2); }).At(2, 1),
              0xFF123456u);
}

TEST(RenderDevice, SpriteBatchDrawsSourceRectanglesModulatedAtPixelPositions)
{
    HeadlessDevice headless;
    std::unique_ptr<Platform::Texture> texture =
        headless.device->CreateTextureFromFile(DataPath("keyed.png"), MAGENTA, nullptr);
    std::unique_ptr<Platform::SpriteBatch> sprite = headless.device->CreateSpriteBatch();
    // Left, top, right and bottom, with the last two exclusive: columns 2 and 3 of both rows, that
    // is magenta and blue above white and black.
    const Platform::SourceRect rightHalf{2, 0, 4, 2};
    const Platform::Vector3 centre{0, 0, 0};
    const Platform::Vector3 position{30, 40, 0};
    EXPECT_EQ(sprite->Draw(texture.get(), nullptr, nullptr, &position, WHITE), Platform::RENDER_INVALID_CALL)
        << "drawing needs an open batch";

    const Platform::CapturedFrame& frame = headless.Frame(
        WHITE,
        [&]
        {
            ASSERT_EQ(sprite->Begin(Platform::SPRITE_ALPHABLEND), Platform::RENDER_OK);
            // A second Begin is refused but leaves the open batch usable, as the draws after it
            // show.
            EXPECT_EQ(sprite->Begin(Platform::SPRITE_ALPHABLEND), Platform::RENDER_INVALID_CALL);
            EXPECT_EQ(sprite->Draw(texture.get(), &rightHalf, &centre, &position, WHITE),
                      Platform::RENDER_OK);
            const Platform::Vector3 below{30, 50, 0};
            // The whole texture with its colours unchanged and its alpha halved; no source
            // rectangle means all of it.
            EXPECT_EQ(sprite->Draw(texture.get(), nullptr, nullptr, &below, 0x80FFFFFF), Platform::RENDER_OK);
            EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, &below, WHITE), Platform::RENDER_INVALID_CALL);
            EXPECT_EQ(sprite->End(), Platform::RENDER_OK);
        });
    EXPECT_EQ(frame.At(30, 40), WHITE) << "the keyed texel of the right half";
    EXPECT_EQ(frame.At(31, 40), BLUE);
    EXPECT_EQ(frame.At(30, 41), WHITE);
    EXPECT_EQ(frame.At(31, 41), BLACK);
    EXPECT_EQ(frame.At(32, 40), WHITE) << "nothing beyond the source rectangle";
    // Column 1 of row 0, the red texel, at 30 + 1 and 50 + 0. Red stays full because both the
    // texel and the white below have it, while blue comes from the white alone and is halved.
    const uint32_t halfRed = frame.At(31, 50);
    EXPECT_EQ(halfRed >> 16 & 0xFF, 0xFFu);
    EXPECT_NEAR(int(halfRed & 0xFF), 0x7F, 2) << "alpha 0x80 lets half the white through";
    // The batch was closed inside the frame, so there is nothing left to end.
    EXPECT_EQ(sprite->End(), Platform::RENDER_INVALID_CALL);
}

TEST(RenderDevice, LossIsReportedThenResetRestoresDefaults)
{
    HeadlessDevice headless;
    Platform::RenderDevice& device = *headless.device;
    // Set to something other than the default, so that the last check can tell a reset state from
    // a kept one.
    device.SetRenderState(Platform::RS_CULLMODE, Platform::CULL_NONE);
    EXPECT_EQ(device.TestCooperativeLevel(), Platform::RENDER_OK);

    // With true the device can be reset later; the next test passes false, after which Reset
    // fails.
    device.SimulateLoss(true);
    EXPECT_EQ(device.Reset(headless.params), Platform::RENDER_DEVICE_LOST) << "no reset while lost";
    EXPECT_EQ(device.Present(), Platform::RENDER_DEVICE_LOST);
    // This first query is what moves the device from lost to ready for a reset; the Reset and
    // Present above did not. A caller must therefore ask before it resets.
    EXPECT_EQ(device.TestCooperativeLevel(), Platform::RENDER_DEVICE_LOST) << "reported once";
    EXPECT_EQ(device.TestCooperativeLevel(), Platform::RENDER_DEVICE_NOT_RESET);
    EXPECT_EQ(device.Present(), Platform::RENDER_DEVICE_NOT_RESET);
    // The answer stays the same until Reset succeeds, however often it is asked.
    EXPECT_EQ(device.TestCooperativeLevel(), Platform::RENDER_DEVICE_NOT_RESET);
    ASSERT_EQ(device.Reset(headless.params), Platform::RENDER_OK);
    EXPECT_EQ(device.TestCooperativeLevel(), Platform::RENDER_OK);
    uint32_t cull = 0;
    device.GetRenderState(Platform::RS_CULLMODE, cull);
    EXPECT_EQ(cull, Platform::CULL_CCW) << "a reset device starts from the default states";
}

TEST(RenderDevice, LossThatTakesTheResourcesNeedsANewDevice)
{
    HeadlessDevice headless;
    std::unique_ptr<Platform::Texture> texture = SolidTexture(*headless.device, 4, 4, RED);
    headless.device->SimulateLoss(false);
    // The queries answer as they do for a loss that can be mended; the difference shows when Reset
    // fails.
    EXPECT_EQ(headless.device->TestCooperativeLevel(), Platform::RENDER_DEVICE_LOST);
    EXPECT_EQ(headless.device->TestCooperativeLevel(), Platform::RENDER_DEVICE_NOT_RESET);
    EXPECT_LT(headless.device->Reset(headless.params), 0);

    // The old device has to go before the new one is made, because the window takes one renderer
    // at a time.
    headless.device.reset();
    EXPECT_EQ(texture->Native(), nullptr) << "the old device's textures are gone with it";
    Platform::LockedRect locked;
    // The texture can still be locked without its device, though its native part is gone.
    EXPECT_EQ(texture->LockRect(0, locked, 0), Platform::RENDER_OK);
    EXPECT_EQ(texture->UnlockRect(0), Platform::RENDER_OK);
    ASSERT_EQ(headless.system->CreateDevice(0, Platform::DEVICE_TYPE_REFERENCE,
                                            Platform::CREATE_SOFTWARE_VERTEXPROCESSING, headless.params,
                                            headless.device),
              Platform::RENDER_OK);
    EXPECT_EQ(headless.device->TestCooperativeLevel(), Platform::RENDER_OK);
    std::unique_ptr<Platform::SpriteBatch> sprite = headless.device->CreateSpriteBatch();
    sprite->Begin(Platform::SPRITE_ALPHABLEND);
    // The batch is open and belongs to the new device, so the refusal is due to the texture.
    EXPECT_EQ(sprite->Draw(texture.get(), nullptr, nullptr, nullptr, WHITE), Platform::RENDER_INVALID_CALL)
        << "a texture of the old device cannot be drawn on the new one";
    EXPECT_EQ(headless.device->SetTexture(0, texture.get()), Platform::RENDER_INVALID_CALL);
    sprite->End();
    texture.reset(); // outliving its device is safe
}

TEST(RenderDevice, RenderTargetIsDrawnIntoThenCopiedTexelForPixelWithoutBlending)
{
    HeadlessDevice headless;
    Platform::RenderDevice& device = *headless.device;
    std::unique_ptr<Platform::Texture> target = device.CreateRenderTarget(8, 6);
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->IsRenderTarget());
    Platform::LockedRect locked;
    EXPECT_EQ(target->LockRect(0, locked, 0), Platform::RENDER_INVALID_CALL) << "a target is never locked";
    std::unique_ptr<Platform::Texture> blue = SolidTexture(device, 2, 2, BLUE);
    EXPECT_EQ(device.SetRenderTarget(blue.get()), Platform::RENDER_INVALID_CALL) << "not a render target";

    // Taken before any drawing, to be compared once the target has been cleared and drawn into.
    const uint64_t version = target->Version();
    const Platform::CapturedFrame& frame = headless.Frame(
        WHITE,
        [&]
        {
            ASSERT_EQ(device.SetRenderTarget(target.get()), Platform::RENDER_OK);
            EXPECT_EQ(device.GetRenderTarget(), target.get());
            // Clears the target that is set, not the back buffer: the frame stays white around the
            // copies.
            device.Clear(Platform::CLEAR_TARGET, 0x80FF0000, 1.0f, 0); // half-transparent red
            device.SetTexture(0, blue.get());
            // Positions now count from the target's own corner, so the blue quad covers its texels
            // (1, 1) to (2, 2).
            const auto quad = Quad(1, 1, 2, 2);
            device.DrawTriangleFan(quad.data(), 2);
            // Null hands drawing back to the back buffer, where the copies are to land.
            ASSERT_EQ(device.SetRenderTarget(nullptr), Platform::RENDER_OK);
            EXPECT_EQ(device.CopyTexture(target.get(), {0, 0, 8, 6}, 10, 20), Platform::RENDER_OK);
            // Partly off the texture: only rows 4 and 5 of it exist, and they land where they would.
            EXPECT_EQ(device.CopyTexture(target.get(), {-2, 4, 8, 10}, 40, 40), Platform::RENDER_OK);
            // One fan and two copies. The clear is not counted.
            EXPECT_EQ(device.DrawCallsThisFrame(), 3u);
        });
    EXPECT_GT(target->Version(), version) << "drawing into a target changes it";
    EXPECT_EQ(frame.At(10, 20), RED) << "copied, not blended over the white";
    // Target texel (1, 1) lands at (10 + 1, 20 + 1); the blue square ends at (12, 22), so (13, 23)
    // is red again.
    EXPECT_EQ(frame.At(11, 21), BLUE);
    EXPECT_EQ(frame.At(12, 22), BLUE);
    EXPECT_EQ(frame.At(13, 23), RED);
    // The last copied pixel: 10 + 8 - 1 and 20 + 6 - 1.
    EXPECT_EQ(frame.At(17, 25), RED);
    EXPECT_EQ(frame.At(18, 20), WHITE);
    EXPECT_EQ(frame.At(10, 26), WHITE);
    EXPECT_EQ(frame.At(41, 40), WHITE);
    // Columns -2 and -1 would fall on x = 40 and 41, which stay white, so column 0 is at 42 and
    // column 7 at 49. Rows 4 and 5 fall on y = 40 and 41.
    EXPECT_EQ(frame.At(42, 40), RED);
    EXPECT_EQ(frame.At(49, 41), RED);
    EXPECT_EQ(frame.At(42, 42), WHITE);
    // The end of the frame moves the count here and starts the next one at 0.
    EXPECT_EQ(device.LastFrameDrawCalls(), 3u);
    EXPECT_EQ(device.DrawCallsThisFrame(), 0u);
    EXPECT_NE(target->Serial(), blue->Serial());
}

TEST(RenderDevice, ATargetDestroyedWhileDrawnIntoHandsDrawingBackToTheBackBuffer)
{
    HeadlessDevice headless;
    std::unique_ptr<Platform::Texture> target = headless.device->CreateRenderTarget(4, 4);
    ASSERT_EQ(headless.device->SetRenderTarget(target.get()), Platform::RENDER_OK);
    // The target is still set at this moment; the device has to let go of it, or it would keep a
    // pointer to a destroyed texture.
    target.reset();
    EXPECT_EQ(headless.device->GetRenderTarget(), nullptr);
    // The clear reaches the visible frame again without any call to SetRenderTarget.
    EXPECT_EQ(headless.Frame(GREEN, [] {}).At(0, 0), GREEN);
}

TEST(RenderDevice, ContentEpochChangesWhenTargetsMayHaveLostTheirPictures)
{
    HeadlessDevice headless;
    Platform::RenderDevice& device = *headless.device;
    const uint64_t first = device.ContentEpoch();
    headless.Frame(WHITE, [] {});
    EXPECT_EQ(device.ContentEpoch(), first) << "frames alone keep it";
    device.SimulateLoss(true);
    // The epoch changes with the loss itself, before anyone has asked for the device's state.
    const uint64_t lost = device.ContentEpoch();
    EXPECT_NE(lost, first);
    // The first query reports the loss and the second that a reset is due; Reset is refused before
    // that.
    device.TestCooperativeLevel();
    device.TestCooperativeLevel();
    ASSERT_EQ(device.Reset(headless.params), Platform::RENDER_OK);
    EXPECT_NE(device.ContentEpoch(), lost);
    // The reset gives a new value and does not return to the first, so a picture remembered with
    // either earlier epoch is recognised as stale.
    EXPECT_NE(device.ContentEpoch(), first);
}
