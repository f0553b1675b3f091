// Scaled window content: the picture's placement, mouse points in content coordinates, full
// screen, and the window placement kept for the next start.
#include "platform/window/ContentScaling.h"

#include "platform/window/WindowRecords.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform
{
namespace
{

// Below this a window shows too little of a game to be played; above, SDL and X11 refuse sizes.
constexpr int kMinimumClient = 160;
constexpr int kMaximumClient = 16384;
// A window grown for a large screen leaves this share of the screen around it.
constexpr double kScreenShare = 0.85;

// Holds what SetWindowPreferences was given until the first ScaleWindowContent call on some window
// takes it; a second call before then replaces the earlier value.
std::optional<WindowPreferences> g_pending;
// One value shared by all scaled windows: NotePlacement overwrites it, so it describes whichever
// window was noted last.
std::optional<WindowPreferences> g_last;

// Null for a window that ScaleWindowContent has not set up: a content width above zero is what
// marks a window as scaled.
SDL_Window* ScaledNative(WindowHandle window)
{
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    return record && record->native && record->contentWidth > 0 ? record->native : nullptr;
}

// Tests a single point, the window's top-left corner, against each display. The right and bottom
// edges are outside: x = 1920 is not on a display that spans 0 to 1919.
bool OnSomeDisplay(Point position)
{
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display)
    {
        SDL_Rect bounds;
        const SDL_Point point{position.x, position.y};
        if (SDL_GetDisplayBounds(display, &bounds) == 0 && SDL_PointInRect(&point, &bounds))
        {
            return true;
        }
    }
    return false;
}

Point ClampedSize(Point size)
{
    return {std::clamp(size.x, kMinimumClient, kMaximumClient),
            std::clamp(size.y, kMinimumClient, kMaximumClient)};
}

// A whole factor of the content that fits the display with room around it; 1 on small screens.
int FactorForDisplay(SDL_Window* native, int contentWidth, int contentHeight)
{
    SDL_Rect usable;
    const int display = SDL_GetWindowDisplayIndex(native);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0)
    {
        return 1;
    }
    // Example: 640x480 content on a usable area of 2560x1400 gives 2176 / 640 = 3.4 across and
    // 1190 / 480 = 2.48 down, so the factor is 2.
    const double across = usable.w * kScreenShare / contentWidth;
    const double down = usable.h * kScreenShare / contentHeight;
    return std::max(1, static_cast<int>(std::floor(std::min(across, down))));
}

// Size or position that is absent, or a position on no display, leaves the window as it is. The
// full-screen wish is not handled here; ScaleWindowContent acts on it after the windowed placement
// is noted.
void ApplyPreferences(Detail::WindowRecord& record, const WindowPreferences& preferences)
{
    record.scaling = preferences.scaling;
    if (preferences.size)
    {
        const Point size = ClampedSize(*preferences.size);
        SDL_SetWindowSize(record.native, size.x, size.y);
    }
    if (preferences.position && OnSomeDisplay(*preferences.position))
    {
        SDL_SetWindowPosition(record.native, preferences.position->x, preferences.position->y);
    }
}

void GrowForDisplay(Detail::WindowRecord& record)
{
    const int factor = FactorForDisplay(record.native, record.contentWidth, record.contentHeight);
    if (factor <= 1)
    {
        return;
    }
    const int display = std::max(0, SDL_GetWindowDisplayIndex(record.native));
    SDL_SetWindowSize(record.native, record.contentWidth * factor, record.contentHeight * factor);
    // Centred after the resize, because SDL works out the centre from the window's current size.
    SDL_SetWindowPosition(record.native, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

} // namespace

// Accepts exactly the spellings ScalingModeName returns, case included; other text gives nullopt,
// leaving the fallback to the caller.
std::optional<ScalingMode> ScalingModeFromName(const std::string& name)
{
    if (name == "fit")
    {
        return ScalingMode::Fit;
    }
    if (name == "integer")
    {
        return ScalingMode::Integer;
    }
    return std::nullopt;
}

const char* ScalingModeName(ScalingMode mode)
{
    return mode == ScalingMode::Integer ? "integer" : "fit";
}

ContentPlacement PlaceContent(int clientWidth, int clientHeight, int contentWidth, int contentHeight,
                              ScalingMode mode)
{
    if (clientWidth <= 0 || clientHeight <= 0 || contentWidth <= 0 || contentHeight <= 0)
    {
        return {};
    }
    int64_t width = 0;
    int64_t height = 0;
    // Integer division gives 0 when the window is smaller than the content in either direction;
    // Integer mode then falls through to the fitted sizes below. A 1000x700 window with 640x480
    // content has factor 1 and shows the picture at its own size, at (180, 110).
    const int factor = std::min(clientWidth / contentWidth, clientHeight / contentHeight);
    if (mode == ScalingMode::Integer && factor >= 1)
    {
        width = int64_t(contentWidth) * factor;
        height = int64_t(contentHeight) * factor;
    }
    else if (int64_t(clientWidth) * contentHeight <= int64_t(clientHeight) * contentWidth)
    {
        width = clientWidth; // as wide as the window: bars above and below
        height = std::max<int64_t>(1, int64_t(clientWidth) * contentHeight / contentWidth);
    }
    else
    {
        // In Fit mode a 1000x700 window with 640x480 content lands here: 1000 * 480 exceeds 700 *
        // 640, so the height is 700 and the width 700 * 640 / 480 = 933. The lower bound of 1
        // keeps very narrow content from rounding to an empty picture.
        height = clientHeight; // as high as the window: bars left and right
        width = std::max<int64_t>(1, int64_t(clientHeight) * contentWidth / contentHeight);
    }
    // An odd remainder goes to the right or bottom bar: 1000 - 933 = 67 leaves 33 on the left and
    // 34 on the right.
    return {int((clientWidth - width) / 2), int((clientHeight - height) / 2), int(width), int(height)};
}

Point ClientToContent(const ContentPlacement& placement, int contentWidth, int contentHeight, Point client)
{
    // An empty placement has no scale to divide by, so the point is returned unchanged.
    if (placement.width <= 0 || placement.height <= 0)
    {
        return client;
    }
    // Floor, not truncation, keeps points in the left and top bars negative. With x = 33, width
    // 933 and content width 640, client 32 gives -0.69 and so -1; truncating would report column
    // 0, inside the picture. Client 966 gives 640, one past the last column, as nothing is clamped
    // here.
    const double x = double(client.x - placement.x) * contentWidth / placement.width;
    const double y = double(client.y - placement.y) * contentHeight / placement.height;
    return {int32_t(std::floor(x)), int32_t(std::floor(y))};
}

void SetWindowPreferences(const WindowPreferences& preferences)
{
    g_pending = preferences;
}

std::optional<WindowPreferences> LastWindowPreferences()
{
    return g_last;
}

bool ScaleWindowContent(WindowHandle window, int contentWidth, int contentHeight)
{
    Detail::WindowRecord* record = Detail::FindRecord(window);
    if (!record || !record->native || contentWidth <= 0 || contentHeight <= 0)
    {
        return false;
    }
    // Content sizes must be positive to get this far, so a stored width of 0 means the window was
    // never scaled. Later calls change only the content size and leave window size, mode and
    // pending preferences alone.
    const bool first = record->contentWidth == 0;
    record->contentWidth = contentWidth;
    record->contentHeight = contentHeight;
    if (!first)
    {
        return true; // a device made again for the same window
    }
    SDL_SetWindowResizable(record->native, SDL_TRUE);
    // Content smaller than the usual minimum lowers it: a 120-wide picture allows a 120-wide
    // window, a 640-wide one stops at 160.
    SDL_SetWindowMinimumSize(record->native, std::min(contentWidth, kMinimumClient),
                             std::min(contentHeight, kMinimumClient));
    // Taking the value also empties it, so the next window to be scaled does not inherit this
    // one's placement.
    const std::optional<WindowPreferences> preferences = std::exchange(g_pending, std::nullopt);
    if (preferences)
    {
        ApplyPreferences(*record, *preferences);
    }
    else if (!IsHeadless())
    {
        GrowForDisplay(*record);
    }
    Detail::NotePlacement(window); // the windowed placement first, to come back to
    if (preferences && preferences->fullScreen)
    {
        SetFullScreen(window, true);
    }
    return true;
}

bool GetContentPlacement(WindowHandle window, Point& contentSize, ContentPlacement& placement)
{
    const Detail::WindowRecord* record = Detail::FindRecord(window);
    if (!record || !record->native || record->contentWidth == 0)
    {
        return false;
    }
    int width = 0;
    int height = 0;
    // The placement is worked out from the current window size at every call, so a resize or a
    // mode change needs no cached value refreshed.
    SDL_GetWindowSize(record->native, &width, &height);
    contentSize = {record->contentWidth, record->contentHeight};
    placement = PlaceContent(width, height, record->contentWidth, record->contentHeight, record->scaling);
    return true;
}

bool SetScalingMode(WindowHandle window, ScalingMode mode)
{
    Detail::WindowRecord* record = Detail::FindRecord(window);
    if (!record || !record->native || record->contentWidth == 0)
    {
        return false;
    }
    record->scaling = mode;
    Detail::NotePlacement(window);
    return true;
}

bool SetFullScreen(WindowHandle window, bool fullScreen)
{
    Detail::WindowRecord* record = Detail::FindRecord(window);
    if (!record || !record->native || DisplayConnectionLost())
    {
        return false;
    }
    SDL_Window* native = record->native;
    // Stops a repeated request for full screen from saving the full-screen size over the windowed
    // one.
    if (fullScreen == IsFullScreen(window))
    {
        return true;
    }
    if (fullScreen)
    {
        // Must be read before the borderless resize below, which would otherwise be saved as the
        // size to return to.
        SDL_GetWindowSize(native, &record->windowedSize.x, &record->windowedSize.y);
        SDL_GetWindowPosition(native, &record->windowedPosition.x, &record->windowedPosition.y);
    }
    // Without a window manager nobody honours SDL's full-screen request: the window covers its
    // display without borders first, and gets its size back itself.
    SDL_Rect display;
    if (fullScreen && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(native)), &display) == 0)
    {
        SDL_SetWindowBordered(native, SDL_FALSE);
        SDL_SetWindowPosition(native, display.x, display.y);
        SDL_SetWindowSize(native, display.w, display.h);
    }
    const bool done = SDL_SetWindowFullscreen(native, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    // Restoring follows the switch out of full screen, and is skipped when no windowed size has
    // been saved.
    if (!fullScreen && record->windowedSize.x > 0)
    {
        SDL_SetWindowBordered(native, SDL_TRUE);
        SDL_SetWindowSize(native, record->windowedSize.x, record->windowedSize.y);
        SDL_SetWindowPosition(native, record->windowedPosition.x, record->windowedPosition.y);
    }
    // Runs even when SDL refused the switch, since NotePlacement reads the state from the window's
    // flags and not from the request.
    Detail::NotePlacement(window);
    return done;
}

bool IsFullScreen(WindowHandle window)
{
    SDL_Window* native = GetNativeWindow(window);
    // SDL's desktop full-screen flag includes this bit, so the test covers both kinds of full
    // screen.
    return native && (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Requires only positive sizes; the limits of ClampedSize are not applied here.
bool ResizeClient(WindowHandle window, int width, int height)
{
    SDL_Window* native = GetNativeWindow(window);
    if (!native || width <= 0 || height <= 0)
    {
        return false;
    }
    SDL_SetWindowSize(native, width, height);
    Detail::NotePlacement(window);
    return true;
}

namespace Detail
{

void NotePlacement(WindowHandle window)
{
    SDL_Window* native = ScaledNative(window);
    if (!native)
    {
        return;
    }
    // Starting from the previous value is what lets size and position survive while the window is
    // full screen; only the mode and the flag are then refreshed.
    WindowPreferences last = g_last.value_or(WindowPreferences{});
    last.fullScreen = IsFullScreen(window);
    // The record exists here, because ScaledNative has just found it.
    last.scaling = FindRecord(window)->scaling;
    // Full screen keeps the windowed placement to come back to.
    if (!last.fullScreen)
    {
        Point size;
        Point position;
        SDL_GetWindowSize(native, &size.x, &size.y);
        SDL_GetWindowPosition(native, &position.x, &position.y);
        last.size = size;
        last.position = position;
    }
    g_last = last;
}

// The result says whether the key belongs to the full-screen switch, not whether the switch
// happened: it is true with toggle off and also when SetFullScreen fails. F11 counts with any
// modifiers, Enter only with Alt, and unscaled windows keep both keys.
bool TakeFullScreenKey(WindowHandle window, SDL_Keycode key, uint16_t modifiers, bool toggle)
{
    const bool altEnter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT);
    if ((key != SDLK_F11 && !altEnter) || !ScaledNative(window))
    {
        return false;
    }
    if (toggle)
    {
        SetFullScreen(window, !IsFullScreen(window));
    }
    return true;
}

// Points of an unscaled window pass through unchanged; for a scaled one the result may lie outside
// the content when the point is over a bar.
Point NativeToContent(WindowHandle window, int x, int y)
{
    Point size;
    ContentPlacement placement;
    if (!GetContentPlacement(window, size, placement))
    {
        return {x, y};
    }
    return ClientToContent(placement, size.x, size.y, {x, y});
}

} // namespace Detail
} // namespace Platform
