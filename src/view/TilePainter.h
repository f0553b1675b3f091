// TilePainter: covers a screen rectangle with a fixed 40 x 40 grid of one tile cut from a sprite
// (frame 2 of layer 6). Derived painters move the grid on the screen (TilePainterScroll).
#pragma once

#include "view/TileMapCache.h"
#include "view/ViewTypes.h"

#include <cstdint>
#include <functional>

namespace TarnView
{

class Sprite2D;

class TilePainter
{
public:
    static constexpr int32_t GRID_SIZE = 40;
    static constexpr uint16_t TILE_LAYER = 6;
    static constexpr int32_t TILE_FRAME = 2;

    explicit TilePainter(const Rect& clip);
    virtual ~TilePainter() = default;

    // A grid point to the screen; unchanged here.
    virtual void Transform(Point& point) const;
    // True when the cell at these offsets lies beyond the clip's right or bottom edge.
    virtual bool IsOutside(int32_t xOffset, int32_t yOffset) const;

    // The sprite to paint from, not owned.
    void SetSprite(Sprite2D* sprite);
    // Draws every cell that is not outside. A sprite without the tile layer, or without a frame
    // in layer 0 (which gives the tile's size), paints nothing and says so once. The grid is kept
    // in a texture where that gives the same pixels (see TileMapCache): a frame then copies it.
    void Paint();
    // The screen point of every cell Paint draws, in painting order (column by column); none
    // without a tile size.
    void ForEachCell(const std::function<void(const Point&)>& visit) const;

protected:
    int32_t columns_ = GRID_SIZE;
    int32_t rows_ = GRID_SIZE;
    Sprite2D* sprite_ = nullptr;
    Rect clip_;

private:
    bool HasTileSize() const;
    bool CanPaint();
    bool PaintFromMap();

    bool refusalLogged_ = false;
    TileMapCache map_;
};

} // namespace TarnView
