// What the sprite and the animation loaders share: which layer numbers a file may use, the
// texture each layer draws with, the loop that builds the layers of a file, and the truncation of
// file numbers to integers.
#pragma once

#include "view/Crop.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TarnView
{

class DirectX;
class Polygon2D;

// Layer numbers index a list of layers: beyond this a mistyped number would exhaust memory.
constexpr int32_t MAX_LAYER_NUMBER = 1023;

// True for 0 to MAX_LAYER_NUMBER; otherwise one error line naming the file and the layer.
bool IsUsableLayerNumber(int32_t layer, const char* operation, const std::string& path);

// Loads the layer's entry of the texture list into its polygon; a layer number beyond the list
// draws with the null texture, said once in the log.
void LoadLayerTexture(Polygon2D& polygon, const std::vector<std::string>& textures, int32_t layer,
                      const char* operation, const std::string& path);

// The layers of a file read into table: each usable layer number gets its place in layers (the
// list grows to hold it), its polygon's owner and texture, then fill(layer, number, records)
// takes its records. A Layer is anything with a Polygon2D `polygon`.
template <typename Layer, typename Fill>
void BuildLayers(std::vector<Layer>& layers, const LayerTable& table,
                 const std::vector<std::string>& textures, DirectX* owner, const char* operation,
                 const std::string& path, Fill fill)
{
    layers.clear();
    for (const auto& [number, records] : table)
    {
        if (!IsUsableLayerNumber(number, operation, path))
        {
            continue;
        }
        layers.resize(std::max(layers.size(), size_t(number) + 1));
        Layer& layer = layers[size_t(number)];
        layer.polygon.SetOwner(owner);
        LoadLayerTexture(layer.polygon, textures, number, operation, path);
        fill(layer, number, records);
    }
}

// Towards zero, as a cast would, but defined for every float (NaN gives 0, the ends clamp).
int32_t TruncateToInt(float value);

} // namespace TarnView
