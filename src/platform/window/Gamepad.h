// Game controllers (any SDL knows through its mapping database) as keys: the D-pad and the left
// stick as the arrow keys, A and Start as Enter, X as Space, Back as Escape. They arrive as the
// same key messages a keyboard sends, so a program reads them through its ordinary key state.
#pragma once

#include <functional>
#include <string>

namespace Platform
{

// Stick positions within this distance of the centre (of 32767) count as the centre.
constexpr int kStickDeadZone = 8000;

// Told of each controller's arrival and removal, one line each ("connected: NAME").
using GamepadNotice = std::function<void(const std::string& line)>;
GamepadNotice SetGamepadNotice(GamepadNotice notice);

// The number of controllers open now.
int GamepadCount();

// A virtual controller for tests and scripted runs, attached at its first use: its buttons (SDL's
// names: a, b, x, y, back, start, dpup, ...) and its left stick (leftx, lefty: -32768 to 32767)
// go through SDL's own controller events. False for a name SDL does not know or without video.
bool SimulatePadButton(const std::string& button, bool down);
bool SimulatePadAxis(const std::string& axis, int value);
// Takes the virtual controller away again (its removal arrives as from a real one).
bool DetachSimulatedPad();

} // namespace Platform
