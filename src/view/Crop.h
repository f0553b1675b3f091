// Sprite (.spr) and animation (.ani) files: reading them into layer tables of frame records,
// cutting a texture into a regular grid of frames, and writing such tables back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tarn
{
class CommandLineInfo;
}

namespace TarnView
{

// One FrameInfo element of a sprite or animation file.
struct FrameInfo
{
    int32_t frame = 0; // key-frame number on an animation's time line (game frames)
    int32_t left = 0;  // destination: offset from the drawing position...
    int32_t top = 0;
    int32_t right = 0; // ...and the drawn width and height
    int32_t bottom = 0;
    int32_t cutLeft = 0; // source rectangle in texture pixels
    int32_t cutTop = 0;
    int32_t cutRight = 0;
    int32_t cutBottom = 0;
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
    float rotate = 0;

    bool operator==(const FrameInfo&) const = default;
};

// Layer number -> that layer's frame records in document order.
using LayerTable = std::map<int32_t, std::vector<FrameInfo>>;

class Crop
{
public:
    static constexpr const char* SPRITE_ROOT = "Sprite";
    static constexpr const char* SPRITE_LAYER = "SpriteInfo";
    static constexpr const char* ANIMATION_ROOT = "Animation";
    static constexpr const char* ANIMATION_LAYER = "LayerInfo";
    // Generate refuses grids of more cells than this (a mistyped size would exhaust memory).
    static constexpr int64_t MAX_GENERATED_FRAMES = 65536;

    // Reads one file. Texture paths are the file's folder (up to its last backslash) plus each
    // layer element's TextureName. Records gathered before a failure stay in the table.
    static bool Read(LayerTable& layers, const std::string& rootPath, const std::string& path,
                     std::vector<std::string>& textures, const std::string& layerElement);
    static bool ReadAni(LayerTable& layers, const std::string& path, std::vector<std::string>& textures);
    static bool ReadSprite(LayerTable& layers, const std::string& path, std::vector<std::string>& textures);

    // The grid settings from the switches FORMAT, FILE, TEXTURE, X, Y, WIDTH, HEIGHT, CUT_WIDTH,
    // CUT_HEIGHT, FRAME and DIRECTION; false at the first one missing.
    bool Configure(Tarn::CommandLineInfo& commandLine);
    // Replaces the layers with the grid's cells: one layer per row, or per column for direction
    // "V". False (layers emptied) for a cut size that is not positive or a grid that is too large.
    bool Generate();

    bool Write(const std::string& layerElement, const std::string& rootElement);
    bool WriteSprite(const LayerTable& layers, const std::string& path, const std::string& texture);
    bool WriteAni(const LayerTable& layers, const std::string& path, const std::string& texture);
    // The Crop's own layers, to its own file.
    bool WriteSprite();
    bool WriteAni();

    const std::string& GetFile() const { return file_; }
    void SetFile(const std::string& file) { file_ = file; }
    const std::vector<std::string>& GetTextures() const { return textures_; }
    void AddTexture(const std::string& texture) { textures_.push_back(texture); }
    const LayerTable& GetLayers() const { return layers_; }
    LayerTable& GetLayers() { return layers_; }
    const std::string& GetDirection() const { return direction_; }

    void SetGrid(int32_t x, int32_t y, int32_t width, int32_t height, int32_t cutWidth, int32_t cutHeight,
                 int32_t frameStep, const std::string& direction);

private:
    void AppendCell(int32_t layer, int32_t column, int32_t row, int32_t frame);

    std::string file_;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t cutWidth_ = 0;
    int32_t cutHeight_ = 0;
    int32_t frameStep_ = 0;
    std::string direction_;
    std::vector<std::string> textures_;
    LayerTable layers_;
};

} // namespace TarnView
