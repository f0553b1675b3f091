// The sprite batch: texture rectangles drawn unscaled at pixel positions, modulated by a colour,
// between Begin and End.
#pragma once

#include "platform/render/RenderTypes.h"

#include <cstdint>
#include <memory>

namespace Platform
{

namespace Detail
{
struct DeviceContext;
}

class Texture;

class SpriteBatch
{
public:
    explicit SpriteBatch(std::shared_ptr<Detail::DeviceContext> context);

    RenderResult Begin(uint32_t flags);
    // Draws `source` (the whole texture when null) with its `center` (origin when null) at
    // `position` (origin when null). Only between Begin and End.
    RenderResult Draw(const Texture* texture, const SourceRect* source, const Vector3* center,
                      const Vector3* position, uint32_t color);
    RenderResult End();

    bool IsOpen() const { return open_; }

private:
    std::shared_ptr<Detail::DeviceContext> context_;
    bool open_ = false;
    uint32_t flags_ = 0;
};

} // namespace Platform
