// Frames of sprites and animations, and their making from file records.
#include "view/Frame2D.h"

#include "view/Crop.h"

namespace TarnView
{

// Builds frames from file records, with both destination groups starting equal; each setter then
// changes one group alone.
Frame2D::Frame2D(float rotate, const Color4& color, const Quad& destination, const Quad& cut)
    : rotate_(rotate), color_(color), cut_(cut), destination_(destination), destinationCopy_(destination)
{
}

Frame2D Frame2D::FromInfo(const FrameInfo& info)
{
    const Color4 color{info.r, info.g, info.b, info.a};
    // Nothing is subtracted here: the record's right and bottom are passed on as the destination's
    // width and height.
    const Quad destination{float(info.left), float(info.top), float(info.right), float(info.bottom)};
    const Quad cut{float(info.cutLeft), float(info.cutTop), float(info.cutRight), float(info.cutBottom)};
    return Frame2D(0.0f, color, destination, cut);
}

} // namespace TarnView
