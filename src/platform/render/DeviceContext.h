// Inside the render layer only: the SDL renderer shared by a device, its textures and its sprite
// batches, and the helpers that turn our colours and states into SDL's.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform
{
class Texture;
}

namespace Platform::Detail
{

// Owned by the device. The device clears `renderer` when it destroys it; SDL frees the renderer's
// textures with it, so a texture that outlives its device must not touch its SDL texture again.
struct DeviceContext
{
    SDL_Renderer* renderer = nullptr;
    // The texture of stage 0; a texture being destroyed takes itself out.
    const Texture* boundTexture = nullptr;
    // Scratch space of the triangle fans, kept to spare an allocation per draw.
    std::vector<SDL_Vertex> geometry;
    std::vector<int> indices;
};

using DeviceContextPtr = std::shared_ptr<DeviceContext>;

inline SDL_Color ToSdlColor(uint32_t argb)
{
    return SDL_Color{uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
}

} // namespace Platform::Detail
