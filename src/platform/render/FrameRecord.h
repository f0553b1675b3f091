// Inside the render layer only: the draws of one frame, kept until the frame is presented, so that
// a frame drawing exactly what the last presented one drew need be neither drawn nor presented.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace Platform::Detail
{

struct DrawCommand
{
    enum class Kind : uint8_t
    {
        Clear,
        Geometry, // a triangle fan of `count` vertices from `first`
        Copy,     // texel for pixel, replacing the target's pixels
        Sprite,   // modulated by `color`, blended by `blend`
    };

    Kind kind = Kind::Clear;
    SDL_Texture* native = nullptr; // not compared: the serial and version say which picture it was
    uint64_t serial = 0;
    uint64_t version = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_Color color{};
    SDL_Rect from{};
    SDL_FRect to{};
    uint32_t first = 0;
    uint32_t count = 0;
};

class FrameRecord
{
public:
    // Keeps a draw; a geometry command's vertices are copied.
    void Add(DrawCommand command, const SDL_Vertex* vertices = nullptr);
    // Sends the draws not sent yet to the renderer; false when one failed.
    bool Send(SDL_Renderer* renderer);
    // The same draws with the same arguments from the same pictures.
    bool SameAs(const FrameRecord& other) const;
    void Clear();
    void Swap(FrameRecord& other);
    size_t Size() const { return commands_.size(); }

private:
    bool SendOne(SDL_Renderer* renderer, const DrawCommand& command);

    std::vector<DrawCommand> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_; // scratch
    size_t sent_ = 0;
};

} // namespace Platform::Detail
