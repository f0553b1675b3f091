// Sprites: loading a sprite file into layers, frame stepping and drawing.
#include "view/Sprite2D.h"

#include "core/Log.h"
#include "core/Paths.h"
#include "view/Crop.h"
#include "view/SpriteLayers.h"

#include <algorithm>

namespace TarnView
{
namespace
{

constexpr const char* LOAD = "TarnView::Sprite2D::Load";

} // namespace

bool Sprite2D::Load(const std::string& path, DirectX* owner, const std::string& textureOverride)
{
    std::vector<std::string> textures;
    if (!textureOverride.empty())
    {
        // With an override O and file textures A and B the list becomes O, A, B: layer 0 draws
        // with O, layer 1 with A and layer 2 with B.
        textures.push_back(Tarn::FolderOf(path, "\\") + textureOverride);
    }
    // Taken before the read: a file that fails now is read again once it is saved.
    file_.Take(path);
    owner_ = owner;
    textureOverride_ = textureOverride;
    LayerTable table;
    if (!Crop::ReadSprite(table, path, textures))
    {
        return false;
    }
    // Reached only after a successful read, so a failed one keeps the old layers. Building clears
    // the list: frame counters restart at 0 and pointers obtained from GetPolygon no longer hold.
    BuildLayers(layers_, table, textures, owner, LOAD, path,
                [](Layer& layer, int32_t, const std::vector<FrameInfo>& records)
                {
                    for (const FrameInfo& record : records)
                    {
                        layer.frames.push_back(Frame2D::FromInfo(record));
                    }
                });
    return true;
}

Rect Sprite2D::GetRect() const
{
    if (layers_.empty() || layers_.front().frames.empty())
    {
        Tarn::LogError("%s Size [%u] Frame2D [%u]", "TarnView::Sprite2D::GetRect", 0u, 0u);
        return Rect{};
    }
    // The right and bottom members carry a width and a height, not edges, which is why DrawFrame
    // shifts only left and top.
    const Quad& destination = layers_.front().frames.front().GetDestination();
    return Rect{TruncateToInt(destination.left), TruncateToInt(destination.top),
                TruncateToInt(destination.right), TruncateToInt(destination.bottom)};
}

bool Sprite2D::NextFrame(uint16_t layer, int32_t ticks)
{
    // A file that uses layers 0 and 2 also gets an empty layer 1, hence the check for frames.
    if (layer >= layers_.size() || layers_[layer].frames.empty())
    {
        return false;
    }
    Layer& current = layers_[layer];
    // With ticks 2 the counter goes 0, 1, 2 and the third call moves on, so a layer of 4 frames
    // returns true on every 12th call.
    if (current.ticks != ticks)
    {
        ++current.ticks;
        return false;
    }
    current.ticks = 0;
    if (size_t(current.current) + 1 >= current.frames.size())
    {
        current.current = 0;
        return true;
    }
    ++current.current;
    return false;
}

void Sprite2D::ReloadIfChanged()
{
    if (file_.Changed())
    {
        // Load overwrites file_ and textureOverride_ while its parameters are still in use, so it
        // is given copies.
        Load(std::string(file_.Path()), owner_, std::string(textureOverride_));
    }
}

void Sprite2D::DrawFrame(uint16_t layer, int32_t frame, float angle, float gate, int32_t x, int32_t y)
{
    // Has to come before any reference into layers_ is taken, since a reload rebuilds the list.
    ReloadIfChanged();
    if (layer >= layers_.size() || layers_[layer].frames.empty())
    {
        return;
    }
    Layer& drawn = layers_[layer];
    if (frame < 0 || size_t(frame) >= drawn.frames.size())
    {
        frame = 0;
    }
    const Frame2D& picture = drawn.frames[size_t(frame)];
    const Color4& color = picture.GetColor();
    drawn.polygon.SetColor(color.r, color.g, color.b, color.a);
    // The two angles do not add up: a frame with rotation 90 is drawn at 90 for angle 0 and at 45
    // for angle 45.
    const float turn = angle != 0 ? angle : picture.GetRotate();
    const Quad& place = picture.GetDestination();
    const Quad destination{place.left + float(x), place.top + float(y), place.right, place.bottom};
    if (gate != 0)
    {
        drawn.polygon.Draw(picture.GetCut(), destination, turn);
    }
}

// Unlike DrawFrame, this does not fall back to frame 0 for an index out of range. The frame is
// returned by value and so outlives a reload.
Frame2D Sprite2D::GetFrame(uint16_t layer, int32_t frame) const
{
    if (layer >= layers_.size() || frame < 0 || size_t(frame) >= layers_[layer].frames.size())
    {
        return Frame2D();
    }
    return layers_[layer].frames[size_t(frame)];
}

size_t Sprite2D::GetFrameCount(uint16_t layer) const
{
    return layer < layers_.size() ? layers_[layer].frames.size() : 0;
}

int32_t Sprite2D::GetCurrentFrame(uint16_t layer) const
{
    return layer < layers_.size() ? layers_[layer].current : 0;
}

const Polygon2D* Sprite2D::GetPolygon(uint16_t layer) const
{
    return layer < layers_.size() ? &layers_[layer].polygon : nullptr;
}

} // namespace TarnView
