// libFuzzer target: bytes read as an animation file (.ani), then played for a few hundred frames
// with every layer drawn (no device: the interpolated frames and the vertex arithmetic alone).
#include "FuzzSupport.h"
#include "view/Animation2D.h"

namespace
{

constexpr int FRAMES_PLAYED = 300;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = Fuzz::BytesAsFile(data, size, ".ani");
    TarnView::Animation2D animation;
    if (!animation.Load(path, nullptr))
        return 0;
    const auto layers = static_cast<int32_t>(animation.GetLayerCount());
    for (int32_t layer = 0; layer < layers; layer += 2)
        animation.SetLoopCount(layer, 1);
    for (int frame = 0; frame < FRAMES_PLAYED && animation.IsPlaying(); ++frame)
    {
        animation.Advance();
        for (int32_t layer = 0; layer < layers; ++layer)
        {
            const TarnView::Animation2D::Layer* played = animation.GetLayer(layer);
            Fuzz::Check(played != nullptr);
            Fuzz::Check(played->current >= 0 && played->current <= played->LastFrame());
            if (!played->frames.empty())
                Fuzz::Check(static_cast<size_t>(played->current) < played->frames.size());
            animation.DrawLayer(layer);
            animation.DrawLayer(layer, 90.0f);
        }
    }
    animation.Rewind();
    animation.Update();
    return 0;
}
