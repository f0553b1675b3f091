// Inside the render layer only: the SDL renderer shared by a device, its textures and its sprite
// batches, and the helpers that turn our colours and states into SDL's.
#pragma once

#include "platform/render/FrameRecord.h"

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
    // The render target texture drawn into instead of the back buffer, if any; a target being
    // destroyed hands the drawing back to `backBuffer`, which stands for the back buffer (the
    // scaled picture's canvas, or null for the window itself).
    const Texture* target = nullptr;
    SDL_Texture* backBuffer = nullptr;
    // Draws (triangle fans, copies, sprites) since the last present, render targets included.
    uint32_t drawCalls = 0;
    // This frame's draws and the last presented frame's. With `keepDraws` off every draw is sent
    // at once; on, draws wait for the present, which sends them only when they differ.
    FrameRecord frame;
    FrameRecord shown;
    bool keepDraws = false;
    // Something besides the draws changed what the next frame shows (a texture's texels, a target).
    bool changed = true;

    // Keeps a draw; false when it was sent at once and failed.
    bool Draw(const DrawCommand& command, const SDL_Vertex* vertices = nullptr)
    {
        frame.Add(command, vertices);
        return keepDraws || frame.Send(renderer);
    }
    // Sends the kept draws before something they depend on changes under them.
    void SendKeptDraws()
    {
        if (renderer)
        {
            frame.Send(renderer);
        }
    }
    // Scratch space of the triangle fans, kept to spare an allocation per draw.
    std::vector<SDL_Vertex> geometry;
};

using DeviceContextPtr = std::shared_ptr<DeviceContext>;

inline SDL_Color ToSdlColor(uint32_t argb)
{
    return SDL_Color{uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
}

} // namespace Platform::Detail
