// Textures: the SDL texture plus the system-memory copy that locking reads and writes.
#include "platform/render/Texture.h"

#include "platform/render/DeviceContext.h"

#include <atomic>
#include <utility>

namespace Platform
{

namespace
{

uint64_t NextSerial()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

} // namespace

Texture::Texture(std::shared_ptr<Detail::DeviceContext> context, SDL_Texture* native, uint32_t width,
                 uint32_t height, std::vector<uint32_t> pixels)
    : context_(std::move(context)), native_(native), width_(width), height_(height),
      pixels_(std::move(pixels)), serial_(NextSerial())
{
}

Texture::Texture(std::shared_ptr<Detail::DeviceContext> context, SDL_Texture* native, uint32_t width,
                 uint32_t height)
    : context_(std::move(context)), native_(native), width_(width), height_(height), serial_(NextSerial()),
      renderTarget_(true)
{
}

Texture::~Texture()
{
    if (context_ && context_->boundTexture == this)
    {
        context_->boundTexture = nullptr;
    }
    if (context_ && context_->renderer && native_)
    {
        context_->SendKeptDraws(); // they may draw this texture
    }
    if (context_ && context_->target == this)
    {
        context_->target = nullptr;
        if (context_->renderer)
        {
            SDL_SetRenderTarget(context_->renderer, context_->backBuffer);
        }
    }
    if (SDL_Texture* native = Native())
    {
        SDL_DestroyTexture(native);
    }
}

SDL_Texture* Texture::Native() const
{
    return context_ && context_->renderer ? native_ : nullptr;
}

std::unique_ptr<TextureSurface> Texture::GetSurfaceLevel(uint32_t level)
{
    if (level != 0)
    {
        return nullptr;
    }
    return std::make_unique<TextureSurface>(*this);
}

RenderResult Texture::LockRect(uint32_t level, LockedRect& out, uint32_t /*flags*/)
{
    // Discarding keeps the copy as it is: a managed texture's texels are all there is to keep.
    if (level != 0 || locked_ || renderTarget_)
    {
        return RENDER_INVALID_CALL;
    }
    locked_ = true;
    out.bits = pixels_.data();
    out.pitch = int32_t(width_ * sizeof(uint32_t));
    return RENDER_OK;
}

RenderResult Texture::UnlockRect(uint32_t level)
{
    if (level != 0 || !locked_)
    {
        return RENDER_INVALID_CALL;
    }
    locked_ = false;
    MarkChanged();
    SDL_Texture* native = Native();
    if (native == nullptr)
    {
        return RENDER_OK; // the texels are kept; the device that would show them is gone
    }
    context_->SendKeptDraws(); // drawn with the texels they were given
    context_->changed = true;
    if (SDL_UpdateTexture(native, nullptr, pixels_.data(), int(width_ * sizeof(uint32_t))) != 0)
    {
        return RENDER_FAIL;
    }
    return RENDER_OK;
}

} // namespace Platform
