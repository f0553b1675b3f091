// DirectX: the renderer of the game window. It paces frames at a fixed rate, takes one window
// message per pass, and updates and draws the current mode. It owns the mode manager; the device,
// the sprite batch and the managers that draw through them join it with the render device.
#pragma once

#include "core/OwnedPtr.h"
#include "core/WindowUtil.h"
#include "view/FrameTimer.h"
#include "view/ModeManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace TarnView
{

class DirectX
{
public:
    DirectX();
    virtual ~DirectX();
    DirectX(const DirectX&) = delete;
    DirectX& operator=(const DirectX&) = delete;

    virtual void RecreateDevice();
    // Releases what the renderer holds of the platform, the game window included.
    virtual void Release();
    virtual void SetupRenderState() = 0;
    virtual void SetupPresentParameters() = 0;

    // For the main window recorded when the environment created it; false without one or with a
    // frame rate that is not positive.
    bool Init(const std::string& name, float framesPerSecond);
    bool Init(Tarn::WindowHandle window, const Tarn::WindowRect& rect, const std::string& name,
              float framesPerSecond);
    bool InitDevice();

    // One pass of the main loop: at most one window message, then at most one frame. A pass that
    // finds neither waits (real clock only) for the next message or the next frame's time.
    void Frame();
    // One drawn frame.
    void Render(float period);

    void ResetFrameTimer() { frameTimer_.accumulator = 0.0f; }
    float GetAccumulator() const { return frameTimer_.accumulator; }
    float GetPeriod() const { return frameTimer_.Period(); }
    uint64_t GetFrameCount() const { return frameCount_; }

    ModeManager* GetModeManager() const { return modeManager_.Get(); }
    bool RegisterMode(std::unique_ptr<Mode> mode);
    bool ActivateFirstMode();
    bool ChangeMode(int32_t number);

    Tarn::WindowHandle GetWindow() const { return window_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }

    // Waiting while idle is on by default; off, the loop spins as fast as it can (for comparison).
    static void SetIdleWait(bool on);
    static bool IsIdleWait();

protected:
    Tarn::WindowHandle window_ = nullptr;
    int32_t width_ = 800;
    int32_t height_ = 600;
    int32_t windowed_ = 1;
    Tarn::OwnedPtr<ModeManager> modeManager_;
    std::string name_;
    float frameRate_ = 60.0f;
    FrameTimer frameTimer_;

private:
    bool TakeOneMessage();
    bool RunDueFrame();
    void WaitForWork();

    uint64_t frameCount_ = 0;
};

} // namespace TarnView
