// The states of a widget's cursor machine, one per frame (Gui::UpdateState).
#pragma once

#include <cstdint>

namespace TarnView
{

enum WidgetState : int32_t
{
    WIDGET_OUTSIDE = 0,     // cursor outside the widget
    WIDGET_HOVER = 1,       // cursor on the widget, no button
    WIDGET_ENTER = 2,       // cursor has just entered the widget
    WIDGET_LEFT_DOWN = 3,   // left button pressed on the widget
    WIDGET_LEFT_CLICK = 4,  // left click completed (the frame after the press)
    WIDGET_RIGHT_DOWN = 5,  // right button pressed on the widget
    WIDGET_RIGHT_CLICK = 6, // right click completed
    WIDGET_WHEEL = 7,       // wheel turned over the widget
    WIDGET_WHEEL_END = 8,   // wheel state ended
};

// The next state from the last one and this frame's input (WIDGET_LEFT_DOWN, WIDGET_RIGHT_DOWN,
// WIDGET_WHEEL or WIDGET_HOVER) while the cursor is on the widget.
int32_t NextWidgetState(int32_t previous, int32_t input);

} // namespace TarnView
