// The window-message dispatchers that keep KeyState and MouseState up to date, registered together
// with the text-input dispatchers that the IME support provides.
#pragma once

#include "core/WindowUtil.h"

#include <functional>

namespace Tarn
{

// Registers, in this order: WM_ACTIVATEAPP, WM_CREATE, the mouse buttons and double clicks,
// WM_MOUSEWHEEL, WM_MOUSEMOVE, WM_KEYDOWN, WM_KEYUP, WM_CHAR and the IME messages. The text-input
// slots (WM_CREATE, WM_CHAR, IME) take what the text-input source gives; without one they stay free.
void AddInputDispatchers();

// The source of the text-input dispatchers: given a message number, the dispatcher for it (an empty
// one for none). Installed by the IME support before the renderer is built. Returns the previous one.
using TextInputDispatcherSource = std::function<MessageDispatcher(unsigned int message)>;
TextInputDispatcherSource SetTextInputDispatchers(TextInputDispatcherSource source);

} // namespace Tarn
