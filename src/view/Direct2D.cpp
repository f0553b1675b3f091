// The 2D renderer: its render state, its presentation parameters and the window messages that end
// the main loop.
#include "view/Direct2D.h"

#include "core/EnvironmentManager.h"
#include "core/InputDispatchers.h"
#include "platform/render/RenderDevice.h"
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

// Sprites are drawn as they are: no culling, lighting or depth; the texture's alpha modulated by
// the vertex colour's, and texels of alpha 0 never drawn.
void Direct2D::SetupRenderState()
{
    Platform::RenderDevice* device = GetDevice();
    if (device == nullptr)
    {
        return;
    }
    device->SetRenderState(Platform::RS_CULLMODE, Platform::CULL_NONE);
    device->SetRenderState(Platform::RS_LIGHTING, 0);
    device->SetRenderState(Platform::RS_ZENABLE, 0);
    device->SetTextureStageState(0, Platform::TSS_ALPHAOP, Platform::TOP_MODULATE);
    device->SetTextureStageState(0, Platform::TSS_ALPHAARG1, Platform::TA_DIFFUSE);
    device->SetTextureStageState(0, Platform::TSS_ALPHAARG2, Platform::TA_TEXTURE);
    device->SetRenderState(Platform::RS_ALPHATESTENABLE, 1);
    device->SetRenderState(Platform::RS_ALPHAFUNC, Platform::CMP_NOTEQUAL);
    device->SetRenderState(Platform::RS_ALPHAREF, 0);
    device->SetFVF(Platform::FVF_TEXTURED_VERTEX);
}

// A windowed flip chain of the window's size with a 16-bit depth buffer, presented at the
// display's retrace.
void Direct2D::SetupPresentParameters()
{
    presentParameters_.backBufferWidth = uint32_t(width_);
    presentParameters_.backBufferHeight = uint32_t(height_);
    presentParameters_.backBufferFormat = backBufferFormat_;
    presentParameters_.swapEffect = Platform::SWAP_EFFECT_FLIP;
    presentParameters_.deviceWindow = window_;
    presentParameters_.windowed = windowed_;
    presentParameters_.enableAutoDepthStencil = 1;
    presentParameters_.autoDepthStencilFormat = Platform::FORMAT_D16;
    presentParameters_.flags = 0;
    presentParameters_.presentationInterval = Platform::PRESENT_INTERVAL_DEFAULT;
}

} // namespace TarnView
