// The render system: the display's current mode and the creation of render devices for windows.
#pragma once

#include "platform/render/RenderTypes.h"

#include <cstdint>
#include <memory>

namespace Platform
{

class RenderDevice;

class RenderSystem
{
public:
    // Starts SDL video for as long as the system lives (the dummy driver when headless); null when
    // video cannot start.
    static std::unique_ptr<RenderSystem> Create();
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    RenderResult GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) const;

    // A device for `params.deviceWindow`: DEVICE_TYPE_HARDWARE asks for an accelerated renderer,
    // DEVICE_TYPE_REFERENCE for the software one; `behaviour` must name one vertex processing.
    // Zero back-buffer sizes are filled in from the window. Negative result on failure.
    RenderResult CreateDevice(uint32_t adapter, uint32_t deviceType, uint32_t behaviour,
                              PresentParameters& params, std::unique_ptr<RenderDevice>& out);

    bool IsHeadless() const;

private:
    RenderSystem() = default;
};

} // namespace Platform
