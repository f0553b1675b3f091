// What a player expects a game to remember, kept in a settings store: the window's size and
// position, full screen, the scaling of the picture and the sound volume.
#pragma once

#include "xml/SettingsStore.h"

#include <optional>

namespace TarnView
{

// Hands the stored values to the window about to open and to the sound system; `fullScreen`,
// when given (a command line's choice), wins over the stored one.
void ApplyPlayerSettings(const Tarn::SettingsStore& store, std::optional<bool> fullScreen = std::nullopt);
// Puts the window's last placement and the volume into the store (written by its Save).
void KeepPlayerSettings(Tarn::SettingsStore& store);

} // namespace TarnView
