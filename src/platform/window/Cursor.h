// The mouse cursor over the application's windows: the system's standard shapes, chosen by the
// cursor handles that LoadStandardCursor gives.
#pragma once

#include "platform/window/Window.h"

#include <cstdint>

namespace Platform
{

constexpr uint32_t IDC_HAND = 0x7F89;

// Shows the cursor (the arrow for a shape this layer does not know) and returns the one shown
// before. Without a display the choice is only recorded.
CursorHandle SetCursor(CursorHandle cursor);
// The cursor last set; the arrow at first.
CursorHandle GetCursor();

} // namespace Platform
