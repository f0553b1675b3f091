// Keys: SDL keys to virtual-key codes, and the character a virtual key gives (US layout).
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowRecords.h"

#include <array>
#include <utility>

namespace Platform::Detail
{
namespace
{

// Keys whose code does not follow from a range of letters, digits, F-keys or keypad digits.
constexpr std::array<std::pair<SDL_Scancode, unsigned>, 48> kScancodeKeys{{
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_LANG1, VK_HANGUL},
    {SDL_SCANCODE_LANG2, VK_HANJA},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
}};

// Characters of the punctuation keys: unshifted, shifted.
struct Punctuation
{
    unsigned virtualKey;
    char plain;
    char shifted;
};
// Scanned from the top by CharacterForKey, which takes the first row whose code matches. The pairs
// are those of a US keyboard, whatever layout the player has. A key with no row here goes on to
// KeypadCharacter and ends as -1.
constexpr std::array<Punctuation, 11> kPunctuation{{
    {VK_OEM_1, ';', ':'},
    {VK_OEM_PLUS, '=', '+'},
    {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'},
    {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},
    {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'},
}};

// Indexed by the digit itself, so the closing bracket of Shift+0 comes first. Shift+2 reads index
// 2, the at sign.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The last lookup of CharacterForKey. Shift plays no part in it, and -1 means that the key types
// nothing.
int KeypadCharacter(unsigned virtualKey)
{
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
    {
        return static_cast<int>('0' + (virtualKey - VK_NUMPAD0));
    }
    switch (virtualKey)
    {
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    default:
        return -1;
    }
}

// Keys that type a control code. The codes are ASCII: Enter gives 13 (carriage return), or 10
// (line feed) with Ctrl; Backspace gives 8, or 127 with Ctrl. The -1 covers both a key not listed
// here and Ctrl+Tab, which types nothing.
int ControlCharacter(unsigned virtualKey, bool ctrl)
{
    switch (virtualKey)
    {
    case VK_RETURN:
        return ctrl ? 10 : 13;
    case VK_BACK:
        return ctrl ? 127 : 8;
    case VK_TAB:
        return ctrl ? -1 : 9;
    case VK_ESCAPE:
        return 27;
    default:
        return -1;
    }
}

} // namespace

// The order of the tests matters: the layout's keycode is asked first, the key's position after
// it, and the table last. Num Lock is not consulted, so a keypad digit has its own code in either
// state.
unsigned VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode keycode)
{
    // Letters and digits follow the layout when it gives Latin ones, else the key's position.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
    {
        // On a French layout the key in the US Q position has keycode a, and so gives 'A'.
        return static_cast<unsigned>('A' + (keycode - SDLK_a));
    }
    // Both conditions must hold: a digit that a layout puts on a key outside the digit row is not
    // taken here. SDL numbers the row 1 to 9 and then 0, so the range runs from 1 up to 0. The
    // keycode of a digit is its ASCII code, which is also its virtual key.
    if (keycode >= SDLK_0 && keycode <= SDLK_9 && scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
    {
        return static_cast<unsigned>(keycode);
    }
    // Reached when the layout gives no Latin letter. With a Russian layout the key in the A
    // position still gives 'A', so shortcuts go on working.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    {
        return static_cast<unsigned>('A' + (scancode - SDL_SCANCODE_A));
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    {
        return static_cast<unsigned>('1' + (scancode - SDL_SCANCODE_1));
    }
    // Zero follows nine in SDL's numbering; counted on from '1' it would come out as ':'.
    if (scancode == SDL_SCANCODE_0)
    {
        return '0';
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    {
        return VK_F1 + static_cast<unsigned>(scancode - SDL_SCANCODE_F1);
    }
    // SDL's F13 does not directly follow its F12, hence a second range. The virtual keys do run
    // on, so F13 is VK_F1 + 12.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
    {
        return VK_F1 + 12 + static_cast<unsigned>(scancode - SDL_SCANCODE_F13);
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    {
        return VK_NUMPAD0 + 1 + static_cast<unsigned>(scancode - SDL_SCANCODE_KP_1);
    }
    if (scancode == SDL_SCANCODE_KP_0)
    {
        return VK_NUMPAD0;
    }
    for (const auto& [sdl, virtualKey] : kScancodeKeys)
    {
        if (sdl == scancode)
        {
            return virtualKey;
        }
    }
    // Zero is no virtual key; it tells the caller that the key has no code.
    return 0;
}

// Gives the character's code, or -1 for none. Letters are settled first, then control codes; only
// without Ctrl are digits, space, punctuation and the keypad tried.
int CharacterForKey(unsigned virtualKey, bool shift, bool capsLock, bool ctrl)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
    {
        if (ctrl)
        {
            // Ctrl+A is 1 and Ctrl+Z is 26, whatever Shift and Caps Lock say.
            return static_cast<int>(virtualKey - 'A' + 1);
        }
        // Shift and Caps Lock cancel each other, so only one of them alone gives a capital.
        // Otherwise 'A' (65) becomes 65 - 65 + 97 = 97, 'a'.
        return static_cast<int>(shift != capsLock ? virtualKey : virtualKey - 'A' + 'a');
    }
    const int control = ControlCharacter(virtualKey, ctrl);
    // With Ctrl down the search ends here even at -1, so Ctrl+5 types nothing.
    if (control >= 0 || ctrl)
    {
        return control;
    }
    if (virtualKey >= '0' && virtualKey <= '9')
    {
        return shift ? kShiftedDigits[virtualKey - '0'] : static_cast<int>(virtualKey);
    }
    if (virtualKey == VK_SPACE)
    {
        return ' ';
    }
    for (const Punctuation& key : kPunctuation)
    {
        if (key.virtualKey == virtualKey)
        {
            return shift ? key.shifted : key.plain;
        }
    }
    return KeypadCharacter(virtualKey);
}

} // namespace Platform::Detail
