// The reading string of legacy Chinese IMEs (the keys typed so far for the character being built)
// and the orientation of their reading window.
#pragma once

#include "ime/ImeState.h"
#include "platform/window/Window.h"

// Reads the reading string from the IME's reading function when it has one. Legacy IMEs without it
// keep theirs in private input-context data that this platform does not have: their reading stays
// empty, and only the orientation is worked out.
void RefreshReadingString(ImeState& state, Platform::WindowHandle window);

// Whether a legacy IME without reading function shows its reading horizontally: by layout, by
// language and, for traditional Chinese, by the user's keyboard mapping setting.
bool IsHorizontalReading(const ImeState& state);

// The user setting's key for the IME version (the 0xMMmm0000 part of an ImeId).
std::string KeyboardMappingKey(uint32_t version);
