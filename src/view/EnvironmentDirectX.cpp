// The game's environment: window creation and the main loop.
#include "view/EnvironmentDirectX.h"

#include "core/EnvironmentManager.h"
#include "core/Log.h"
#include "core/Seh.h"
#include "platform/crash/Crash.h"
#include "platform/window/Window.h"

namespace TarnView
{
namespace
{

Tarn::EnvironmentManager& Manager()
{
    return *Tarn::EnvironmentManager::GetInstance();
}

} // namespace

EnvironmentDirectX::EnvironmentDirectX(const Tarn::WindowRect& rect, const std::string& name)
    : name_(name), rect_(rect)
{
}

bool EnvironmentDirectX::Create()
{
    window_ =
        Tarn::WindowUtil::CreateMainWindow(Platform::GetModuleHandle(), Manager().GetName(), name_, rect_);
    if (!window_)
    {
        if (const std::string why = Platform::VideoStartFailure(); !why.empty())
        {
            Tarn::LogError("%s %s", "TarnView::EnvironmentDirectX::Create", why.c_str());
        }
        Manager().Stop();
        return false;
    }
    Tarn::WindowUtil::Show(window_);
    if (!Manager().Constructer())
    {
        Manager().Stop();
        return false;
    }
    return true;
}

void EnvironmentDirectX::Destroy()
{
    Manager().Destructer();
}

void EnvironmentDirectX::Loop()
{
    Tarn::EnvironmentManager& manager = Manager();
    while (manager.IsRunning())
    {
        try
        {
            Platform::RunGuarded([&manager] { manager.Process(); });
        }
        catch (const Tarn::Seh&)
        {
            // Already reported by the fault translator. A stack overflow needs no guard page
            // restored here: the fault handler runs on a stack of its own.
        }
    }
    if (Platform::DisplayConnectionLost())
    {
        Tarn::LogError("%s the connection to the display %s was lost", "TarnView::EnvironmentDirectX::Loop",
                       Platform::ConfiguredDisplay().c_str());
    }
    Destroy();
}

void EnvironmentDirectX::Run()
{
    Loop();
}

} // namespace TarnView
