// Sprite2D: the layers of a sprite file, each a list of frames drawn through one polygon, so that
// any frame of any layer can be drawn at a position.
#pragma once

#include "view/FileChanges.h"
#include "view/Frame2D.h"
#include "view/Polygon2D.h"
#include "view/ViewTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TarnView
{

class DirectX;

class Sprite2D
{
public:
    // One layer of the file: its texture and its frames.
    struct Layer
    {
        std::vector<Frame2D> frames; // in document order
        int32_t ticks = 0;
        int32_t current = 0;
        Polygon2D polygon;
    };

    // Reads the sprite file; its layer n draws with the n-th texture of the list that starts
    // with the override (found in the file's folder) when one is given, then the file's own.
    // False (sprite unchanged) when the file cannot be read. A file marked changed (FileChanges)
    // is read again on the next draw, one that failed to load too, and a broken edit keeps the
    // sprite as it was.
    bool Load(const std::string& path, DirectX* owner, const std::string& textureOverride = std::string());

    // The first frame of layer 0 (destination truncated); four zeros and an error line without one.
    Rect GetRect() const;
    // Reads the file again when it was marked changed since it was read (DrawFrame does it first).
    void ReloadIfChanged();
    // Shows each frame of the layer for ticks + 1 calls; true on the call that wraps to frame 0.
    bool NextFrame(uint16_t layer, int32_t ticks);
    // Draws the frame (frame 0 for an index beyond the layer's frames) at (x, y), turned by angle
    // or else by the frame's own rotation; nothing when gate is 0 or the layer has no frames.
    void DrawFrame(uint16_t layer, int32_t frame, float angle, float gate, int32_t x, int32_t y);

    // A default frame for a layer or frame that does not exist.
    Frame2D GetFrame(uint16_t layer, int32_t frame) const;
    size_t GetLayerCount() const { return layers_.size(); }
    size_t GetFrameCount(uint16_t layer) const;
    int32_t GetCurrentFrame(uint16_t layer) const;
    const Polygon2D* GetPolygon(uint16_t layer) const;

private:
    std::vector<Layer> layers_;
    // What Load was given, to read the file again after it changed on disk.
    FileStamp file_;
    DirectX* owner_ = nullptr;
    std::string textureOverride_;
};

} // namespace TarnView
