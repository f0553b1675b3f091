// A 32-bit ARGB texture of one level, with a system-memory copy of its texels so that it can be
// locked for reading and writing like a managed texture and survives what its device does to it.
#pragma once

#include "platform/render/RenderTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Texture;

namespace Platform
{

namespace Detail
{
struct DeviceContext;
}

class TextureSurface;

class Texture
{
public:
    // Made by RenderDevice; `pixels` holds width * height texels.
    Texture(std::shared_ptr<Detail::DeviceContext> context, SDL_Texture* native, uint32_t width,
            uint32_t height, std::vector<uint32_t> pixels);
    // A render target: drawn into, never locked; it keeps no system-memory copy.
    Texture(std::shared_ptr<Detail::DeviceContext> context, SDL_Texture* native, uint32_t width,
            uint32_t height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    bool IsRenderTarget() const { return renderTarget_; }

    // Unique in the process, never reused: a texture made at a freed one's address differs.
    uint64_t Serial() const { return serial_; }
    // Grows whenever the texels change (an unlock, or drawing into a render target).
    uint64_t Version() const { return version_; }
    void MarkChanged() { ++version_; }

    // Level 0 is the only level; null for any other.
    std::unique_ptr<TextureSurface> GetSurfaceLevel(uint32_t level);

    // The whole level locked: writes reach the texture at UnlockRect. One lock at a time; never
    // for a render target.
    RenderResult LockRect(uint32_t level, LockedRect& out, uint32_t flags);
    RenderResult UnlockRect(uint32_t level);

    // One texel of the system-memory copy (tests and screenshots of textures).
    uint32_t TexelAt(uint32_t x, uint32_t y) const { return pixels_[size_t(y) * width_ + x]; }

    // The SDL texture, null once the device that made it is gone.
    SDL_Texture* Native() const;
    bool BelongsTo(const Detail::DeviceContext* context) const { return context_.get() == context; }

private:
    std::shared_ptr<Detail::DeviceContext> context_;
    SDL_Texture* native_;
    uint32_t width_;
    uint32_t height_;
    std::vector<uint32_t> pixels_;
    uint64_t serial_;
    uint64_t version_ = 0;
    bool renderTarget_ = false;
    bool locked_ = false;
};

// The level-0 surface of a texture, for locking; it refers to the texture, which must outlive it.
class TextureSurface
{
public:
    explicit TextureSurface(Texture& texture) : texture_(texture) {}

    RenderResult LockRect(LockedRect& out, uint32_t flags) { return texture_.LockRect(0, out, flags); }
    RenderResult UnlockRect() { return texture_.UnlockRect(0); }
    uint32_t Width() const { return texture_.Width(); }
    uint32_t Height() const { return texture_.Height(); }

private:
    Texture& texture_;
};

} // namespace Platform
