// Input fed to SDL as if it came from the system (tests, scripted runs): the events then take the
// same road as real ones, through the translation into window messages. Each call needs the window
// to be a live top-level window; it returns false otherwise.
#pragma once

#include "platform/window/Window.h"

#include <string>

namespace Platform
{

enum class MouseButton
{
    Left,
    Right,
    Middle,
};

bool SimulateCloseBox(WindowHandle window);
bool SimulateFocus(WindowHandle window, bool gained);
// The key of that virtual-key code, with Shift (and Alt) held or not; false for a code no key gives.
bool SimulateKey(WindowHandle window, unsigned virtualKey, bool down, bool shift = false, bool alt = false);
bool SimulateMouseMove(WindowHandle window, int x, int y);
// clicks: 1 for a single press, 2 for the second press of a double click.
bool SimulateMouseButton(WindowHandle window, MouseButton button, bool down, int clicks, int x, int y);
// Wheel steps away from the user (positive) or towards the user (negative).
bool SimulateWheel(WindowHandle window, int steps);
bool SimulateTextInput(WindowHandle window, const std::string& utf8);
bool SimulateTextEditing(WindowHandle window, const std::string& utf8, int start, int length);
// What a terminating signal turns into.
bool SimulateQuitSignal();

} // namespace Platform
