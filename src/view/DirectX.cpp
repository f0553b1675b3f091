// The renderer's frame loop.
#include "view/DirectX.h"

#include "platform/system/System.h"
#include "platform/window/Messages.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace TarnView
{
namespace
{

std::atomic<bool> g_idleWait{true};

// Waiting on real time makes sense only when time is real: a manual clock moves when told to.
bool ClockIsReal()
{
    return dynamic_cast<const Platform::RealClock*>(&Platform::GetClock()) != nullptr;
}

} // namespace

DirectX::DirectX() : frameTimer_(frameRate_)
{
    modeManager_.Reset(new ModeManager(this));
    SetModeManager(modeManager_.Get());
}

DirectX::~DirectX()
{
    Release();
    modeManager_.Reset();
}

void DirectX::SetIdleWait(bool on)
{
    g_idleWait = on;
}

bool DirectX::IsIdleWait()
{
    return g_idleWait;
}

void DirectX::RecreateDevice()
{
    InitDevice();
}

void DirectX::Release()
{
    if (window_)
    {
        Platform::DestroyWindow(std::exchange(window_, nullptr));
    }
}

bool DirectX::Init(const std::string& name, float framesPerSecond)
{
    return Init(Tarn::WindowUtil::GetMainWindow(), Tarn::WindowUtil::GetMainWindowRect(), name, framesPerSecond);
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
    return InitDevice();
}

bool DirectX::InitDevice()
{
    if (!Platform::IsWindow(window_))
    {
        return false;
    }
    SetupPresentParameters();
    SetupRenderState();
    return true;
}

void DirectX::Frame()
{
    const bool tookMessage = TakeOneMessage();
    if (RunDueFrame() || tookMessage)
    {
        return;
    }
    WaitForWork();
}

bool DirectX::TakeOneMessage()
{
    Platform::Message message;
    if (!Platform::TakeMessage(message))
    {
        return false;
    }
    if (!Tarn::WindowUtil::Dispatch(message.message, message.window, static_cast<unsigned int>(message.wParam),
                                    static_cast<long>(message.lParam)))
    {
        Platform::TranslateMessage(message);
        Platform::DispatchMessage(message);
    }
    return true;
}

// A backlog is worked off one frame per pass, each with the fixed period.
bool DirectX::RunDueFrame()
{
    frameTimer_.accumulator += frameTimer_.Elapsed();
    if (frameTimer_.accumulator <= 0.0f)
    {
        return false;
    }
    const float period = frameTimer_.Period();
    frameTimer_.accumulator -= period;
    modeManager_->Update(period);
    Render(period);
    ++frameCount_;
    return true;
}

void DirectX::WaitForWork()
{
    if (!g_idleWait || !ClockIsReal())
    {
        return;
    }
    // The next frame is due once the accumulator has grown past 0.
    const double dueMs = std::ceil(-static_cast<double>(frameTimer_.accumulator) * 1000.0);
    Platform::WaitForMessage(static_cast<uint32_t>(std::max(0.0, dueMs)));
}

void DirectX::Render(float period)
{
    modeManager_->Draw(period);
    modeManager_->DrawSprites(period);
}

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

} // namespace TarnView
