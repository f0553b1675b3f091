// The game's screen as every part of the game sees it: the window's client rectangle, which the
// tile map scrolls within, and the colour of the screens' texts.
#pragma once

#include "view/ViewTypes.h"

#include <cstdint>

namespace OV
{

constexpr int32_t SCREEN_WIDTH = 1024;
constexpr int32_t SCREEN_HEIGHT = 768;
constexpr TarnView::Rect SCREEN_RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};

// ARGB.
constexpr uint32_t TEXT_COLOR = 0xFF000000;

} // namespace OV
