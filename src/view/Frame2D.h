// Frame2D: one picture of a sprite or an animation: rotation, colour, the source rectangle in the
// texture and the destination (offset from the drawing position, then width and height).
#pragma once

namespace TarnView
{

struct FrameInfo;

// Four floats, left, top, right, bottom (or, for a destination, x, y, width, height).
struct Quad
{
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    bool operator==(const Quad&) const = default;
};

// Red, green, blue and alpha, each 0 to 255.
struct Color4
{
    float r = 255;
    float g = 255;
    float b = 255;
    float a = 255;

    bool operator==(const Color4&) const = default;
};

class Frame2D
{
public:
    Frame2D() = default;
    // The destination goes into both destination groups.
    Frame2D(float rotate, const Color4& color, const Quad& destination, const Quad& cut);
    virtual ~Frame2D() = default;
    Frame2D(const Frame2D&) = default;
    Frame2D& operator=(const Frame2D&) = default;

    // A file record as drawn: colour, cut and destination as read, rotation 0.
    static Frame2D FromInfo(const FrameInfo& info);

    float GetRotate() const { return rotate_; }
    void SetRotate(float rotate) { rotate_ = rotate; }
    const Color4& GetColor() const { return color_; }
    void SetColor(const Color4& color) { color_ = color; }
    const Quad& GetCut() const { return cut_; }
    void SetCut(const Quad& cut) { cut_ = cut; }
    const Quad& GetDestination() const { return destination_; }
    void SetDestination(const Quad& destination) { destination_ = destination; }
    const Quad& GetDestinationCopy() const { return destinationCopy_; }
    void SetDestinationCopy(const Quad& destination) { destinationCopy_ = destination; }

private:
    float rotate_ = 0;
    Color4 color_;
    Quad cut_;
    Quad destination_;
    Quad destinationCopy_;
};

} // namespace TarnView
