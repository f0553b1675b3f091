// The player's settings between the store and the window and sound systems.
#include "view/PlayerSettings.h"

#include "platform/audio/Audio.h"
#include "platform/window/ContentScaling.h"

#include <algorithm>
#include <climits>

namespace TarnView
{
namespace
{

// Copies a handful of named settings from the store to the window and sound systems and back
// again. ApplyPlayerSettings checks ranges and fills in defaults on the way out, and
// KeepPlayerSettings writes the current values under the same keys, so a key changed for one must
// change for the other.
constexpr const char* WIDTH = "window_width";
constexpr const char* HEIGHT = "window_height";
constexpr const char* X = "window_x";
constexpr const char* Y = "window_y";
constexpr const char* FULL_SCREEN = "fullscreen";
constexpr const char* SCALING = "scaling";
constexpr const char* VOLUME = "volume";
constexpr int MAX_SIDE = 16384;
constexpr int FAR = 1 << 20; // further than any desktop reaches

// A pair of stored numbers, or nothing when either is missing or out of bounds.
std::optional<Platform::Point> Pair(const Tarn::SettingsStore& store, const char* first, const char* second,
                                    int low, int high)
{
    // INT_MIN marks a missing number. That works because both lower bounds in use, 1 and -1048576,
    // lie above it, so no accepted value can equal it.
    const int a = store.GetInt(first, INT_MIN, low, high);
    const int b = store.GetInt(second, INT_MIN, low, high);
    // One bad half drops the pair: a width of 800 without a height gives no size at all.
    if (a == INT_MIN || b == INT_MIN)
    {
        return std::nullopt;
    }
    return Platform::Point{a, b};
}

} // namespace

void ApplyPlayerSettings(const Tarn::SettingsStore& store, std::optional<bool> fullScreen)
{
    Platform::WindowPreferences preferences;
    preferences.size = Pair(store, WIDTH, HEIGHT, 1, MAX_SIDE);
    preferences.position = Pair(store, X, Y, -FAR, FAR);
    preferences.fullScreen = fullScreen.value_or(store.GetBool(FULL_SCREEN, false));
    preferences.scaling =
        Platform::ScalingModeFromName(store.Get(SCALING).value_or("")).value_or(Platform::ScalingMode::Fit);
    Platform::SetWindowPreferences(preferences);
    // A volume edited past either end means that end, not the default.
    Platform::AudioSystem::Shared().SetMasterVolume(
        std::clamp(store.GetInt(VOLUME, 100, INT_MIN, INT_MAX), 0, 100));
}

void KeepPlayerSettings(Tarn::SettingsStore& store)
{
    // Without a last placement the stored window values stay untouched, and only the volume is
    // written.
    if (const std::optional<Platform::WindowPreferences> last = Platform::LastWindowPreferences())
    {
        // Size and position are each optional, and one that is absent keeps its earlier stored
        // numbers.
        if (last->size)
        {
            store.SetInt(WIDTH, last->size->x);
            store.SetInt(HEIGHT, last->size->y);
        }
        if (last->position)
        {
            store.SetInt(X, last->position->x);
            store.SetInt(Y, last->position->y);
        }
        store.SetBool(FULL_SCREEN, last->fullScreen);
        store.Set(SCALING, Platform::ScalingModeName(last->scaling));
    }
    store.SetInt(VOLUME, Platform::AudioSystem::Shared().GetMasterVolume());
}

} // namespace TarnView
