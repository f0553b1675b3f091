// The 2D renderer and its window-message dispatchers.
#include "view/Direct2D.h"

#include "core/EnvironmentManager.h"
#include "core/InputDispatchers.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowMessages.h"

namespace TarnView
{
namespace
{

// The close box, Alt+F4 and the system menu: quit, instead of letting the window be destroyed.
bool OnSystemCommand(Tarn::WindowHandle, unsigned int wParam, long)
{
    if ((wParam & Platform::SC_COMMAND_MASK) != Platform::SC_CLOSE)
    {
        return false;
    }
    Platform::PostQuitMessage(0);
    return true;
}

bool OnDestroyOrQuit(Tarn::WindowHandle, unsigned int, long)
{
    if (Tarn::EnvironmentManager* manager = Tarn::EnvironmentManager::GetInstance())
    {
        manager->Stop();
    }
    return true;
}

} // namespace

Direct2D::Direct2D()
{
    Tarn::WindowUtil::AddDispatcher(Platform::WM_SYSCOMMAND, &OnSystemCommand);
    Tarn::WindowUtil::AddDispatcher(Platform::WM_DESTROY, &OnDestroyOrQuit);
    Tarn::WindowUtil::AddDispatcher(Platform::WM_QUIT, &OnDestroyOrQuit);
    Tarn::AddInputDispatchers();
}

// The render state and the presentation parameters belong to the device, which does not exist
// yet: frames are paced, updated and drawn without one.
void Direct2D::SetupRenderState()
{
}

void Direct2D::SetupPresentParameters()
{
}

} // namespace TarnView
