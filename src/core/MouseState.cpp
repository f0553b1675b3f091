// The mouse state.
#include "core/MouseState.h"

#include <utility>

namespace Tarn
{

// The one set of values behind all the methods below, built on first use with zeros. Positions and
// flags are stored independently: SetLeftDown does not record where the press was, so a dispatcher
// sets both.
MouseState::Values& MouseState::State()
{
    static Values values;
    return values;
}

MousePoint MouseState::GetCursor()
{
    return State().cursor;
}

void MouseState::SetCursor(MousePoint position)
{
    State().cursor = position;
}

MousePoint MouseState::GetLeftPress()
{
    return State().leftPress;
}

void MouseState::SetLeftPress(MousePoint position)
{
    State().leftPress = position;
}

MousePoint MouseState::GetRightPress()
{
    return State().rightPress;
}

void MouseState::SetRightPress(MousePoint position)
{
    State().rightPress = position;
}

void MouseState::SetLeftDown(bool down)
{
    State().leftDown = down ? 1 : 0;
}

void MouseState::SetRightDown(bool down)
{
    State().rightDown = down ? 1 : 0;
}

void MouseState::SetLeftDouble(bool on)
{
    State().leftDouble = on ? 1 : 0;
}

void MouseState::SetRightDouble(bool on)
{
    State().rightDouble = on ? 1 : 0;
}

void MouseState::SetWheel(int32_t direction)
{
    State().wheel = direction;
}

// Reads and clears in one step, so a second call returns false until the flag is set again.
bool MouseState::TakeLeftDown()
{
    return std::exchange(State().leftDown, uint8_t{0}) != 0;
}

bool MouseState::TakeRightDown()
{
    return std::exchange(State().rightDown, uint8_t{0}) != 0;
}

// Unlike the Take methods this leaves the flag as it is, until SetLeftDouble(false) or Reset
// clears it.
bool MouseState::IsLeftDouble()
{
    return State().leftDouble != 0;
}

bool MouseState::IsRightDouble()
{
    return State().rightDouble != 0;
}

// Reading does not clear the direction, so it keeps its value until SetWheel or Reset changes it.
int32_t MouseState::GetWheel()
{
    return State().wheel;
}

void MouseState::Reset()
{
    Values& values = State();
    values.leftDown = values.rightDown = values.leftDouble = values.rightDouble = 0;
    values.wheel = 0;
}

} // namespace Tarn
