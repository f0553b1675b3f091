// DirectX: the renderer of the game window. It owns the render device, paces frames at a fixed
// rate, takes one window message per pass, updates and draws the current mode, and recovers from
// a lost device. It owns the mode manager, the texture manager and the text renderer.
#pragma once

#include "core/OwnedPtr.h"
#include "core/WindowUtil.h"
#include "platform/render/RenderTypes.h"
#include "view/FrameTimer.h"
#include "view/FreeType2.h"
#include "view/GuiList.h"
#include "view/ModeManager.h"
#include "view/TextureManager.h"
#include "view/ViewTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Platform
{
class RenderDevice;
class RenderSystem;
class SpriteBatch;
class Texture;
} // namespace Platform

namespace TarnView
{

class DirectX
{
public:
    DirectX();
    virtual ~DirectX();
    DirectX(const DirectX&) = delete;
    DirectX& operator=(const DirectX&) = delete;

    // Releases the sprite batch and the device, makes them again and reloads every texture.
    virtual void RecreateDevice();
    // Releases the sprite batch, the device, the render system and the game window.
    virtual void Release();
    virtual void SetupRenderState() = 0;
    virtual void SetupPresentParameters() = 0;

    // For the main window recorded when the environment created it; false without a render system,
    // without a device, or with a frame rate that is not positive.
    bool Init(const std::string& name, float framesPerSecond);
    bool Init(Tarn::WindowHandle window, const Tarn::WindowRect& rect, const std::string& name,
              float framesPerSecond);
    // An accelerated device if there is one, else the software one; one error line when none.
    bool InitDevice();
    // Reset with the stored presentation parameters; a new device when that fails.
    void ResetDevice();

    // One pass of the main loop: at most one window message, then at most one frame. A pass that
    // takes no message waits (real clock only) for the next message or the next frame's time.
    void Frame();
    // One drawn frame: white clear, the scene, the sprite batch, present.
    void Render(float period);

    // Draws a texture rectangle through the open sprite batch with the alpha over white.
    bool DrawSprite(const Platform::Texture* texture, const Rect& source, float x, float y, uint8_t alpha);

    std::unique_ptr<Platform::Texture> CreateTexture(int32_t width, int32_t height);
    std::unique_ptr<Platform::Texture> CreateTextureFromFile(const std::string& path, uint32_t colorKey,
                                                             Platform::ImageInfo* info);

    // Writes the last presented frame as PNG; false when none was kept (see SetFrameCapture).
    bool SaveScreenshot(const std::string& path) const;
    // Keeping the presented frame costs a read-back per frame: off unless asked for (screenshots,
    // tests that look at pixels).
    void SetFrameCapture(bool on);

    // Drawing that saves work without changing a pixel (a tile map kept in a texture, unchanged
    // frames not drawn again): on unless the environment sets TARN_DRAW_CACHE=off, which keeps the
    // plain path to compare with.
    void SetDrawCaching(bool on);
    bool IsDrawCaching() const { return drawCaching_; }

    void ResetFrameTimer() { frameTimer_.accumulator = 0.0f; }
    float GetAccumulator() const { return frameTimer_.accumulator; }
    float GetPeriod() const { return frameTimer_.Period(); }
    uint64_t GetFrameCount() const { return frameCount_; }
    // Drawn over every frame after the modes and their sprites (a diagnostics overlay); none when
    // empty. Screenshots hold what the frame showed, the overlay with it.
    void SetOverlay(std::function<void()> draw) { overlay_ = std::move(draw); }
    // Frames presented so far (a frame that shows nothing new is not, see SetDrawCaching).
    uint64_t GetPresentedFrames() const { return presentedFrames_; }
    // The draw calls of the modes in the last frame (presented or not), the overlay's left out.
    uint32_t GetDrawCalls() const { return drawCalls_; }
    // What the last frame's update and draw took on the clock's counter, in milliseconds.
    double GetLastUpdateMs() const { return lastUpdateMs_; }
    double GetLastDrawMs() const { return lastDrawMs_; }

    ModeManager* GetModeManager() const { return modeManager_.Get(); }
    bool RegisterMode(std::unique_ptr<Mode> mode);
    bool ActivateFirstMode();
    bool ChangeMode(int32_t number);

    GuiList* GetGuiList() const { return guiList_.Get(); }
    TextureManager* GetTextureManager() const { return textureManager_.Get(); }
    FreeType2& GetFreeType2() { return text_; }
    bool DrawText(const std::string& text, const Point& position, int32_t size, uint32_t color);
    bool DrawTextBox(const Point& position, int32_t size, const std::string& text, const Rect& box,
                     uint32_t color);

    Platform::RenderDevice* GetDevice() const { return device_.get(); }
    Platform::SpriteBatch* GetSpriteBatch() const { return sprite_.get(); }
    const Platform::DisplayMode& GetDisplayMode() const { return displayMode_; }
    const Platform::PresentParameters& GetPresentParameters() const { return presentParameters_; }

    Tarn::WindowHandle GetWindow() const { return window_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }

    // Waiting while idle is on by default; off, the loop spins as fast as it can (for comparison).
    static void SetIdleWait(bool on);
    // How long the loop may sleep now, in milliseconds (0: a frame is owed). Until the next frame
    // is due; on a still screen (STILL_FRAMES frames in a row presented nothing and no message
    // came) one frame longer, the two then run back to back: half the wake-ups while nothing moves,
    // and a message still ends the sleep at once.
    uint32_t IdleWaitMs() const;
    static constexpr uint32_t STILL_FRAMES = 30;

protected:
    Platform::PresentParameters presentParameters_;
    Tarn::WindowHandle window_ = nullptr;
    int32_t width_ = 800;
    int32_t height_ = 600;
    int32_t windowed_ = 1;
    uint32_t backBufferFormat_ = Platform::FORMAT_X8R8G8B8;
    Tarn::OwnedPtr<ModeManager> modeManager_;
    Tarn::OwnedPtr<GuiList> guiList_; // outlives the modes, whose widgets detach themselves
    Tarn::OwnedPtr<TextureManager> textureManager_;
    std::string name_;
    Platform::DisplayMode displayMode_;
    uint32_t adapter_ = 0;
    float frameRate_ = 60.0f;
    std::unique_ptr<Platform::RenderSystem> renderSystem_;
    std::unique_ptr<Platform::RenderDevice> device_;
    FreeType2 text_;
    std::unique_ptr<Platform::SpriteBatch> sprite_;
    FrameTimer frameTimer_;

private:
    bool TakeOneMessage();
    void RunDueFrame();
    void WaitForWork();
    bool CreateDevice();
    bool DeviceReady();
    void DrawFrame(float period);

    uint64_t frameCount_ = 0;
    uint64_t presentedFrames_ = 0;
    uint32_t stillFrames_ = 0; // frames in a row that presented nothing, with no message taken
    uint32_t drawCalls_ = 0;
    std::function<void()> overlay_;
    double lastUpdateMs_ = 0;
    double lastDrawMs_ = 0;
    bool frameCapture_ = false;
    bool drawCaching_;
    bool recovering_ = false;
    bool deviceFailureLogged_ = false;
};

} // namespace TarnView
