// What the sprite and the animation loaders share: which layer numbers a file may use, the
// texture each layer draws with, and the truncation of file numbers to integers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TarnView
{

class Polygon2D;

// Layer numbers index a list of layers: beyond this a mistyped number would exhaust memory.
constexpr int32_t MAX_LAYER_NUMBER = 1023;

// True for 0 to MAX_LAYER_NUMBER; otherwise one error line naming the file and the layer.
bool IsUsableLayerNumber(int32_t layer, const char* operation, const std::string& path);

// Loads the layer's entry of the texture list into its polygon; a layer number beyond the list
// draws with the null texture, said once in the log.
void LoadLayerTexture(Polygon2D& polygon, const std::vector<std::string>& textures, int32_t layer,
                      const char* operation, const std::string& path);

// Towards zero, as a cast would, but defined for every float (NaN gives 0, the ends clamp).
int32_t TruncateToInt(float value);

} // namespace TarnView
