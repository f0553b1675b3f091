// The text-input dispatchers (WM_CREATE, WM_CHAR, the IME messages, WM_INPUTLANGCHANGE) and their
// installation into the input dispatchers. The core registers them without knowing this library:
// InstallImeSupport hands it their source, and AddInputDispatchers takes each in its slot.
#pragma once

#include "core/WindowUtil.h"

// The dispatcher of a text-input message; an empty one for any other message.
Tarn::MessageDispatcher ImeDispatcherFor(unsigned int message);

// Gives AddInputDispatchers the IME dispatchers and makes the window layer turn SDL's text events
// into IME messages. Call before the renderer (which adds the input dispatchers) is built.
void InstallImeSupport();
