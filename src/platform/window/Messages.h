// The application's message queue: posted and injected messages, the quit message, the SDL events
// translated into window messages, key-to-character translation and the timed wait.
#pragma once

#include "platform/window/Window.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Platform
{

// One window message of the queue.
struct Message
{
    WindowHandle window = nullptr; // null for a thread message such as WM_QUIT
    unsigned message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    // A key press whose character arrives as SDL text input: translation makes no WM_CHAR for it.
    bool charFromTextInput = false;
};

// Appends a message (tests and the replay tool inject input this way). A null window makes a
// thread message; a handle that is not a window is refused. Safe from any thread.
bool PostMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam);
bool PostMessage(const Message& message);

// Asks for WM_QUIT (wParam = exit code). It is taken after every message posted before it.
void PostQuitMessage(int exitCode);

// Takes the next message without waiting: translated SDL events are collected first; when the
// queue is still empty the message source (if any) may post; then WM_QUIT when it was asked for.
bool TakeMessage(Message& out);

// Waits until a message can be taken or the time-out has passed, whichever comes first (real
// time). True when a message is waiting.
bool WaitForMessage(uint32_t timeoutMs);

// The frame loop's wait, for a caller whose last TakeMessage found nothing: until a message is
// posted, an event arrives or the time-out has passed. Unlike WaitForMessage it leaves SDL's events
// to the caller's next TakeMessage (one pump per idle pass, not three); events pushed since that
// pump and a time-out of 0 end it at once.
void WaitForInput(uint32_t timeoutMs);

// Posts the WM_CHAR that a WM_KEYDOWN of a character key produces with the current key state
// (Shift, Caps Lock, Ctrl): letters, digits, punctuation, Space, Enter (13), Backspace (8),
// Tab (9), Escape (27). The character comes next, before the messages already queued. True when
// a character was posted.
bool TranslateMessage(const Message& message);

// Calls the window procedure of the message's window; 0 for thread messages.
intptr_t DispatchMessage(const Message& message);

// Key state as seen by the messages taken so far: bit 15 down, bit 0 toggled (Caps Lock).
int16_t GetKeyState(unsigned virtualKey);

// Called by TakeMessage when nothing is queued, so that a script or a test can feed input at the
// moment the application asks for it. Returns the previous source; an empty one removes it.
using MessageSource = std::function<void()>;
MessageSource SetMessageSource(MessageSource source);

// Drops every queued message, the quit request and the key state (tests).
void ClearMessages();

// Text input and text editing from SDL, UTF-8. A hook that returns true consumes the event;
// otherwise input text becomes WM_CHAR messages in the ANSI code page (a double-byte character
// as two messages, lead byte first) and editing text is dropped. The IME support installs one.
struct TextInputEvent
{
    WindowHandle window = nullptr;
    std::string utf8;
    bool editing = false; // composition in progress (start and length of the selection inside it)
    int start = 0;
    int length = 0;
};
using TextInputHook = std::function<bool(const TextInputEvent&)>;
// Installs the hook (empty: none) and returns the previous one.
TextInputHook SetTextInputHook(TextInputHook hook);

} // namespace Platform
