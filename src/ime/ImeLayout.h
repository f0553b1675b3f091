// The keyboard-layout set-up of the text-input state: language, code page, indicator, IME status,
// legacy Chinese IME identification and the IME's reading functions.
#pragma once

#include "ime/ImeState.h"
#include "platform/window/Window.h"

// The whole set-up for a layout (main window created, input language changed). The committed text
// is discarded; the target keeps its text until the next update.
void SetupLayout(ImeState& state, Platform::WindowHandle window, Platform::KeyboardLayout layout);

// Indicator, candidate orientation and IME status of the state's language (also after the IME's
// conversion mode or open status changed).
void RefreshImeStatus(ImeState& state, Platform::WindowHandle window);

// The legacy Chinese IME behind the state's layout (imeId and imeVersionLow; 0 for any other IME).
// Whether the IME's reading function is known is decided by the functions held at the call.
void IdentifyLegacyIme(ImeState& state);

// Loads the layout's IME file and takes its reading functions; the IME is told not to show its own
// reading window.
void LoadReadingFunctions(ImeState& state, Platform::WindowHandle window);
