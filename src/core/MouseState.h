// The process-wide mouse state: cursor and press positions in client coordinates, button and
// double-click flags, wheel direction. Kept by the mouse-message dispatchers.
#pragma once

#include <cstdint>

namespace Tarn
{

// A cursor position in client pixels.
struct MousePoint
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const MousePoint&) const = default;
};

class MouseState
{
public:
    static MousePoint GetCursor();
    static void SetCursor(MousePoint position);
    static MousePoint GetLeftPress();
    static void SetLeftPress(MousePoint position);
    static MousePoint GetRightPress();
    static void SetRightPress(MousePoint position);

    static void SetLeftDown(bool down);
    static void SetRightDown(bool down);
    static void SetLeftDouble(bool on);
    static void SetRightDouble(bool on);
    static void SetWheel(int32_t direction);

    // One press is reported once: the flag is cleared by reading it.
    static bool TakeLeftDown();
    static bool TakeRightDown();

    static bool IsLeftDouble();
    static bool IsRightDouble();
    static int32_t GetWheel();

    // Flags and wheel to 0; the positions stay.
    static void Reset();

private:
    struct Values
    {
        MousePoint cursor;
        MousePoint leftPress;
        MousePoint rightPress;
        uint8_t leftDown = 0;
        uint8_t rightDown = 0;
        uint8_t leftDouble = 0;
        uint8_t rightDouble = 0;
        int32_t wheel = 0;
    };
    static Values& State();
};

} // namespace Tarn
