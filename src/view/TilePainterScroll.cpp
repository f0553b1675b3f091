// The scrolled tile grid.
#include "view/TilePainterScroll.h"

namespace TarnView
{

// Shifts tile coordinates by a scroll offset read through two borrowed pointers, which must
// outlive the painter; a cell exactly one clip width or height away still counts as inside.
TilePainterScroll::TilePainterScroll(const Rect& clip, const int32_t* scrollX, const int32_t* scrollY)
    : TilePainter(clip), scrollX_(scrollX), scrollY_(scrollY)
{
}

void TilePainterScroll::Transform(Point& point) const
{
    point.x -= *scrollX_;
    point.y -= *scrollY_;
}

bool TilePainterScroll::IsOutside(int32_t xOffset, int32_t yOffset) const
{
    return (clip_.right - clip_.left) < xOffset - *scrollX_ ||
           (clip_.bottom - clip_.top) < yOffset - *scrollY_;
}

} // namespace TarnView
