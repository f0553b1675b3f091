// The numbers the window layer speaks: message numbers, commands, styles and virtual-key codes.
// They keep the values the application's tables and dispatchers are written against.
#pragma once

#include <cstdint>

namespace Platform
{

// ---------------------------------------------------------------------------------------------
// Window messages
// ---------------------------------------------------------------------------------------------

constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_MOVE = 0x0003;
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_KILLFOCUS = 0x0008;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_ACTIVATEAPP = 0x001C;
constexpr unsigned WM_INPUTLANGCHANGE = 0x0051;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_SYSKEYDOWN = 0x0104;
constexpr unsigned WM_SYSKEYUP = 0x0105;
constexpr unsigned WM_SYSCHAR = 0x0106;
constexpr unsigned WM_IME_STARTCOMPOSITION = 0x010D;
constexpr unsigned WM_IME_ENDCOMPOSITION = 0x010E;
constexpr unsigned WM_IME_COMPOSITION = 0x010F;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_MBUTTONUP = 0x0208;
constexpr unsigned WM_MBUTTONDBLCLK = 0x0209;
constexpr unsigned WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_IME_NOTIFY = 0x0282;
constexpr unsigned WM_APP = 0x8000;

// WM_SYSCOMMAND commands (the low four bits of the command word are the system's own).
constexpr unsigned SC_CLOSE = 0xF060;
constexpr unsigned SC_COMMAND_MASK = 0xFFF0;

// Mouse-message key flags (wParam) and the wheel's unit.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

// ---------------------------------------------------------------------------------------------
// Styles, show commands, placement flags, metrics, stock resources
// ---------------------------------------------------------------------------------------------

constexpr uint32_t WS_OVERLAPPED = 0x00000000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_CAPTION = 0x00C00000; // a border and a dialog frame
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_DLGFRAME = 0x00400000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200;
constexpr uint32_t WS_EX_APPWINDOW = 0x00040000;

constexpr uint32_t CS_VREDRAW = 0x0001;
constexpr uint32_t CS_HREDRAW = 0x0002;
constexpr uint32_t CS_DBLCLKS = 0x0008;
constexpr uint32_t CS_OWNDC = 0x0020;

constexpr uint32_t BS_PUSHBUTTON = 0x00000000;
constexpr uint32_t ES_LEFT = 0x00000000;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

constexpr uint32_t SWP_NOSIZE = 0x0001;
constexpr uint32_t SWP_NOMOVE = 0x0002;
constexpr uint32_t SWP_NOZORDER = 0x0004;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

constexpr uint32_t IDI_APPLICATION = 0x7F00;
constexpr uint32_t IDC_ARROW = 0x7F00;
constexpr int WHITE_BRUSH = 0;

// ---------------------------------------------------------------------------------------------
// Virtual-key codes
// ---------------------------------------------------------------------------------------------

constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_SHIFT = 0x10;
constexpr unsigned VK_CONTROL = 0x11;
constexpr unsigned VK_MENU = 0x12; // Alt
constexpr unsigned VK_PAUSE = 0x13;
constexpr unsigned VK_CAPITAL = 0x14;
constexpr unsigned VK_HANGUL = 0x15;
constexpr unsigned VK_HANJA = 0x19;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_PRIOR = 0x21; // Page Up
constexpr unsigned VK_NEXT = 0x22;  // Page Down
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_SNAPSHOT = 0x2C;
constexpr unsigned VK_INSERT = 0x2D;
constexpr unsigned VK_DELETE = 0x2E;
// '0' to '9' are 0x30 to 0x39 and 'A' to 'Z' are 0x41 to 0x5A: the characters themselves.
constexpr unsigned VK_LWIN = 0x5B;
constexpr unsigned VK_RWIN = 0x5C;
constexpr unsigned VK_APPS = 0x5D;
constexpr unsigned VK_NUMPAD0 = 0x60; // to VK_NUMPAD9 = 0x69
constexpr unsigned VK_MULTIPLY = 0x6A;
constexpr unsigned VK_ADD = 0x6B;
constexpr unsigned VK_SEPARATOR = 0x6C;
constexpr unsigned VK_SUBTRACT = 0x6D;
constexpr unsigned VK_DECIMAL = 0x6E;
constexpr unsigned VK_DIVIDE = 0x6F;
constexpr unsigned VK_F1 = 0x70; // to VK_F24 = 0x87
constexpr unsigned VK_F3 = 0x72;
constexpr unsigned VK_F4 = 0x73;
constexpr unsigned VK_F10 = 0x79;
constexpr unsigned VK_F12 = 0x7B;
constexpr unsigned VK_NUMLOCK = 0x90;
constexpr unsigned VK_SCROLL = 0x91;
constexpr unsigned VK_OEM_1 = 0xBA;      // ;:
constexpr unsigned VK_OEM_PLUS = 0xBB;   // =+
constexpr unsigned VK_OEM_COMMA = 0xBC;  // ,<
constexpr unsigned VK_OEM_MINUS = 0xBD;  // -_
constexpr unsigned VK_OEM_PERIOD = 0xBE; // .>
constexpr unsigned VK_OEM_2 = 0xBF;      // /?
constexpr unsigned VK_OEM_3 = 0xC0;      // `~
constexpr unsigned VK_OEM_4 = 0xDB;      // [{
constexpr unsigned VK_OEM_5 = 0xDC;      // \|
constexpr unsigned VK_OEM_6 = 0xDD;      // ]}
constexpr unsigned VK_OEM_7 = 0xDE;      // '"

// Packing of two 16-bit values into a message parameter, and their signed read-back.
constexpr intptr_t MakeLParam(int low, int high)
{
    return static_cast<intptr_t>(static_cast<uint32_t>((static_cast<uint32_t>(high) & 0xFFFF) << 16 |
                                                       (static_cast<uint32_t>(low) & 0xFFFF)));
}
// The low 16 bits of a parameter as a signed value (mouse positions can be negative).
constexpr int16_t SignedLowWord(intptr_t value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}
// The high 16 bits of a parameter as a signed value.
constexpr int16_t SignedHighWord(intptr_t value)
{
    return static_cast<int16_t>(static_cast<uint16_t>((value >> 16) & 0xFFFF));
}

} // namespace Platform
