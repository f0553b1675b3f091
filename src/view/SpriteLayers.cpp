// Layer numbers and layer textures of sprite and animation files.
#include "view/SpriteLayers.h"

#include "core/Log.h"
#include "view/Polygon2D.h"

#include <cmath>
#include <limits>

namespace TarnView
{

// Screens layer numbers, picks each layer's texture or the null one, and turns floats into
// integers within range; BuildLayers runs the number check first, which keeps negative numbers
// away from LoadLayerTexture.
bool IsUsableLayerNumber(int32_t layer, const char* operation, const std::string& path)
{
    if (layer >= 0 && layer <= MAX_LAYER_NUMBER)
    {
        return true;
    }
    Tarn::LogError("%s [%s] Layer [%d] out of range 0 to %d.", operation, path.c_str(), layer,
                   MAX_LAYER_NUMBER);
    return false;
}

void LoadLayerTexture(Polygon2D& polygon, const std::vector<std::string>& textures, int32_t layer,
                      const char* operation, const std::string& path)
{
    if (size_t(layer) < textures.size())
    {
        polygon.LoadTexture(textures[size_t(layer)]);
        return;
    }
    Tarn::LogError("%s [%s] Layer [%d] has no texture name. this is NullTexture.", operation, path.c_str(),
                   layer);
    polygon.LoadNullTexture();
}

int32_t TruncateToInt(float value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
    {
        return 0;
    }
    // As a float this limit is 2147483648, so the largest value that passes is 2147483520, which
    // an int32_t holds.
    if (value >= 2147483647.0f)
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0f)
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

} // namespace TarnView
