// The render system over SDL video: display modes and device creation.
#include "platform/render/RenderSystem.h"

#include "platform/render/DeviceContext.h"
#include "platform/render/RenderDevice.h"

#include <SDL_opengl.h>

#include <cstring>

namespace Platform
{

namespace
{

// Formats without a case of their own, unknown ones included, are reported as X8R8G8B8, so a
// caller never gets FORMAT_UNKNOWN from here.
uint32_t FormatOf(uint32_t sdlFormat)
{
    switch (sdlFormat)
    {
    case SDL_PIXELFORMAT_ARGB8888:
        return FORMAT_A8R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
        return FORMAT_R5G6B5;
    case SDL_PIXELFORMAT_RGB24:
        return FORMAT_R8G8B8;
    default:
        return FORMAT_X8R8G8B8;
    }
}

// Zero stands for an unsupported device type. CreateDevice turns it away before SDL sees it,
// because SDL reads zero flags as "any renderer will do".
uint32_t RendererFlagsFor(uint32_t deviceType)
{
    switch (deviceType)
    {
    case DEVICE_TYPE_HARDWARE:
        return SDL_RENDERER_ACCELERATED;
    case DEVICE_TYPE_REFERENCE:
        return SDL_RENDERER_SOFTWARE;
    default:
        return 0;
    }
}

// Looks at two bits only and ignores the rest of the flags: 0x20 or 0x40 alone passes, while
// neither (0) or both together (0x60) fails.
bool NamesOneVertexProcessing(uint32_t behaviour)
{
    const uint32_t processing =
        behaviour & (CREATE_SOFTWARE_VERTEXPROCESSING | CREATE_HARDWARE_VERTEXPROCESSING);
    return processing == CREATE_SOFTWARE_VERTEXPROCESSING || processing == CREATE_HARDWARE_VERTEXPROCESSING;
}

// Whether an OpenGL renderer draws through a software rasteriser (no GPU driver: virtual
// machines, remote or virtual X servers).
bool DrawsWithSoftwareGl(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    // Comparing six characters lets "opengles2" through as well as "opengl". A current context is
    // required because glGetString has no answer without one.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0 ||
        SDL_GL_GetCurrentContext() == nullptr)
    {
        return false;
    }
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    // Looked up at run time, so nothing here has to link against an OpenGL library.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
    return name &&
           (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "swrast"));
}

// A hardware device where the only OpenGL is a software rasteriser would spend most of a core
// on every frame; SDL's own software renderer draws the same 2D frames for a few percent. A
// renderer named in SDL_RENDER_DRIVER is kept as asked.
SDL_Renderer* CreateRendererFor(SDL_Window* window, uint32_t flags)
{
    // Index -1 leaves the choice to SDL, which takes the first driver that supports the flags.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (renderer == nullptr || flags != SDL_RENDERER_ACCELERATED ||
        SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || !DrawsWithSoftwareGl(renderer))
    {
        return renderer;
    }
    // A window holds one renderer at a time, so the first must go before the second is made. The
    // hint is set in between because the software renderer shows its picture through the window
    // surface, which SDL could otherwise put on screen through OpenGL again.
    SDL_DestroyRenderer(renderer);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

} // namespace

std::unique_ptr<RenderSystem> RenderSystem::Create()
{
    // The qualified name calls the namespace's function, not the member below, which needs a
    // running driver. The hint counts only while video starts, so it is pointless when video is
    // already up.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && Platform::IsHeadless())
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    }
    // SDL counts these starts; the destructor gives back this one. On failure no object exists, so
    // nothing is given back.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return nullptr;
    }
    return std::unique_ptr<RenderSystem>(new RenderSystem());
}

RenderSystem::~RenderSystem()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Judged by the driver actually running, whatever was asked for; false when video is not running,
// since the name is then null.
bool RenderSystem::IsHeadless() const
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

RenderResult RenderSystem::GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) const
{
    SDL_DisplayMode mode{};
    // An adapter number too large for int turns negative and passes the first test, but SDL then
    // refuses it. `out` is untouched on failure.
    if (int(adapter) >= SDL_GetNumVideoDisplays() || SDL_GetCurrentDisplayMode(int(adapter), &mode) != 0)
    {
        return RENDER_INVALID_CALL;
    }
    out = DisplayMode{uint32_t(mode.w), uint32_t(mode.h), uint32_t(mode.refresh_rate), FormatOf(mode.format)};
    return RENDER_OK;
}

RenderResult RenderSystem::CreateDevice(uint32_t adapter, uint32_t deviceType, uint32_t behaviour,
                                        PresentParameters& params, std::unique_ptr<RenderDevice>& out)
{
    // Emptied first, so every failing return leaves the caller with null instead of an earlier
    // device.
    out.reset();
    SDL_Window* window = GetNativeWindow(params.deviceWindow);
    const uint32_t flags = RendererFlagsFor(deviceType);
    if (int(adapter) >= SDL_GetNumVideoDisplays() || window == nullptr || flags == 0 ||
        !NamesOneVertexProcessing(behaviour))
    {
        return RENDER_INVALID_CALL;
    }
    SDL_Renderer* renderer = CreateRendererFor(window, flags);
    if (renderer == nullptr)
    {
        return RENDER_NOT_AVAILABLE;
    }
    // Shared ownership, since sprite batches hold the context too and may outlive the device.
    auto context = std::make_shared<Detail::DeviceContext>();
    context->renderer = renderer;
    out = std::make_unique<RenderDevice>(context, params, IsHeadless());
    // The caller gets back the parameters as the device took them, not as they were passed in.
    params = out->GetPresentParameters();
    return RENDER_OK;
}

} // namespace Platform
