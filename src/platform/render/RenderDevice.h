// The render device of one window over an SDL renderer: clear, scenes, present, textures, render
// states, triangle fans, sprite batches, the lost/resettable states and the kept last frame.
#pragma once

#include "platform/render/RenderTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Texture;

namespace Platform
{

namespace Detail
{
struct DeviceContext;
}

class SpriteBatch;
class Texture;

// A frame read back from the back buffer just before it was presented, opaque 0xFFRRGGBB texels.
struct CapturedFrame
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;

    bool Empty() const { return pixels.empty(); }
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

class RenderDevice
{
public:
    // Made by RenderSystem::CreateDevice.
    RenderDevice(std::shared_ptr<Detail::DeviceContext> context, const PresentParameters& params,
                 bool headless);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // RENDER_OK when ready; after a loss RENDER_DEVICE_LOST once (the frame is to be skipped), then
    // RENDER_DEVICE_NOT_RESET until Reset.
    RenderResult TestCooperativeLevel();
    // Applies the parameters again and sets every state back to its default. Fails with
    // RENDER_DEVICE_LOST while the device is lost, and for good when a loss took the device's
    // resources with it: then only a new device helps.
    RenderResult Reset(PresentParameters& params);
    RenderResult Present();
    const PresentParameters& GetPresentParameters() const { return params_; }

    RenderResult Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil);
    RenderResult BeginScene();
    RenderResult EndScene();

    // Blank (all texels 0) ARGB texture; null on failure (zero size included).
    std::unique_ptr<Texture> CreateTexture(uint32_t width, uint32_t height);
    // An image file (ANSI path) with the colour key applied; `info` (optional) receives the
    // source's size. Null when the file cannot be read.
    std::unique_ptr<Texture> CreateTextureFromFile(const std::string& path, uint32_t colorKey,
                                                   ImageInfo* info);
    std::unique_ptr<SpriteBatch> CreateSpriteBatch();
    // A texture to draw into (see SetRenderTarget); its texels start transparent black and are
    // lost with the device's resources (see ContentEpoch). Null on failure.
    std::unique_ptr<Texture> CreateRenderTarget(uint32_t width, uint32_t height);
    // Clears and draws go into that render target from now on, or into the back buffer again
    // with null. A target must come from this device; Present hands drawing back to the buffer.
    RenderResult SetRenderTarget(Texture* target);
    const Texture* GetRenderTarget() const;
    // Copies the source rectangle of a texture texel for pixel to (x, y), replacing what was
    // there: no blending, filtering or colour. The parts off the texture or the target are left out.
    RenderResult CopyTexture(const Texture* texture, const SourceRect& source, int32_t x, int32_t y);
    // Changes whenever what was drawn into render targets may have been lost (a loss, a reset):
    // whoever keeps a picture in one draws it again when this differs from when it drew.
    uint64_t ContentEpoch() const { return epoch_; }

    RenderResult SetRenderState(uint32_t state, uint32_t value);
    RenderResult GetRenderState(uint32_t state, uint32_t& value) const;
    RenderResult SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
    RenderResult GetTextureStageState(uint32_t stage, uint32_t type, uint32_t& value) const;
    RenderResult SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value);
    RenderResult GetSamplerState(uint32_t sampler, uint32_t type, uint32_t& value) const;
    RenderResult SetFVF(uint32_t fvf);
    uint32_t GetFVF() const { return fvf_; }
    // Stage 0 only is sampled; the texture must come from this device (or be null).
    RenderResult SetTexture(uint32_t stage, Texture* texture);
    const Texture* GetTexture(uint32_t stage) const;

    // A triangle fan of primitiveCount + 2 vertices, read during the call.
    RenderResult DrawTriangleFan(const TexturedVertex* vertices, uint32_t primitiveCount);

    // A window whose size differs from the back buffer's shows the frame scaled (see
    // ContentScaling.h); frames, screenshots and captures keep the back buffer's size.
    bool IsDrawingScaled() const { return drawingToCanvas_; }

    // The last presented frame is kept when capture is on: on by default for a headless run,
    // where screenshots are the only way to see anything, off otherwise (reading back costs).
    void SetFrameCapture(bool on) { capture_ = on; }
    bool IsFrameCaptureOn() const { return capture_; }
    const CapturedFrame& LastFrame() const { return lastFrame_; }
    // With capture on, the last picture as a scaled window showed it (bars included); empty when
    // the frame was shown one to one.
    const CapturedFrame& LastShownFrame() const { return shownFrame_; }
    // Writes the last presented frame as PNG (ANSI path); false when none was kept or on failure.
    bool SaveScreenshot(const std::string& path) const;

    // Draws (triangle fans, texture copies, sprites) so far in this frame, and in the last
    // presented one; render targets included.
    uint32_t DrawCallsThisFrame() const;
    uint32_t LastFrameDrawCalls() const { return lastDrawCalls_; }

    // With skipping on, a frame that draws exactly what the last presented frame drew, from the
    // same pictures, with nothing else changed (a texture's texels, a render target, a reset, the
    // window exposed or resized, a kept frame asked for) is neither drawn nor presented: its draws
    // wait for Present, which sends them only when they differ. Off, every draw is sent at once.
    void SetSkipUnchangedFrames(bool on);
    uint64_t PresentedFrames() const { return presentedFrames_; }
    uint64_t SkippedFrames() const { return skippedFrames_; }

    // What the device draws with, for logs and tests.
    std::string RendererName() const;
    bool IsSoftware() const;
    bool IsVsync() const { return vsync_; }

    // Test hook: the device becomes lost as if the display had been taken away. With
    // `resettable` a Reset brings it back; otherwise its resources are gone and Reset fails.
    void SimulateLoss(bool resettable);

private:
    enum class State
    {
        Ready,
        Lost,
        NotReset,
    };

    static int OnSdlEvent(void* self, SDL_Event* event);
    void MarkLost(bool resettable);
    void ApplyPresentParameters(const PresentParameters& params);
    void SetDefaultStates();
    void CaptureFrame();
    bool PresentsThisFrame();
    bool ReadTarget(CapturedFrame& frame) const;
    int EffectiveBlendMode() const;
    // Draws the next frame into the window, or into the canvas when the window's picture is scaled.
    void ChooseTarget();
    // The canvas scaled into the window with bars around it, ready to present.
    void ShowCanvas();

    std::shared_ptr<Detail::DeviceContext> context_;
    PresentParameters params_;
    bool headless_;
    bool vsync_ = false;
    bool capture_;
    bool inScene_ = false;
    std::atomic<State> state_{State::Ready};
    std::atomic<bool> resourcesLost_{false};
    std::atomic<uint64_t> epoch_;
    std::array<uint32_t, RENDER_STATE_COUNT> renderStates_{};
    std::array<std::array<uint32_t, TEXTURE_STAGE_STATE_COUNT>, TEXTURE_STAGE_COUNT> stageStates_{};
    std::array<std::array<uint32_t, SAMPLER_STATE_COUNT>, TEXTURE_STAGE_COUNT> samplerStates_{};
    uint32_t fvf_ = 0;
    uint32_t lastDrawCalls_ = 0;
    uint64_t presentedFrames_ = 0;
    uint64_t skippedFrames_ = 0;
    // Window events come through SDL's event watch, possibly from another thread.
    std::atomic<bool> windowChanged_{true};
    bool frameKept_ = false; // the last presented frame was read back
    CapturedFrame lastFrame_;
    CapturedFrame spareFrame_;
    CapturedFrame shownFrame_;
    // The frame at the back buffer's size while the window shows it scaled; freed with the renderer.
    SDL_Texture* canvas_ = nullptr;
    bool drawingToCanvas_ = false;
};

} // namespace Platform
