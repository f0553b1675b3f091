// libFuzzer target: bytes read as a sprite file (.spr), then every frame of every layer stepped,
// measured and arranged for drawing (no device: the vertex arithmetic alone).
#include "FuzzSupport.h"
#include "view/Crop.h"
#include "view/Sprite2D.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = Fuzz::BytesAsFile(data, size, ".spr");
    TarnView::Sprite2D sprite;
    if (!sprite.Load(path, nullptr))
        return 0;
    sprite.GetRect();
    for (size_t layer = 0; layer < sprite.GetLayerCount(); ++layer)
    {
        const auto number = static_cast<uint16_t>(layer);
        const size_t frames = sprite.GetFrameCount(number);
        Fuzz::Check(sprite.GetPolygon(number) != nullptr);
        for (size_t frame = 0; frame <= frames; ++frame)
        {
            const TarnView::Frame2D picture = sprite.GetFrame(number, static_cast<int32_t>(frame));
            sprite.DrawFrame(number, static_cast<int32_t>(frame), 0.0f, 1.0f, 3, 5);
            sprite.DrawFrame(number, static_cast<int32_t>(frame), 33.0f, 1.0f, -7, 11);
            const TarnView::Polygon2D& polygon = *sprite.GetPolygon(number);
            for (int corner = 0; corner < 4; ++corner)
                (void)std::isfinite(polygon.GetVertex(corner).x);
            (void)picture.GetCut().right;
        }
        for (size_t step = 0; step < 2 * frames + 2; ++step)
        {
            sprite.NextFrame(number, 0);
            const int32_t current = sprite.GetCurrentFrame(number);
            Fuzz::Check(current >= 0 && (frames == 0 || static_cast<size_t>(current) < frames));
        }
    }

    // The crop tool reads the same file into its table; both readers must agree on the frames.
    TarnView::LayerTable table;
    std::vector<std::string> textures;
    if (TarnView::Crop::ReadSprite(table, path, textures))
        for (const auto& [number, records] : table)
            if (number >= 0 && static_cast<size_t>(number) < sprite.GetLayerCount())
                Fuzz::Check(sprite.GetFrameCount(static_cast<uint16_t>(number)) == records.size());
    return 0;
}
