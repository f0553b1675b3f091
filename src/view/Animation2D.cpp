// Animations: loading, key-frame interpolation, playing and drawing.
#include "view/Animation2D.h"

#include "core/Log.h"
#include "view/Crop.h"
#include "view/SpriteLayers.h"

#include <algorithm>

namespace TarnView
{
namespace
{

// Turns the key records of an animation file into one ready frame per time-line number, then steps
// and draws those frames layer by layer. Load reads a table, filters its keys through KeyLimits
// and lets Layer::SetKeyFrame fill the gaps, so playing only moves an index and blends nothing.
// The Update methods step, draw and then rewind once IsPlaying is false. Drawing first checks
// whether the file changed, so a draw call can replace the layers and set them back to frame 0.
constexpr const char* LOAD = "TarnView::Animation2D::Load";

float Between(float from, float to, float t)
{
    // With from 10, to 30 and t 0.25 this gives 15; t 0 gives `from` itself.
    return from + (to - from) * t;
}

Quad Between(const Quad& from, const Quad& to, float t)
{
    return Quad{Between(from.left, to.left, t), Between(from.top, to.top, t),
                Between(from.right, to.right, t), Between(from.bottom, to.bottom, t)};
}

Color4 Between(const Color4& from, const Color4& to, float t)
{
    return Color4{Between(from.r, to.r, t), Between(from.g, to.g, t), Between(from.b, to.b, t),
                  Between(from.a, to.a, t)};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Key frames
// ---------------------------------------------------------------------------------------------

void Animation2D::Layer::SetKeyFrame(uint16_t number, const Frame2D& key)
{
    const size_t previousIndex = frames.empty() ? 0 : frames.size() - 1;
    // Signed on purpose: a key below the last frame gives a negative gap, where an unsigned
    // difference would wrap. With 9 frames and key 3 the gap is -5, the list is cut to 4 frames
    // and frames 0 to 2 stay as they were.
    const int64_t gap = int64_t(number) - int64_t(previousIndex);
    frames.resize(size_t(number) + 1);
    frames[number] = key;
    // A repeated or lower number has nothing to fill. Returning here also matters because
    // previousIndex may now lie beyond the shortened list.
    if (gap <= 0)
    {
        return;
    }
    // For a layer that had no frames this is the default frame 0 that resize just made, so a first
    // key at 5 blends from default values. It is a copy because the first pass of the loop writes
    // to the same frame.
    const Frame2D previous = frames[previousIndex];
    for (int64_t i = 0; i < gap; ++i)
    {
        // With the last frame at 4 and a key at 8, frames 4 to 7 get t 0, 0.25, 0.5 and 0.75.
        // Frame 4 keeps its place and colour but takes the new cut; frame 8 is the key itself.
        const float t = float(i) / float(gap);
        Frame2D& frame = frames[previousIndex + size_t(i)];
        frame.SetDestination(Between(previous.GetDestination(), key.GetDestination(), t));
        frame.SetDestinationCopy(Between(previous.GetDestinationCopy(), key.GetDestinationCopy(), t));
        frame.SetColor(Between(previous.GetColor(), key.GetColor(), t));
        frame.SetRotate(Between(previous.GetRotate(), key.GetRotate(), t));
        // The picture itself is not blended: the key's cut shows from the previous key on.
        frame.SetCut(key.GetCut());
    }
}

void Animation2D::SetKeyFrame(int32_t layer, uint16_t number, const Frame2D& key)
{
    if (layer < 0 || layer > MAX_LAYER_NUMBER)
    {
        return;
    }
    // Only ever grows the list: layer 3 on an empty animation also makes layers 0 to 2, which have
    // no frames and draw nothing. Growing can move the layers, so pointers from GetLayer must not
    // be kept across this call.
    layers_.resize(std::max(layers_.size(), size_t(layer) + 1));
    layers_[size_t(layer)].SetKeyFrame(number, key);
}

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

// Which keys of one file fit the time line and the file's frame budget, and the lines that say
// which did not.
class Animation2D::KeyLimits
{
public:
    // Keeps a reference, so the path must outlive this object.
    explicit KeyLimits(const std::string& path) : path_(path) {}

    // Frames of all layers so far, each counted at the largest size it reached (a vector keeps
    // its memory when a lower key shortens it).
    bool Accept(int32_t number, size_t& layerPeak)
    {
        if (number < 0 || number > MAX_KEY_FRAME)
        {
            if (outOfRange_++ == 0)
            {
                firstOutOfRange_ = number;
            }
            return false;
        }
        const size_t frames = size_t(number) + 1;
        if (frames > layerPeak)
        {
            // Only growth beyond the layer's peak is charged: keys 10, 5 and 20 cost 11, 0 and 10
            // frames. A refused key changes neither total nor peak, so a smaller one after it can
            // still fit.
            if (total_ + frames - layerPeak > MAX_ANIMATION_FRAMES)
            {
                ++overBudget_;
                return false;
            }
            total_ += frames - layerPeak;
            layerPeak = frames;
        }
        return true;
    }

    // One line per layer with numbers outside the time line.
    void EndLayer(int32_t layer)
    {
        if (outOfRange_ > 0)
        {
            Tarn::LogError(
                "%s [%s] Layer [%d] key frame [%d] out of range 0 to %d: refused (%zu in this layer).", LOAD,
                path_.c_str(), layer, firstOutOfRange_, MAX_KEY_FRAME, outOfRange_);
        }
        // The count starts again for the next layer, which also lets its first bad number replace
        // firstOutOfRange_. The frame budget is not reset, as it spans the whole file.
        outOfRange_ = 0;
    }

    void EndFile() const
    {
        if (overBudget_ > 0)
        {
            Tarn::LogError("%s [%s] frames in all exceed the file's limit of %zu: %zu key frames refused.",
                           LOAD, path_.c_str(), MAX_ANIMATION_FRAMES, overBudget_);
        }
    }

private:
    const std::string& path_;
    size_t total_ = 0;
    size_t overBudget_ = 0;
    size_t outOfRange_ = 0;
    int32_t firstOutOfRange_ = 0;
};

void Animation2D::LoadKeys(Layer& layer, int32_t number, const std::vector<FrameInfo>& records,
                           KeyLimits& limits)
{
    // Frames the layer already holds form its starting peak and are not charged to the file's
    // total.
    size_t peak = layer.frames.size();
    for (const FrameInfo& record : records)
    {
        if (limits.Accept(record.frame, peak))
        {
            // The cast loses nothing, since Accept has limited the number to 0 to 65535. Keys are
            // applied in record order: 10 followed by 5 leaves 6 frames.
            layer.SetKeyFrame(uint16_t(record.frame), Frame2D::FromInfo(record));
        }
    }
    limits.EndLayer(number);
}

bool Animation2D::Load(const std::string& path, DirectX* owner)
{
    // Taken before the read: a file that fails now is read again once it is saved.
    file_.Take(path);
    // Stored before the read can fail, so that a later retry from ReadAgainIfChanged uses the same
    // owner.
    owner_ = owner;
    // Reading into a local table keeps layers_ untouched when ReadAni fails halfway.
    LayerTable table;
    std::vector<std::string> textures;
    if (!Crop::ReadAni(table, path, textures))
    {
        Tarn::LogError("Crop::ReadAni() Failed. %s", path.c_str());
        return false;
    }
    KeyLimits limits(path);
    BuildLayers(layers_, table, textures, owner, LOAD, path,
                [this, &limits](Layer& layer, int32_t number, const std::vector<FrameInfo>& records)
                { LoadKeys(layer, number, records, limits); });
    limits.EndFile();
    Rewind();
    playing_ = true;
    WarnIfStill(path);
    return true;
}

void Animation2D::ReadAgainIfChanged()
{
    if (!file_.Changed())
    {
        return;
    }
    // A successful Load sets playing_ to true, so the earlier state is saved here and put back; a
    // stopped animation stays stopped. The frame position is not kept, because Load rewinds.
    const bool playing = playing_;
    if (Load(std::string(file_.Path()), owner_))
    {
        playing_ = playing;
    }
}

// A character whose walk animation cannot play stands still with no other sign of the cause.
void Animation2D::WarnIfStill(const std::string& path) const
{
    // One frame makes LastFrame 0, so the index has nowhere to go. An animation without layers is
    // reported too.
    const bool moves = std::any_of(layers_.begin(), layers_.end(),
                                   [](const Layer& layer) { return layer.frames.size() > 1; });
    if (!moves)
    {
        Tarn::LogAlarm("%s [%s] No layer has more than one frame: the animation never plays.", LOAD,
                       path.c_str());
    }
}

// ---------------------------------------------------------------------------------------------
// Playing
// ---------------------------------------------------------------------------------------------

void Animation2D::Advance()
{
    if (!playing_)
    {
        return;
    }
    for (Layer& layer : layers_)
    {
        // A layer with 3 frames and a loop limit of 1 shows 0, 1, 2, 0, 1, 2 and then holds frame
        // 2: the limit counts repeats, not runs. Layers step independently, so a short one waits
        // on its last frame for the longer ones.
        if (layer.current < layer.LastFrame())
        {
            ++layer.current;
        }
        else if (layer.loopCounter < layer.loopLimit)
        {
            ++layer.loopCounter;
            layer.current = 0;
        }
    }
}

bool Animation2D::IsPlaying()
{
    if (!playing_)
    {
        return false;
    }
    // The slowest layer decides. A layer without frames and without loops counts as finished, and
    // with no layers at all the result is false.
    return std::any_of(layers_.begin(), layers_.end(),
                       [](const Layer& layer) {
                           return layer.loopCounter != layer.loopLimit || layer.current != layer.LastFrame();
                       });
}

void Animation2D::Rewind()
{
    for (Layer& layer : layers_)
    {
        layer.current = 0;
        layer.loopCounter = 0;
        layer.polygon.ResetQuad();
    }
}

void Animation2D::SetLoopCount(int32_t layer, int32_t count)
{
    if (Layer* found = GetLayer(layer))
    {
        // A negative count becomes 0, which means a single run.
        found->loopLimit = std::max(count, 0);
    }
}

void Animation2D::Update()
{
    Advance();
    Draw();
    // Tested after drawing, so the last frame is shown before the rewind. A stopped animation is
    // also not playing and is therefore rewound here.
    if (!IsPlaying())
    {
        Rewind();
    }
}

void Animation2D::Update(int32_t layer)
{
    // Steps all layers although one is drawn, and the rewind below waits for all of them too.
    // Calling this for two layers in the same game frame advances the animation twice.
    Advance();
    DrawLayer(layer);
    if (!IsPlaying())
    {
        Rewind();
    }
}

void Animation2D::Update(int32_t layer, float angle)
{
    Advance();
    DrawLayer(layer, angle);
    if (!IsPlaying())
    {
        Rewind();
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void Animation2D::Draw()
{
    ReadAgainIfChanged();
    for (Layer& layer : layers_)
    {
        DrawFrameOf(layer, nullptr);
    }
}

void Animation2D::DrawLayer(int32_t layer)
{
    // Must come before GetLayer: a reload rebuilds the layers, and a pointer taken earlier could
    // be left dangling.
    ReadAgainIfChanged();
    if (Layer* found = GetLayer(layer))
    {
        DrawFrameOf(*found, nullptr);
    }
}

void Animation2D::DrawLayer(int32_t layer, float angle)
{
    ReadAgainIfChanged();
    if (Layer* found = GetLayer(layer))
    {
        // The angle replaces the frame's own rotation and is not added to it; a null pointer
        // selects the frame's own.
        DrawFrameOf(*found, &angle);
    }
}

void Animation2D::DrawFrameOf(Layer& layer, const float* angle)
{
    // Also protects the `size() - 1` below, which would wrap for an empty list.
    if (layer.frames.empty())
    {
        return;
    }
    // The index can stand past the end when SetKeyFrame has shortened the list since the last
    // step: with current 7 and 4 frames left, frame 3 is drawn.
    const Frame2D& frame = layer.frames[std::min(size_t(layer.current), layer.frames.size() - 1)];
    const Color4& color = frame.GetColor();
    layer.polygon.SetColor(color.r, color.g, color.b, color.a);
    const Quad& place = frame.GetDestination();
    // Only left and top move, because right and bottom hold the drawn width and height. At
    // position 100, 50 a frame of 10, 5, 64, 32 becomes 110, 55, 64, 32.
    const Quad destination{place.left + float(x_), place.top + float(y_), place.right, place.bottom};
    if (color.a != 0)
    {
        layer.polygon.Draw(frame.GetCut(), destination, angle ? *angle : frame.GetRotate());
    }
}

void Animation2D::SetPosition(int32_t x, int32_t y)
{
    x_ = x;
    y_ = y;
}

const Animation2D::Layer* Animation2D::GetLayer(int32_t layer) const
{
    // The sign is tested before the conversion to size_t, which would turn a negative number into
    // a huge one.
    return layer >= 0 && size_t(layer) < layers_.size() ? &layers_[size_t(layer)] : nullptr;
}

Animation2D::Layer* Animation2D::GetLayer(int32_t layer)
{
    return layer >= 0 && size_t(layer) < layers_.size() ? &layers_[size_t(layer)] : nullptr;
}

} // namespace TarnView
