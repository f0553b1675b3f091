// Animation2D: the layers of an animation file played together, one frame per game frame, with
// positions, sizes, colours and rotations interpolated between key frames.
#pragma once

#include "view/FileChanges.h"
#include "view/Frame2D.h"
#include "view/ModeEffect.h"
#include "view/Polygon2D.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TarnView
{

class DirectX;
struct FrameInfo;

// Key frame numbers run from 0 to this, so a layer holds at most MAX_KEY_FRAME + 1 frames.
constexpr int32_t MAX_KEY_FRAME = 65535;
// Frames of all layers of one file together: a key costs its number + 1 frames of memory, so a
// small file could otherwise ask for gigabytes.
constexpr size_t MAX_ANIMATION_FRAMES = 262144;

class Animation2D : public ModeEffect
{
public:
    // One layer of the file: its frames on the time line, where it stands and how often it loops.
    struct Layer
    {
        std::vector<Frame2D> frames; // indexed by frame number
        Polygon2D polygon;
        int32_t loopLimit = 0;
        int32_t loopCounter = 0;
        int32_t current = 0;

        // Index of the last frame as the time line counts it (0 for a layer without frames).
        uint16_t LastFrame() const { return uint16_t(frames.empty() ? 0 : frames.size() - 1); }
        // Frame `number` becomes the key. The frames from the previous last frame up to it move
        // linearly towards the key and all show the key's cut; a lower number shortens the list.
        void SetKeyFrame(uint16_t number, const Frame2D& key);
    };

    Animation2D() = default;

    // Reads the animation file (layer n draws with its n-th texture) and plays from the start.
    // False, with an error line, when the file cannot be read; the animation is then unchanged.
    // A file marked changed (FileChanges), one that failed to load too, is read again before the
    // next step or draw.
    // Keys outside 0 to MAX_KEY_FRAME or past MAX_ANIMATION_FRAMES are refused with a line.
    bool Load(const std::string& path, DirectX* owner);

    // Every layer one frame on, at the end back to frame 0 while loops remain; only while playing.
    void Advance() override;
    void Draw() override;
    // False when stopped or when every layer has used its loops and stands on its last frame.
    bool IsPlaying() override;
    void Rewind() override;

    // The layer's current frame at the animation's position, turned by the angle or else by the
    // frame's own rotation; nothing for a frame with alpha 0 or a layer without frames.
    void DrawLayer(int32_t layer);
    void DrawLayer(int32_t layer, float angle);

    // Advance, draw, and rewind once finished: the animation starts again.
    void Update();
    void Update(int32_t layer);
    void Update(int32_t layer, float angle);

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    // How many times the layer starts again from frame 0 after reaching its end.
    void SetLoopCount(int32_t layer, int32_t count);
    // Adds a key frame to a layer, making the layer list long enough (animations made in code).
    void SetKeyFrame(int32_t layer, uint16_t number, const Frame2D& key);

    void SetPosition(int32_t x, int32_t y);
    int32_t GetX() const { return x_; }
    int32_t GetY() const { return y_; }
    size_t GetLayerCount() const { return layers_.size(); }
    // Null for a layer number that does not exist.
    const Layer* GetLayer(int32_t layer) const;
    Layer* GetLayer(int32_t layer);

private:
    class KeyLimits;

    void LoadKeys(Layer& layer, int32_t number, const std::vector<FrameInfo>& records, KeyLimits& limits);
    void WarnIfStill(const std::string& path) const;
    void DrawFrameOf(Layer& layer, const float* angle);
    // Reads the file again when it was marked changed; playing or stopped stays as it was.
    void ReadAgainIfChanged();

    int32_t x_ = 0;
    int32_t y_ = 0;
    std::vector<Layer> layers_;
    bool playing_ = true;
    FileStamp file_;
    DirectX* owner_ = nullptr;
};

} // namespace TarnView
