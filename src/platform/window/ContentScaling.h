// Windows whose content has a fixed size of its own (a game's 1024x768): the picture is scaled to
// the window with its aspect kept, and the mouse reaches the program in the content's coordinates.
// Full screen and the window's placement as a player leaves them, for settings to keep.
#pragma once

#include "platform/window/Window.h"

#include <optional>
#include <string>

namespace Platform
{

enum class ScalingMode
{
    Fit,     // as large as the window allows, bars where the aspect differs
    Integer, // whole multiples only (sharpest pixels); below one, as Fit
};

// "fit" or "integer"; nothing for another name.
std::optional<ScalingMode> ScalingModeFromName(const std::string& name);
const char* ScalingModeName(ScalingMode mode);

// Where a content picture lies in a client area, in client pixels.
struct ContentPlacement
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ContentPlacement&) const = default;
};

// The picture centred in the client area, its aspect kept; empty for an empty area or content.
ContentPlacement PlaceContent(int clientWidth, int clientHeight, int contentWidth, int contentHeight,
                              ScalingMode mode);
// A client point in content coordinates (outside the picture: outside the content's bounds).
Point ClientToContent(const ContentPlacement& placement, int contentWidth, int contentHeight, Point client);

// How a window is placed as a player left it: the client size and position of the window in its
// windowed state, full screen or not, and the scaling.
struct WindowPreferences
{
    std::optional<Point> size;
    std::optional<Point> position;
    bool fullScreen = false;
    ScalingMode scaling = ScalingMode::Fit;
};

// Taken by the next window whose content gets scaled (ScaleWindowContent), once.
void SetWindowPreferences(const WindowPreferences& preferences);
// The last known placement of the last window whose content was scaled (kept after it is gone).
std::optional<WindowPreferences> LastWindowPreferences();

// Makes a top-level window resizable with content of that size scaled into it. The window takes
// the pending preferences; without any, a window on a large screen grows by a whole factor to a
// sensible physical size. False for a window that is not top-level.
bool ScaleWindowContent(WindowHandle window, int contentWidth, int contentHeight);
// The content's size and the picture's place in the window's current client area; false for a
// window without scaled content.
bool GetContentPlacement(WindowHandle window, Point& contentSize, ContentPlacement& placement);
bool SetScalingMode(WindowHandle window, ScalingMode mode);

// Borderless full screen on the window's current display, and back to its last windowed size.
bool SetFullScreen(WindowHandle window, bool fullScreen);
bool IsFullScreen(WindowHandle window);
// Sets a top-level window's client size as a player would drag it (tests, settings).
bool ResizeClient(WindowHandle window, int width, int height);

} // namespace Platform
