// TileMapCache: a tile grid drawn once into a texture, so that a frame copies the part on screen
// instead of drawing every cell; drawn again whenever anything it was drawn from changes.
#pragma once

#include "view/Frame2D.h"
#include "view/ViewTypes.h"

#include <cstdint>
#include <memory>

namespace Platform
{
class RenderDevice;
class Texture;
} // namespace Platform

namespace TarnView
{

class Sprite2D;

class TileMapCache
{
public:
    // Every cell is one frame of one layer; the cells are stepX x stepY apart.
    struct Grid
    {
        int32_t stepX = 0;
        int32_t stepY = 0;
        int32_t columns = 0;
        int32_t rows = 0;
    };

    TileMapCache();
    ~TileMapCache();
    TileMapCache(const TileMapCache&) = delete;
    TileMapCache& operator=(const TileMapCache&) = delete;

    // Shows the first `shownColumns` x `shownRows` cells with the first cell's corner at `origin`,
    // exactly as drawing them one by one would. False, nothing drawn, when that cannot be kept
    // exact (a turned, see-through or scaled tile), without a device, or with caching off.
    bool Paint(Sprite2D& sprite, uint16_t layer, int32_t frame, const Grid& grid, const Point& origin,
               int32_t shownColumns, int32_t shownRows);

private:
    // Everything the picture in the texture was drawn from.
    struct Key
    {
        uint64_t epoch = 0;
        uint64_t textureSerial = 0;
        uint64_t textureVersion = 0;
        Quad cut;
        uint32_t color = 0;
        Grid grid;

        bool operator==(const Key& other) const;
    };

    bool DrawMap(Sprite2D& sprite, uint16_t layer, int32_t frame, const Grid& grid,
                 Platform::RenderDevice& device);

    std::unique_ptr<Platform::Texture> map_;
    Key key_;
};

} // namespace TarnView
