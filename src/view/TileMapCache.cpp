// The tile grid kept in a render target. The copy is exact only for a tile that fills its cell
// with opaque texels drawn texel for pixel: then nothing of what lies under it or beside it shows,
// and copying the grid's pixels gives what drawing its cells gives.
#include "view/TileMapCache.h"

#include "platform/render/RenderDevice.h"
#include "platform/render/Texture.h"
#include "view/DirectX.h"
#include "view/Sprite2D.h"
#include "view/SpriteLayers.h"
#include "view/TextureManager.h"

#include <cmath>

namespace TarnView
{
namespace
{

// Larger grids are drawn cell by cell: the texture would cost more memory than it saves time.
constexpr int64_t MAX_MAP_SIDE = 4096;

bool IsWhole(float value)
{
    return std::floor(value) == value;
}

uint32_t ColorOf(const Color4& color)
{
    const auto byte = [](float value) { return uint32_t(TruncateToInt(value)) & 0xFFu; };
    return byte(color.a) << 24 | byte(color.r) << 16 | byte(color.g) << 8 | byte(color.b);
}

// Every texel of the cut is opaque and the cut maps texel for pixel onto a cell of the grid.
bool CoversItsCellExactly(const Frame2D& picture, const Polygon2D& polygon, const Platform::Texture& texture,
                          const TileMapCache::Grid& grid)
{
    const Quad& cut = picture.GetCut();
    const Quad& place = picture.GetDestination();
    const bool straight = picture.GetRotate() == 0 && place.left == 0 && place.top == 0 &&
                          place.right == float(grid.stepX) && place.bottom == float(grid.stepY);
    const bool unscaled = polygon.GetWidth() == int32_t(texture.Width()) &&
                          polygon.GetHeight() == int32_t(texture.Height()) && IsWhole(cut.left) &&
                          IsWhole(cut.top) && cut.right - cut.left == place.right &&
                          cut.bottom - cut.top == place.bottom;
    if (!straight || !unscaled || (ColorOf(picture.GetColor()) >> 24) != 0xFFu || texture.IsRenderTarget() ||
        cut.left < 0 || cut.top < 0 || cut.right > float(texture.Width()) ||
        cut.bottom > float(texture.Height()))
    {
        return false;
    }
    for (uint32_t y = uint32_t(cut.top); y < uint32_t(cut.bottom); ++y)
    {
        for (uint32_t x = uint32_t(cut.left); x < uint32_t(cut.right); ++x)
        {
            if ((texture.TexelAt(x, y) >> 24) != 0xFFu)
            {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool TileMapCache::Key::operator==(const Key& other) const
{
    return epoch == other.epoch && textureSerial == other.textureSerial &&
           textureVersion == other.textureVersion && cut == other.cut && color == other.color &&
           grid.stepX == other.grid.stepX && grid.stepY == other.grid.stepY &&
           grid.columns == other.grid.columns && grid.rows == other.grid.rows;
}

TileMapCache::TileMapCache() = default;
TileMapCache::~TileMapCache() = default;

bool TileMapCache::Paint(Sprite2D& sprite, uint16_t layer, int32_t frame, const Grid& grid,
                         const Point& origin, int32_t shownColumns, int32_t shownRows)
{
    sprite.ReloadIfChanged();
    const Polygon2D* polygon = sprite.GetPolygon(layer);
    DirectX* owner = polygon ? polygon->GetOwner() : nullptr;
    Platform::RenderDevice* device = owner ? owner->GetDevice() : nullptr;
    const TextureInfo* record = polygon ? polygon->GetTexture() : nullptr;
    const Platform::Texture* texture = record ? record->texture.get() : nullptr;
    const int64_t width = int64_t(grid.stepX) * grid.columns;
    const int64_t height = int64_t(grid.stepY) * grid.rows;
    if (!device || !owner->IsDrawCaching() || !texture || sprite.GetFrameCount(layer) == 0 ||
        grid.stepX <= 0 || grid.stepY <= 0 || width <= 0 || height <= 0 || width > MAX_MAP_SIDE ||
        height > MAX_MAP_SIDE)
    {
        return false;
    }
    if (frame < 0 || size_t(frame) >= sprite.GetFrameCount(layer))
    {
        frame = 0;
    }
    const Frame2D picture = sprite.GetFrame(layer, frame);
    const Key key{device->ContentEpoch(), texture->Serial(),           texture->Version(),
                  picture.GetCut(),       ColorOf(picture.GetColor()), grid};
    if (!map_ || !(key == key_))
    {
        if (!CoversItsCellExactly(picture, *polygon, *texture, grid) ||
            !DrawMap(sprite, layer, frame, grid, *device))
        {
            map_.reset();
            return false;
        }
        key_ = key;
    }
    const Platform::SourceRect shown{0, 0, grid.stepX * shownColumns, grid.stepY * shownRows};
    return device->CopyTexture(map_.get(), shown, origin.x, origin.y) == Platform::RENDER_OK;
}

} // namespace TarnView

namespace TarnView
{

// Every cell, in the order the painter draws them, into the texture; the back buffer is the target
// again afterwards.
bool TileMapCache::DrawMap(Sprite2D& sprite, uint16_t layer, int32_t frame, const Grid& grid,
                           Platform::RenderDevice& device)
{
    const uint32_t width = uint32_t(grid.stepX * grid.columns);
    const uint32_t height = uint32_t(grid.stepY * grid.rows);
    if (!map_ || map_->Width() != width || map_->Height() != height || !map_->Native())
    {
        map_ = device.CreateRenderTarget(width, height);
    }
    if (!map_ || device.SetRenderTarget(map_.get()) != Platform::RENDER_OK)
    {
        return false;
    }
    device.Clear(Platform::CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    for (int32_t i = 0; i < grid.columns; ++i)
    {
        for (int32_t j = 0; j < grid.rows; ++j)
        {
            sprite.DrawFrame(layer, frame, 0.0f, 255.0f, grid.stepX * i, grid.stepY * j);
        }
    }
    return device.SetRenderTarget(nullptr) == Platform::RENDER_OK;
}

} // namespace TarnView
