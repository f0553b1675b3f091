// Polygon2D: one textured quad of four pre-transformed vertices, drawn as a triangle fan. Sprites
// and animations draw every frame through one polygon per layer.
#pragma once

#include "platform/render/RenderTypes.h"
#include "view/Frame2D.h"

#include <array>
#include <cstdint>
#include <string>

namespace TarnView
{

class DirectX;
struct TextureInfo;

class Polygon2D
{
public:
    // The size assumed when no texture name was given.
    static constexpr int32_t DEFAULT_SIZE = 32;

    Polygon2D();
    explicit Polygon2D(DirectX* owner);
    Polygon2D(const Polygon2D&) = default;
    Polygon2D& operator=(const Polygon2D&) = default;

    void SetOwner(DirectX* owner) { owner_ = owner; }
    DirectX* GetOwner() const { return owner_; }

    // Binds the texture manager's record of that image (its null texture when the file cannot be
    // loaded, with an error line). An empty name keeps the texture and takes the default size.
    // False only without an owner to load through: the polygon then has no texture.
    bool LoadTexture(const std::string& name);
    // Binds the texture manager's null texture, for a layer that names no texture.
    bool LoadNullTexture();
    void ResetQuad();
    // Each component truncated to an integer of which the low 8 bits count.
    void SetColor(float r, float g, float b, float a);

    // Draws the cut rectangle of the texture at destination (x, y, width, height), turned by
    // angle degrees (clockwise on screen) about the destination's centre. Nothing without a device.
    void Draw(const Quad& cut, const Quad& destination, float angle);
    // The vertices and texture coordinates of such a draw; true when the draw samples by point
    // (the whole image, unturned, at its own size), false when it filters linearly.
    bool Arrange(const Quad& cut, const Quad& destination, float angle);

    const Platform::TexturedVertex& GetVertex(int index) const { return vertices_[size_t(index)]; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    const TextureInfo* GetTexture() const { return texture_; }

private:
    void SetStraightCorners(const Quad& destination);
    void SetTurnedCorners(const Quad& destination, float angle);
    void ApplyStatesAndDraw(bool pointSampling);

    std::array<Platform::TexturedVertex, 4> vertices_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    TextureInfo* texture_ = nullptr;
    DirectX* owner_ = nullptr;
};

} // namespace TarnView
