// Headless windows and devices for the render tests: SDL's dummy video driver with the software
// renderer, which draws exactly as a shown window would.
#pragma once

#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/system/System.h"
#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace RenderTest
{

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t RED = 0xFFFF0000;
constexpr uint32_t GREEN = 0xFF00FF00;
constexpr uint32_t BLUE = 0xFF0000FF;
constexpr uint32_t MAGENTA = 0xFFFF00FF;

inline std::string DataPath(const std::string& name)
{
    return std::string(TARN_TEST_DATA) + "/render/" + name;
}

// A hidden top-level window whose client area is exactly width x height.
class HeadlessWindow
{
public:
    HeadlessWindow(int width, int height)
    {
        Platform::SetHeadless(true);
        Platform::WindowClass windowClass;
        windowClass.className = "TarnRenderTest";
        windowClass.procedure = &Platform::DefWindowProc;
        Platform::RegisterClass(windowClass); // 0 when an earlier test registered it already
        Platform::Rect outer{0, 0, width, height};
        Platform::AdjustWindowRect(outer, STYLE, false);
        Platform::CreateWindowParams params;
        params.className = windowClass.className;
        params.title = "render test";
        params.style = STYLE;
        params.width = outer.right - outer.left;
        params.height = outer.bottom - outer.top;
        handle_ = Platform::CreateWindow(params);
    }
    ~HeadlessWindow() { Platform::DestroyWindow(handle_); }
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    Platform::WindowHandle Handle() const { return handle_; }

private:
    static constexpr uint32_t STYLE = Platform::WS_CAPTION | Platform::WS_SYSMENU;
    Platform::WindowHandle handle_ = nullptr;
};

// A window with a software device on it, as the renderer's fallback chain ends up headless.
struct HeadlessDevice
{
    explicit HeadlessDevice(int width = 128, int height = 96) : window(width, height)
    {
        system = Platform::RenderSystem::Create();
        if (!system)
        {
            return;
        }
        params.deviceWindow = window.Handle();
        params.windowed = 1;
        params.swapEffect = Platform::SWAP_EFFECT_FLIP;
        system->CreateDevice(0, Platform::DEVICE_TYPE_REFERENCE, Platform::CREATE_SOFTWARE_VERTEXPROCESSING,
                             params, device);
    }
    ~HeadlessDevice()
    {
        device.reset();
        system.reset();
    }

    // Clears to `color`, runs `draw`, presents; the presented frame is then LastFrame().
    template <typename Draw> const Platform::CapturedFrame& Frame(uint32_t color, Draw draw)
    {
        device->Clear(Platform::CLEAR_TARGET, color, 1.0f, 0);
        device->BeginScene();
        draw();
        device->EndScene();
        device->Present();
        return device->LastFrame();
    }

    HeadlessWindow window;
    std::unique_ptr<Platform::RenderSystem> system;
    Platform::PresentParameters params;
    std::unique_ptr<Platform::RenderDevice> device;
};

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder
{
public:
    explicit TempFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("tarn-" + name + "-" + std::to_string(Platform::CurrentProcessId())))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        // TARN_KEEP_SCREENSHOTS keeps the pictures for a look by eye.
        if (std::getenv("TARN_KEEP_SCREENSHOTS") == nullptr)
        {
            std::filesystem::remove_all(path_);
        }
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace RenderTest

#include "view/Direct2D.h"
#include "view/Mode.h"

#include <functional>
#include <vector>

namespace RenderTest
{

// A mode that records its calls and draws what the test asks for.
class ProbeMode : public TarnView::Mode
{
public:
    ProbeMode(int32_t number, TarnView::Direct2D* renderer) : Mode(number, renderer) {}

    void Draw(float frameTime) override
    {
        drawTimes.push_back(frameTime);
        if (onDraw)
        {
            onDraw();
        }
    }
    void DrawSprites(float frameTime) override
    {
        spriteTimes.push_back(frameTime);
        if (onDrawSprites)
        {
            onDrawSprites();
        }
    }
    void Update(float frameTime) override { updateTimes.push_back(frameTime); }
    void Enter() override {}
    void Leave() override {}

    std::function<void()> onDraw;
    std::function<void()> onDrawSprites;
    std::vector<float> updateTimes;
    std::vector<float> drawTimes;
    std::vector<float> spriteTimes;
};

// The renderer on a headless window under a manual clock.
struct HeadlessRenderer
{
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;
    static constexpr int64_t PERIOD_US = 16667; // a little over 1/60 s, so each advance owes a frame

    // keepFrames: turn on the read-back of presented frames (off in a renderer by default).
    explicit HeadlessRenderer(bool keepFrames = true)
        : window(WIDTH, HEIGHT), previousClock(Platform::SetClock(&clock))
    {
        if (keepFrames)
        {
            renderer.SetFrameCapture(true);
        }
        initialised =
            renderer.Init(window.Handle(), Platform::Rect{0, 0, WIDTH, HEIGHT}, "RenderTest", 60.0f);
    }
    ~HeadlessRenderer()
    {
        renderer.Release();
        Platform::SetClock(previousClock);
    }
    HeadlessRenderer(const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

    // Registers and activates a probe mode as mode 0.
    ProbeMode& AddProbeMode()
    {
        auto mode = std::make_unique<ProbeMode>(0, &renderer);
        ProbeMode& probe = *mode;
        renderer.RegisterMode(std::move(mode));
        renderer.ActivateFirstMode();
        return probe;
    }

    // Lets a frame period pass and makes passes until a frame has run (the timer's first pass
    // only starts its count).
    void RunFrame()
    {
        const uint64_t before = renderer.GetFrameCount();
        for (int pass = 0; pass < 10 && renderer.GetFrameCount() == before; ++pass)
        {
            clock.AdvanceMicroseconds(PERIOD_US);
            renderer.Frame();
        }
    }

    const Platform::CapturedFrame& LastFrame() const { return renderer.GetDevice()->LastFrame(); }

    Platform::ManualClock clock;
    HeadlessWindow window;
    Platform::Clock* previousClock;
    TarnView::Direct2D renderer;
    bool initialised = false;
};

} // namespace RenderTest
