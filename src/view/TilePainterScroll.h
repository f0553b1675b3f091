// TilePainterScroll: the tile grid shifted by a scroll offset that its user changes every frame.
#pragma once

#include "view/TilePainter.h"

#include <cstdint>

namespace TarnView
{

class TilePainterScroll : public TilePainter
{
public:
    // The scroll values belong to the user and are read at every call.
    TilePainterScroll(const Rect& clip, const int32_t* scrollX, const int32_t* scrollY);

    // Subtracts the scroll.
    void Transform(Point& point) const override;
    // Only the far side is clipped: cells scrolled off the left or top are still drawn.
    bool IsOutside(int32_t xOffset, int32_t yOffset) const override;

private:
    const int32_t* scrollX_;
    const int32_t* scrollY_;
};

} // namespace TarnView
