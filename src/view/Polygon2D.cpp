// Textured quads: texture binding, the reset quad, colour, turning about the centre, drawing.
#include "view/Polygon2D.h"

#include "core/Log.h"
#include "platform/render/RenderDevice.h"
#include "view/DirectX.h"
#include "view/SpriteLayers.h"
#include "view/TextureManager.h"

#include <cmath>

namespace TarnView
{
namespace
{

// The constant the turning formula has always used; kept so that corners land where they did.
constexpr float PI = 3.14159f;
// Direct3D samples texel centres at whole screen coordinates; the quad is moved half a pixel so
// that an unscaled texture maps texel for pixel.
constexpr float PIXEL_ALIGN = -0.5f;

Platform::TexturedVertex ZeroVertex()
{
    // Colour 0 is fully transparent; ResetQuad later makes the quad opaque white.
    Platform::TexturedVertex vertex;
    vertex.rhw = 0;
    vertex.color = 0;
    return vertex;
}

uint32_t LowByte(float value)
{
    // The value wraps instead of being clamped: 255.9 gives 255, 256 gives 0 and -1 gives 255.
    return uint32_t(TruncateToInt(value)) & 0xFFu;
}

} // namespace

Polygon2D::Polygon2D()
{
    vertices_.fill(ZeroVertex());
}

Polygon2D::Polygon2D(DirectX* owner) : Polygon2D()
{
    owner_ = owner;
}

bool Polygon2D::LoadTexture(const std::string& name)
{
    if (name.empty())
    {
        // A size is needed even without a name, because Arrange divides by it.
        width_ = height_ = DEFAULT_SIZE;
        ResetQuad();
        return true;
    }
    TextureManager* manager = owner_ ? owner_->GetTextureManager() : nullptr;
    if (manager == nullptr)
    {
        texture_ = nullptr;
        width_ = height_ = TextureManager::NULL_TEXTURE_SIZE;
        ResetQuad();
        return false;
    }
    texture_ = manager->Load(name);
    // A failed load shows only as the null texture's record. That record is still usable, so the
    // code goes on to take its size and returns true.
    if (texture_ == manager->GetNullTexture())
    {
        Tarn::LogError("%s [%s] Not Load. this is NullTexture.", "TarnView::Polygon2D::LoadTexture",
                       name.c_str());
    }
    width_ = texture_->width;
    height_ = texture_->height;
    ResetQuad();
    return true;
}

bool Polygon2D::LoadNullTexture()
{
    TextureManager* manager = owner_ ? owner_->GetTextureManager() : nullptr;
    texture_ = manager ? manager->GetNullTexture() : nullptr;
    width_ = height_ = TextureManager::NULL_TEXTURE_SIZE;
    ResetQuad();
    return texture_ != nullptr;
}

void Polygon2D::ResetQuad()
{
    const float w = float(width_);
    const float h = float(height_);
    // Each row is x, y, u, v, going round from the top left by way of the top right. The triangle
    // fan depends on this order, and the other corner tables in this file follow it.
    const float corners[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {w, h, 1, 1}, {0, h, 0, 1}};
    for (size_t i = 0; i < vertices_.size(); ++i)
    {
        Platform::TexturedVertex& vertex = vertices_[i];
        vertex.x = corners[i][0];
        vertex.y = corners[i][1];
        vertex.z = 0.5f;
        // The vertices are already in screen space, so an rhw of 1 means no perspective.
        vertex.rhw = 1.0f;
        vertex.color = 0xFFFFFFFF;
        vertex.u = corners[i][2];
        vertex.v = corners[i][3];
    }
}

void Polygon2D::SetColor(float r, float g, float b, float a)
{
    // Packed as alpha, red, green, blue from the high byte down: r 255, g 128, b 0, a 255 gives
    // 0xFFFF8000.
    const uint32_t color = LowByte(a) << 24 | LowByte(r) << 16 | LowByte(g) << 8 | LowByte(b);
    for (Platform::TexturedVertex& vertex : vertices_)
    {
        vertex.color = color;
    }
}

void Polygon2D::SetStraightCorners(const Quad& destination)
{
    // In a destination, right and bottom hold the width and height, while in a cut they are edges.
    // A left of 10 and a right of 32 put the right-hand corners at 42, or 41.5 after the
    // half-pixel shift.
    const float x = destination.left;
    const float y = destination.top;
    const float corners[4][2] = {{x, y},
                                 {x + destination.right, y},
                                 {x + destination.right, y + destination.bottom},
                                 {x, y + destination.bottom}};
    for (size_t i = 0; i < vertices_.size(); ++i)
    {
        vertices_[i].x = corners[i][0] + PIXEL_ALIGN;
        vertices_[i].y = corners[i][1] + PIXEL_ALIGN;
    }
}

// Each corner is taken as a radius and a direction from the centre, and the direction is turned.
void Polygon2D::SetTurnedCorners(const Quad& destination, float angle)
{
    const float width = destination.right;
    const float height = destination.bottom;
    const float centreX = destination.left + width / 2;
    const float centreY = destination.top + height / 2;
    const float signX[4] = {-1, 1, 1, -1};
    const float signY[4] = {-1, -1, 1, 1};
    for (size_t i = 0; i < vertices_.size(); ++i)
    {
        const float offsetX = signX[i] * width / 2;
        const float offsetY = signY[i] * height / 2;
        const float radius = std::sqrt(offsetX * offsetX + offsetY * offsetY);
        float cornerX = centreX;
        float cornerY = centreY;
        // A quad of no size has radius 0, and the division below would be 0 / 0. Its corners stay
        // at the centre.
        if (radius > 0)
        {
            // The direction is measured from straight down, hence sine for x and cosine for y. The
            // arctangent covers only the lower half, so corners above the centre get 180 added.
            // For a 2 by 2 quad the top left corner has offsets -1, -1, which gives 45 + 180 =
            // 225. Turned by 90 it becomes 135, the direction of the top right corner, so the turn
            // is clockwise on screen.
            float phi = std::atan(offsetX / offsetY) * 180.0f / PI;
            if (offsetY < 0)
            {
                phi += 180.0f;
            }
            const float theta = (phi - angle) * PI / 180.0f;
            cornerX += radius * std::sin(theta);
            cornerY += radius * std::cos(theta);
        }
        vertices_[i].x = cornerX + PIXEL_ALIGN;
        vertices_[i].y = cornerY + PIXEL_ALIGN;
    }
}

bool Polygon2D::Arrange(const Quad& cut, const Quad& destination, float angle)
{
    // Only an exact 0 takes the straight path, which avoids rounding from the trigonometry. An
    // angle of 360 goes through the turning code and is filtered linearly.
    if (angle == 0)
    {
        SetStraightCorners(destination);
    }
    else
    {
        SetTurnedCorners(destination, angle);
    }
    const float w = float(width_);
    const float h = float(height_);
    // Edges become fractions of the texture size: in a texture 64 wide, a cut from 16 to 32 gives
    // u from 0.25 to 0.5.
    const float uv[4][2] = {{cut.left / w, cut.top / h},
                            {cut.right / w, cut.top / h},
                            {cut.right / w, cut.bottom / h},
                            {cut.left / w, cut.bottom / h}};
    for (size_t i = 0; i < vertices_.size(); ++i)
    {
        vertices_[i].u = uv[i][0];
        vertices_[i].v = uv[i][1];
    }
    // The comparisons are exact, so a 64 by 64 image drawn 65 wide already counts as scaled.
    return angle == 0 && destination.right == w && destination.bottom == h && cut.right == w &&
           cut.bottom == h;
}

void Polygon2D::Draw(const Quad& cut, const Quad& destination, float angle)
{
    const bool pointSampling = Arrange(cut, destination, angle);
    ApplyStatesAndDraw(pointSampling);
}

void Polygon2D::ApplyStatesAndDraw(bool pointSampling)
{
    Platform::RenderDevice* device = owner_ ? owner_->GetDevice() : nullptr;
    if (device == nullptr)
    {
        return;
    }
    // The usual transparency blend: the source weighs in by its alpha and what is already on the
    // target by the remainder. Blending is switched off again after the draw.
    device->SetRenderState(Platform::RS_ALPHABLENDENABLE, 1);
    device->SetRenderState(Platform::RS_SRCBLEND, Platform::BLEND_SRCALPHA);
    device->SetRenderState(Platform::RS_DESTBLEND, Platform::BLEND_INVSRCALPHA);
    if (pointSampling)
    {
        device->SetSamplerState(0, Platform::SAMP_MAGFILTER, Platform::TEXF_NONE);
        device->SetSamplerState(0, Platform::SAMP_MINFILTER, Platform::TEXF_NONE);
    }
    else
    {
        device->SetSamplerState(0, Platform::SAMP_MAGFILTER, Platform::TEXF_LINEAR);
    }
    device->SetTexture(0, texture_ ? texture_->texture.get() : nullptr);
    // The 2 counts triangles, not vertices: corners 0, 1, 2 and 0, 2, 3 cover the quad.
    device->DrawTriangleFan(vertices_.data(), 2);
    device->SetRenderState(Platform::RS_ALPHABLENDENABLE, 0);
}

} // namespace TarnView
