// The renderer: device creation and recovery, the frame loop, drawing and forwarding.
#include "view/DirectX.h"

#include "core/Log.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/Texture.h"
#include "platform/system/System.h"
#include "platform/window/Messages.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace TarnView
{
namespace
{

constexpr uint32_t CLEAR_COLOR = 0xFFFFFFFF;

std::atomic<bool> g_idleWait{true};

bool DrawCachingWanted()
{
    const char* setting = std::getenv("TARN_DRAW_CACHE");
    return setting == nullptr || (std::string(setting) != "off" && std::string(setting) != "0");
}

// Waiting on real time makes sense only when time is real: a manual clock moves when told to.
bool ClockIsReal()
{
    return dynamic_cast<const Platform::RealClock*>(&Platform::GetClock()) != nullptr;
}

struct DeviceChoice
{
    uint32_t type;
    uint32_t behaviour;
};

// Hardware with hardware vertex processing, hardware with software, then the software device.
constexpr DeviceChoice DEVICE_CHOICES[] = {
    {Platform::DEVICE_TYPE_HARDWARE, Platform::CREATE_HARDWARE_VERTEXPROCESSING},
    {Platform::DEVICE_TYPE_HARDWARE, Platform::CREATE_SOFTWARE_VERTEXPROCESSING},
    {Platform::DEVICE_TYPE_REFERENCE, Platform::CREATE_SOFTWARE_VERTEXPROCESSING},
};

} // namespace

DirectX::DirectX()
    : guiList_(new GuiList(this)), textureManager_(new TextureManager(this)), text_(this, &sprite_),
      frameTimer_(frameRate_), drawCaching_(DrawCachingWanted())
{
    modeManager_.Reset(new ModeManager(this));
    SetModeManager(modeManager_.Get());
}

DirectX::~DirectX()
{
    Release();
    WithdrawModeManager(modeManager_.Get());
    modeManager_.Reset();
    text_.ClearCache();
}

void DirectX::SetIdleWait(bool on)
{
    g_idleWait = on;
}

// ---------------------------------------------------------------------------------------------
// Device
// ---------------------------------------------------------------------------------------------

bool DirectX::Init(const std::string& name, float framesPerSecond)
{
    return Init(Tarn::WindowUtil::GetMainWindow(), Tarn::WindowUtil::GetMainWindowRect(), name,
                framesPerSecond);
}

bool DirectX::Init(Tarn::WindowHandle window, const Tarn::WindowRect& rect, const std::string& name,
                   float framesPerSecond)
{
    if (!(framesPerSecond > 0.0f) || !std::isfinite(framesPerSecond))
    {
        return false;
    }
    name_ = name;
    frameRate_ = framesPerSecond;
    frameTimer_.SetPeriodFromRate();
    windowed_ = 1;
    window_ = window;
    width_ = rect.right - rect.left;
    height_ = rect.bottom - rect.top;
    renderSystem_ = Platform::RenderSystem::Create();
    if (!renderSystem_)
    {
        return false;
    }
    return InitDevice();
}

bool DirectX::InitDevice()
{
    if (!renderSystem_)
    {
        return false;
    }
    if (renderSystem_->GetAdapterDisplayMode(adapter_, displayMode_) == Platform::RENDER_OK)
    {
        backBufferFormat_ = displayMode_.format;
    }
    presentParameters_ = Platform::PresentParameters{};
    SetupPresentParameters();
    if (!CreateDevice())
    {
        return false;
    }
    sprite_ = device_->CreateSpriteBatch();
    if (!sprite_)
    {
        return false;
    }
    device_->SetFrameCapture(frameCapture_);
    device_->SetSkipUnchangedFrames(drawCaching_);
    SetupRenderState();
    return true;
}

bool DirectX::CreateDevice()
{
    Platform::RenderResult result = Platform::RENDER_FAIL;
    for (const DeviceChoice& choice : DEVICE_CHOICES)
    {
        result = renderSystem_->CreateDevice(0, choice.type, choice.behaviour, presentParameters_, device_);
        if (device_)
        {
            deviceFailureLogged_ = false;
            return true;
        }
    }
    // While a lost device is being recreated frame after frame, one line says it all.
    if (!deviceFailureLogged_)
    {
        Tarn::LogError("%s Error [%u]", "TarnView::DirectX::InitDevice", static_cast<unsigned>(result));
        deviceFailureLogged_ = recovering_;
    }
    return false;
}

void DirectX::ResetDevice()
{
    if (device_ && device_->Reset(presentParameters_) == Platform::RENDER_OK)
    {
        // A reset device starts from its default states; the sprite renderer needs its own.
        SetupRenderState();
        return;
    }
    RecreateDevice();
}

void DirectX::RecreateDevice()
{
    sprite_.reset();
    device_.reset();
    recovering_ = true;
    InitDevice();
    recovering_ = false;
    textureManager_->ReloadAll();
    // The reloaded glyph textures are blank; the cache still holds their records.
    text_.RestoreGlyphs();
}

void DirectX::Release()
{
    sprite_.reset();
    device_.reset();
    renderSystem_.reset();
    if (window_)
    {
        Platform::DestroyWindow(std::exchange(window_, nullptr));
    }
}

std::unique_ptr<Platform::Texture> DirectX::CreateTexture(int32_t width, int32_t height)
{
    if (!device_ || width <= 0 || height <= 0)
    {
        return nullptr;
    }
    return device_->CreateTexture(uint32_t(width), uint32_t(height));
}

std::unique_ptr<Platform::Texture> DirectX::CreateTextureFromFile(const std::string& path, uint32_t colorKey,
                                                                  Platform::ImageInfo* info)
{
    return device_ ? device_->CreateTextureFromFile(path, colorKey, info) : nullptr;
}

bool DirectX::SaveScreenshot(const std::string& path) const
{
    return device_ && device_->SaveScreenshot(path);
}

void DirectX::SetDrawCaching(bool on)
{
    drawCaching_ = on;
    if (device_)
    {
        device_->SetSkipUnchangedFrames(on);
    }
}

void DirectX::SetFrameCapture(bool on)
{
    frameCapture_ = on;
    if (device_)
    {
        device_->SetFrameCapture(on);
    }
}

// ---------------------------------------------------------------------------------------------
// Frame loop
// ---------------------------------------------------------------------------------------------

// After a frame the loop waits at once for the next, rather than after one more pass: a pass costs
// a pump of SDL's events, and at 60 frames a second on an unchanged screen that counts.
void DirectX::Frame()
{
    const bool tookMessage = TakeOneMessage();
    if (tookMessage)
    {
        stillFrames_ = 0;
    }
    RunDueFrame();
    if (!tookMessage)
    {
        WaitForWork();
    }
}

bool DirectX::TakeOneMessage()
{
    Platform::Message message;
    if (!Platform::TakeMessage(message))
    {
        return false;
    }
    // A message no dispatcher takes goes through the registry a second time: DispatchMessage
    // calls the window procedure (WindowUtil::WindowProc), which asks the registry again before
    // default processing. Harmless, and a message sent straight to the window needs that path.
    if (!Tarn::WindowUtil::Dispatch(message.message, message.window,
                                    static_cast<unsigned int>(message.wParam),
                                    static_cast<long>(message.lParam)))
    {
        Platform::TranslateMessage(message);
        Platform::DispatchMessage(message);
    }
    return true;
}

// A backlog is worked off one frame per pass, each with the fixed period.
void DirectX::RunDueFrame()
{
    frameTimer_.accumulator += frameTimer_.Elapsed();
    if (frameTimer_.accumulator <= 0.0f)
    {
        return;
    }
    const float period = frameTimer_.Period();
    frameTimer_.accumulator -= period;
    const int64_t start = Platform::QueryCounter();
    modeManager_->Update(period);
    const int64_t updated = Platform::QueryCounter();
    const uint64_t presentedBefore = presentedFrames_;
    Render(period);
    stillFrames_ = presentedFrames_ != presentedBefore ? 0 : std::min(stillFrames_ + 1, STILL_FRAMES);
    const double frequency = double(std::max<int64_t>(1, Platform::QueryCounterFrequency()));
    lastUpdateMs_ = double(updated - start) * 1000.0 / frequency;
    lastDrawMs_ = double(Platform::QueryCounter() - updated) * 1000.0 / frequency;
    ++frameCount_;
}

void DirectX::WaitForWork()
{
    if (!g_idleWait || !ClockIsReal())
    {
        return;
    }
    Platform::WaitForInput(IdleWaitMs());
}

uint32_t DirectX::IdleWaitMs() const
{
    // The next frame is due once the accumulator has grown past 0.
    const double accumulator = frameTimer_.accumulator;
    if (accumulator > 0.0)
    {
        return 0;
    }
    const double still = stillFrames_ >= STILL_FRAMES ? frameTimer_.Period() : 0.0;
    return static_cast<uint32_t>(std::ceil((still - accumulator) * 1000.0));
}

// Whether this frame can draw: a lost device skips it, a resettable one is reset (or made anew),
// and a device that could not be made again is tried once more.
bool DirectX::DeviceReady()
{
    if (!device_)
    {
        RecreateDevice();
        return device_ && sprite_;
    }
    const Platform::RenderResult state = device_->TestCooperativeLevel();
    if (state == Platform::RENDER_DEVICE_LOST)
    {
        return false;
    }
    if (state == Platform::RENDER_DEVICE_NOT_RESET)
    {
        ResetDevice();
    }
    return device_ && sprite_;
}

void DirectX::Render(float period)
{
    if (!renderSystem_)
    {
        // Never initialised: the modes still run their frame, nothing is shown.
        DrawFrame(period);
        return;
    }
    if (!DeviceReady())
    {
        return;
    }
    device_->Clear(Platform::CLEAR_TARGET | Platform::CLEAR_ZBUFFER, CLEAR_COLOR, 1.0f, 0);
    device_->BeginScene();
    modeManager_->Draw(period);
    device_->EndScene();
    sprite_->Begin(Platform::SPRITE_ALPHABLEND);
    modeManager_->DrawSprites(period);
    sprite_->End();
    drawCalls_ = device_->DrawCallsThisFrame();
    if (overlay_)
    {
        device_->BeginScene();
        overlay_();
        device_->EndScene();
    }
    const uint64_t presented = device_->PresentedFrames();
    const Platform::RenderResult result = device_->Present();
    presentedFrames_ += device_->PresentedFrames() - presented;
    if (result == Platform::RENDER_DEVICE_NOT_RESET)
    {
        ResetDevice();
    }
}

void DirectX::DrawFrame(float period)
{
    modeManager_->Draw(period);
    modeManager_->DrawSprites(period);
}

bool DirectX::DrawSprite(const Platform::Texture* texture, const Rect& source, float x, float y,
                         uint8_t alpha)
{
    const Platform::SourceRect rect{source.left, source.top, source.right, source.bottom};
    const Platform::Vector3 centre{0.0f, 0.0f, 0.0f};
    const Platform::Vector3 position{x, y, 0.0f};
    const uint32_t color = uint32_t(alpha) << 24 | 0xFFFFFFu;
    if (sprite_ && sprite_->Draw(texture, &rect, &centre, &position, color) == Platform::RENDER_OK)
    {
        return true;
    }
    Tarn::LogInfo("%s [%p] [%d, %d, %d, %d] [%d, %d, %d]", "TarnView::DirectX::DrawSprite",
                  static_cast<const void*>(texture), source.top, source.bottom, source.left, source.right,
                  static_cast<int>(x), static_cast<int>(y), static_cast<int>(alpha));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Forwarding
// ---------------------------------------------------------------------------------------------

bool DirectX::RegisterMode(std::unique_ptr<Mode> mode)
{
    return modeManager_->Register(std::move(mode));
}

bool DirectX::ActivateFirstMode()
{
    return modeManager_->Active(0);
}

bool DirectX::ChangeMode(int32_t number)
{
    return modeManager_->Change(number);
}

bool DirectX::DrawText(const std::string& text, const Point& position, int32_t size, uint32_t color)
{
    return text_.DrawText(text, position, size, color);
}

bool DirectX::DrawTextBox(const Point& position, int32_t size, const std::string& text, const Rect& box,
                          uint32_t color)
{
    return text_.DrawTextBox(position, size, text, box, color);
}

} // namespace TarnView
