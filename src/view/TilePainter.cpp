// Painting the tile grid: one tile rectangle, cells stepped by its size, the far edges clipped.
#include "view/TilePainter.h"

#include "core/Log.h"
#include "view/Sprite2D.h"

#include <algorithm>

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
    refusalLogged_ = false;
}

void TilePainter::Paint()
{
    if (!CanPaint() || PaintFromMap())
    {
        return;
    }
    ForEachCell([this](const Point& point)
                { sprite_->DrawFrame(TILE_LAYER, TILE_FRAME, 0.0f, 255.0f, point.x, point.y); });
}

void TilePainter::ForEachCell(const std::function<void(const Point&)>& visit) const
{
    if (!HasTileSize())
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

// The cells Paint draws are shown in one copy of the map when they are the grid's top-left block
// in one piece, moved as a whole: the same cells, at the same places.
bool TilePainter::PaintFromMap()
{
    const Rect tile = sprite_->GetRect();
    const TileMapCache::Grid grid{tile.bottom - tile.top, tile.right - tile.left, columns_, rows_};
    Point origin{clip_.left, clip_.top};
    Transform(origin);
    int32_t shownColumns = 0;
    int32_t shownRows = 0;
    int64_t shown = 0;
    for (int32_t i = 0; i < columns_; ++i)
    {
        for (int32_t j = 0; j < rows_; ++j)
        {
            if (IsOutside(grid.stepX * i, grid.stepY * j))
            {
                continue;
            }
            Point point{clip_.left + grid.stepX * i, clip_.top + grid.stepY * j};
            Transform(point);
            if (point.x != origin.x + grid.stepX * i || point.y != origin.y + grid.stepY * j)
            {
                return false;
            }
            shownColumns = std::max(shownColumns, i + 1);
            shownRows = std::max(shownRows, j + 1);
            ++shown;
        }
    }
    if (shown != int64_t(shownColumns) * shownRows)
    {
        return false;
    }
    return shown == 0 || map_.Paint(*sprite_, TILE_LAYER, TILE_FRAME, grid, origin, shownColumns, shownRows);
}

// The tile's size is that of the first frame of layer 0.
bool TilePainter::HasTileSize() const
{
    return sprite_ && sprite_->GetFrameCount(0) > 0;
}

// Paint runs every frame: a sprite it cannot paint is reported once, not once a frame.
bool TilePainter::CanPaint()
{
    if (!sprite_)
    {
        return false;
    }
    const bool hasLayer = sprite_->GetLayerCount() > TILE_LAYER;
    if (hasLayer && HasTileSize())
    {
        return true;
    }
    if (!refusalLogged_)
    {
        refusalLogged_ = true;
        if (!hasLayer)
        {
            Tarn::LogError("%s The sprite has %u layers, the tile is layer %u. Nothing is painted.",
                           "TarnView::TilePainter::Paint", static_cast<unsigned>(sprite_->GetLayerCount()),
                           static_cast<unsigned>(TILE_LAYER));
        }
        else
        {
            Tarn::LogError(
                "%s The sprite's layer 0 has no frame to give the tile's size. Nothing is painted.",
                "TarnView::TilePainter::Paint");
        }
    }
    return false;
}

} // namespace TarnView
