// Game controllers over SDL_GameController: opened on arrival, closed on removal, their buttons
// and left stick turned into key messages for the first top-level window.
#include "platform/window/Gamepad.h"

#include "platform/window/WindowMessages.h"
#include "platform/window/WindowRecords.h"

#include <array>
#include <map>

namespace Platform
{
namespace
{

// The keys a controller can hold, each held while any of its sources is.
enum Source : unsigned
{
    PAD_BUTTON = 1u << 0,
    STICK = 1u << 1,
    OTHER_BUTTON = 1u << 2, // a second button giving the same key (Start beside A)
};

struct Binding
{
    SDL_GameControllerButton button;
    unsigned virtualKey;
    unsigned source;
};

constexpr std::array<Binding, 8> kBindings{{
    {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_UP, PAD_BUTTON},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN, PAD_BUTTON},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT, PAD_BUTTON},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT, PAD_BUTTON},
    {SDL_CONTROLLER_BUTTON_A, VK_RETURN, PAD_BUTTON},
    {SDL_CONTROLLER_BUTTON_START, VK_RETURN, OTHER_BUTTON},
    {SDL_CONTROLLER_BUTTON_X, VK_SPACE, PAD_BUTTON},
    {SDL_CONTROLLER_BUTTON_BACK, VK_ESCAPE, PAD_BUTTON},
}};

struct Pad
{
    SDL_GameController* controller = nullptr;
    std::map<unsigned, unsigned> held; // virtual key -> sources holding it
};

std::map<SDL_JoystickID, Pad> g_pads;
GamepadNotice g_notice;
int g_virtualIndex = -1; // the device index of the attached virtual controller

void Notice(const std::string& line)
{
    if (g_notice)
    {
        g_notice(line);
    }
}

void PostKey(unsigned virtualKey, bool down)
{
    const WindowHandle window = Detail::FirstTopLevelWindow();
    if (!window)
    {
        return;
    }
    Message message;
    message.window = window;
    message.message = down ? WM_KEYDOWN : WM_KEYUP;
    message.wParam = virtualKey;
    // Repeat count 1; a release has bits 30 and 31 set, as a keyboard's has.
    message.lParam = static_cast<intptr_t>(down ? 1u : (1u | (1u << 30) | (1u << 31)));
    message.charFromTextInput = true; // a controller types no text: X is Space, not a blank
    PostMessage(message);
}

// A source starts or stops holding a key; the key message goes out only when the key changes.
void Hold(Pad& pad, unsigned virtualKey, unsigned source, bool holding)
{
    unsigned& sources = pad.held[virtualKey];
    const bool before = sources != 0;
    sources = holding ? (sources | source) : (sources & ~source);
    if (before != (sources != 0))
    {
        PostKey(virtualKey, sources != 0);
    }
}

void OnAdded(int deviceIndex)
{
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
    {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (g_pads.count(id))
    {
        SDL_GameControllerClose(controller); // already open: SDL reports devices present at start too
        return;
    }
    g_pads[id].controller = controller;
    const char* name = SDL_GameControllerName(controller);
    Notice(std::string("connected: ") + (name ? name : "a game controller"));
}

void OnRemoved(SDL_JoystickID id)
{
    const auto found = g_pads.find(id);
    if (found == g_pads.end())
    {
        return;
    }
    // What it held is let go, or the hero would walk on by itself.
    for (const auto& [virtualKey, sources] : found->second.held)
    {
        if (sources != 0)
        {
            PostKey(virtualKey, false);
        }
    }
    const char* name = SDL_GameControllerName(found->second.controller);
    const std::string line = std::string("disconnected: ") + (name ? name : "a game controller");
    SDL_GameControllerClose(found->second.controller);
    g_pads.erase(found);
    Notice(line);
}

void OnButton(const SDL_ControllerButtonEvent& event)
{
    const auto found = g_pads.find(event.which);
    if (found == g_pads.end())
    {
        return;
    }
    for (const Binding& binding : kBindings)
    {
        if (binding.button == event.button)
        {
            Hold(found->second, binding.virtualKey, binding.source, event.state == SDL_PRESSED);
        }
    }
}

void OnAxis(const SDL_ControllerAxisEvent& event)
{
    const auto found = g_pads.find(event.which);
    if (found == g_pads.end())
    {
        return;
    }
    unsigned lower = 0;
    unsigned upper = 0;
    if (event.axis == SDL_CONTROLLER_AXIS_LEFTX)
    {
        lower = VK_LEFT;
        upper = VK_RIGHT;
    }
    else if (event.axis == SDL_CONTROLLER_AXIS_LEFTY)
    {
        lower = VK_UP; // SDL's y grows downwards
        upper = VK_DOWN;
    }
    else
    {
        return;
    }
    Hold(found->second, lower, STICK, event.value < -kStickDeadZone);
    Hold(found->second, upper, STICK, event.value > kStickDeadZone);
}

bool AttachVirtualPad()
{
    if (g_virtualIndex >= 0)
    {
        return true;
    }
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0)
    {
        return false;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Tarn virtual controller";
    // SDL drops controller buttons while no window has the keyboard focus, and a scripted run's
    // window never gets it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    g_virtualIndex = SDL_JoystickAttachVirtualEx(&desc);
    return g_virtualIndex >= 0;
}

SDL_Joystick* VirtualJoystick()
{
    if (!AttachVirtualPad())
    {
        return nullptr;
    }
    // The controller is opened by its arrival event; make sure that has been seen.
    Detail::PumpSdlEvents();
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(g_virtualIndex);
    const auto found = g_pads.find(id);
    return found == g_pads.end() ? nullptr : SDL_GameControllerGetJoystick(found->second.controller);
}

} // namespace

GamepadNotice SetGamepadNotice(GamepadNotice notice)
{
    GamepadNotice previous = std::move(g_notice);
    g_notice = std::move(notice);
    return previous;
}

int GamepadCount()
{
    return static_cast<int>(g_pads.size());
}

bool SimulatePadButton(const std::string& button, bool down)
{
    const SDL_GameControllerButton code = SDL_GameControllerGetButtonFromString(button.c_str());
    SDL_Joystick* joystick = code == SDL_CONTROLLER_BUTTON_INVALID ? nullptr : VirtualJoystick();
    return joystick && SDL_JoystickSetVirtualButton(joystick, code, down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool SimulatePadAxis(const std::string& axis, int value)
{
    const SDL_GameControllerAxis code = SDL_GameControllerGetAxisFromString(axis.c_str());
    SDL_Joystick* joystick = code == SDL_CONTROLLER_AXIS_INVALID ? nullptr : VirtualJoystick();
    return joystick && value >= -32768 && value <= 32767 &&
           SDL_JoystickSetVirtualAxis(joystick, code, static_cast<Sint16>(value)) == 0;
}

bool DetachSimulatedPad()
{
    if (g_virtualIndex < 0)
    {
        return false;
    }
    const bool detached = SDL_JoystickDetachVirtual(g_virtualIndex) == 0;
    g_virtualIndex = -1;
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    return detached;
}

namespace Detail
{

void StartGamepads()
{
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); // without controllers the game is still played
}

void StopGamepads()
{
    DetachSimulatedPad();
    for (auto& [id, pad] : g_pads)
    {
        SDL_GameControllerClose(pad.controller);
    }
    g_pads.clear();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool TranslateGamepadEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_CONTROLLERDEVICEADDED:
        OnAdded(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        OnRemoved(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        OnButton(event.cbutton);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        OnAxis(event.caxis);
        return true;
    default:
        return false;
    }
}

} // namespace Detail
} // namespace Platform
