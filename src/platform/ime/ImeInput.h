// Text input as IME messages: what SDL's text-editing and text-input events become, and the calls
// through which tests and the replay tool type into the input context the same way. Each call
// updates the input context and posts the messages to the window (null: a thread message);
// false when the window is not a window.
#pragma once

#include "platform/ime/InputContext.h"

#include <string_view>

namespace Platform
{

// The composition becomes the text (UTF-8), after WM_IME_STARTCOMPOSITION when none is open. The
// characters from targetStart (targetLength of them) form the target clause.
bool ImeCompose(WindowHandle window, std::string_view utf8, int targetStart = 0, int targetLength = 0);
// The text becomes the result (the composition empties), then the composition ends.
bool ImeCommit(WindowHandle window, std::string_view utf8);
// One composition message with both: the result, and the composition that follows it (a Korean IME
// finishing one syllable as the next begins). The composition stays open.
bool ImeCommitAndCompose(WindowHandle window, std::string_view resultUtf8, std::string_view compositionUtf8);
// WM_IME_ENDCOMPOSITION.
bool ImeEnd(WindowHandle window);
bool IsImeComposing();

// WM_IME_NOTIFY: the candidate list opens (or changes when one is open), closes; the open state,
// the conversion mode; the IME's private notification with its data.
bool ImeShowCandidates(WindowHandle window, const CandidateListInfo& info);
bool ImeCloseCandidates(WindowHandle window);
bool ImeSetOpenStatus(WindowHandle window, bool open);
bool ImeSetConversionMode(WindowHandle window, uint32_t mode);
bool ImeNotifyPrivate(WindowHandle window, intptr_t data);

// Makes the layout current and posts WM_INPUTLANGCHANGE (wParam 0, lParam the layout).
bool ImeSwitchLayout(WindowHandle window, KeyboardLayout layout);

// Makes the window layer hand SDL's text events to the input context: editing text composes (an
// empty one ends the composition), input text during a composition commits, and input text outside
// one commits unless it is plain ASCII, which stays the window layer's character messages.
void InstallImeTextInput();

} // namespace Platform
