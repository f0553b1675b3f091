// The rectangle and point that the rendering classes pass between them: four int32 left, top,
// right, bottom, and two int32 x, y.
#pragma once

#include "platform/window/Window.h"

namespace TarnView
{

using Rect = Platform::Rect;
using Point = Platform::Point;

} // namespace TarnView
