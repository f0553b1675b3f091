// Painting the tile grid: one tile rectangle, cells stepped by its size, the far edges clipped.
#include "view/TilePainter.h"

#include "log/Logger.h"
#include "view/Sprite2D.h"

namespace TarnView
{

TilePainter::TilePainter(const Rect& clip) : clip_(clip) {}

void TilePainter::Transform(Point&) const {}

bool TilePainter::IsOutside(int32_t xOffset, int32_t yOffset) const
{
    return (clip_.right - clip_.left) < xOffset || (clip_.bottom - clip_.top) < yOffset;
}

void TilePainter::SetSprite(Sprite2D* sprite)
{
    sprite_ = sprite;
    missingLayerLogged_ = false;
}

void TilePainter::Paint()
{
    if (!HasTileLayer())
    {
        return;
    }
    ForEachCell([this](const Point& point)
                { sprite_->DrawFrame(TILE_LAYER, TILE_FRAME, 0.0f, 255.0f, point.x, point.y); });
}

void TilePainter::ForEachCell(const std::function<void(const Point&)>& visit) const
{
    if (!sprite_)
    {
        return;
    }
    // Every cell has the same tile, so its rectangle is read once per pass. The column step is
    // the tile's height and the row step its width (the same for square tiles).
    const Rect tile = sprite_->GetRect();
    const int32_t width = tile.right - tile.left;
    const int32_t height = tile.bottom - tile.top;
    for (int32_t i = 0; i < columns_; ++i)
    {
        for (int32_t j = 0; j < rows_; ++j)
        {
            if (IsOutside(height * i, width * j))
            {
                continue;
            }
            Point point{clip_.left + height * i, clip_.top + width * j};
            Transform(point);
            visit(point);
        }
    }
}

bool TilePainter::HasTileLayer()
{
    if (!sprite_)
    {
        return false;
    }
    if (sprite_->GetLayerCount() > TILE_LAYER)
    {
        return true;
    }
    if (!missingLayerLogged_)
    {
        missingLayerLogged_ = true;
        Tarn::Log(Tarn::TarnLogger::Instance(), Tarn::LOG_ERROR, "ERROR",
                  "%s The sprite has %u layers, the tile is layer %u. Nothing is painted.",
                  "TarnView::TilePainter::Paint", static_cast<unsigned>(sprite_->GetLayerCount()),
                  static_cast<unsigned>(TILE_LAYER));
    }
    return false;
}

} // namespace TarnView
