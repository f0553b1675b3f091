// The sprite batch over SDL_RenderCopyF: a draw is one copy kept by the device (see FrameRecord)
// with the colour and alpha modulation of the call.
#include "platform/render/SpriteBatch.h"

#include "platform/render/DeviceContext.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <utility>

namespace Platform
{

namespace
{

// The part of `source` that lies on the texture.
SDL_Rect ClipToTexture(const SourceRect& source, const Texture& texture)
{
    // A source from -4 to 12 on a texture 64 wide becomes left 0, width 12. Rectangles that are
    // reversed or wholly outside end up with size 0, never negative.
    const int32_t left = std::max(source.left, 0);
    const int32_t top = std::max(source.top, 0);
    const int32_t right = std::min(source.right, int32_t(texture.Width()));
    const int32_t bottom = std::min(source.bottom, int32_t(texture.Height()));
    return SDL_Rect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

} // namespace

SpriteBatch::SpriteBatch(std::shared_ptr<Detail::DeviceContext> context) : context_(std::move(context)) {}

// Pairs cannot nest: a second Begin before End is refused and leaves the first one's flags in
// force. It also fails once the context has no renderer.
RenderResult SpriteBatch::Begin(uint32_t flags)
{
    if (open_ || !context_->renderer)
    {
        return RENDER_INVALID_CALL;
    }
    open_ = true;
    flags_ = flags;
    return RENDER_OK;
}

RenderResult SpriteBatch::End()
{
    if (!open_)
    {
        return RENDER_INVALID_CALL;
    }
    open_ = false;
    return RENDER_OK;
}

RenderResult SpriteBatch::Draw(const Texture* texture, const SourceRect* source, const Vector3* center,
                               const Vector3* position, uint32_t color)
{
    // Draws count only between Begin and End, and only with a texture of the same context that
    // still has its SDL texture.
    if (!open_ || texture == nullptr || !texture->BelongsTo(context_.get()) || !texture->Native())
    {
        return RENDER_INVALID_CALL;
    }
    const SourceRect whole{0, 0, int32_t(texture->Width()), int32_t(texture->Height())};
    const SourceRect& wanted = source ? *source : whole;
    const SDL_Rect clipped = ClipToTexture(wanted, *texture);
    // Nothing left to show is a success, and it adds nothing to the draw count.
    if (clipped.w == 0 || clipped.h == 0)
    {
        return RENDER_OK;
    }
    const Vector3 origin{};
    const Vector3& at = position ? *position : origin;
    const Vector3& pivot = center ? *center : origin;
    // One texel covers one pixel, and z is ignored. What was clipped off the left or top moves the
    // target along, so the rest stays in place: with wanted.left -4, clipped.x 0, position 100 and
    // centre 0, x is 100 + 4 = 104.
    const SDL_FRect target{at.x - pivot.x + float(clipped.x - wanted.left),
                           at.y - pivot.y + float(clipped.y - wanted.top), float(clipped.w),
                           float(clipped.h)};

    // The address of a freed texture can be used again, so the pointer alone does not identify a
    // picture; serial and version go with it.
    Detail::DrawCommand command;
    command.kind = Detail::DrawCommand::Kind::Sprite;
    command.native = texture->Native();
    command.serial = texture->Serial();
    command.version = texture->Version();
    command.color = Detail::ToSdlColor(color);
    // Without the flag texels replace the target, alpha included; the colour is passed on either
    // way.
    command.blend = (flags_ & SPRITE_ALPHABLEND) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    command.scale = SDL_ScaleModeNearest;
    command.from = clipped;
    command.to = target;
    // Counted before the attempt, so a draw that fails is in the total too.
    ++context_->drawCalls;
    return context_->Draw(command) ? RENDER_OK : RENDER_FAIL;
}

} // namespace Platform
