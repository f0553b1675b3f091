// Text input as IME messages: the input context is updated first, then the messages are posted in
// the order an input method sends them.
#include "platform/ime/ImeInput.h"

#include "platform/ime/ContextState.h"
#include "platform/system/System.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>

namespace Platform
{
namespace
{

using Detail::Context;

// Turns text events and direct calls into input-method messages while keeping the shared input
// context in step. A composition message carries the id of a stored copy of its parts, so later
// changes to the context do not alter what an already queued message reports. Start, end,
// notification and layout calls post first and change the context only if the post succeeded.
// OnTextEvent, once installed as the window layer's hook, routes each event to compose, commit or
// end.
std::u16string FromUtf8(std::string_view utf8)
{
    return MultiByteToWide(CP_UTF8_CODEPAGE, utf8).text;
}

// The UTF-16 index of a character index (SDL counts characters, a surrogate pair is one).
size_t Utf16Index(const std::u16string& text, int characters)
{
    size_t index = 0;
    for (int i = 0; i < characters && index < text.size(); ++i)
    {
        // A high surrogate counts with the unit after it as one character; at the very end of the
        // text it counts alone. For an "A", a surrogate pair and a "B", character index 2 gives
        // UTF-16 index 3.
        const bool pair = text[index] >= 0xD800 && text[index] <= 0xDBFF && index + 1 < text.size();
        index += pair ? 2 : 1;
    }
    return index;
}

// Gives one attribute byte per UTF-16 unit, so both halves of a surrogate pair are marked. Four
// plain characters with targetStart 1 and targetLength 2 give 0, 1, 1, 0. Utf16Index stops at the
// end of the text, which cuts off a target clause that reaches beyond it.
std::vector<uint8_t> ClauseAttributes(const std::u16string& composition, int targetStart, int targetLength)
{
    std::vector<uint8_t> attributes(composition.size(), ATTR_INPUT);
    if (targetLength > 0 && targetStart >= 0)
    {
        const size_t from = Utf16Index(composition, targetStart);
        const size_t to = Utf16Index(composition, targetStart + targetLength);
        std::fill(attributes.begin() + from, attributes.begin() + to, ATTR_TARGET_CONVERTED);
    }
    return attributes;
}

// A composition message reporting the parts as they are after this change.
bool PostComposition(WindowHandle window, const CompositionParts& parts, uint32_t changes)
{
    return PostMessage(window, WM_IME_COMPOSITION, Detail::RememberPosted(parts), changes);
}

// WM_IME_STARTCOMPOSITION unless a composition is open.
bool OpenComposition(WindowHandle window)
{
    Detail::ContextState& state = Context();
    if (!state.composing)
    {
        if (!PostMessage(window, WM_IME_STARTCOMPOSITION, 0, 0))
        {
            return false;
        }
        // Set only after the start message was accepted, so a failed post leaves the next call to
        // try again.
        state.composing = true;
    }
    return true;
}

bool IsPlainAscii(const std::string& text)
{
    // Taking the byte as unsigned matters: with a signed char, UTF-8 bytes from 0x80 up would be
    // negative and pass the test. Empty text counts as plain.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; });
}

// True means the event was consumed here; false leaves the text to the window layer's character
// messages.
bool OnTextEvent(const TextInputEvent& event)
{
    if (event.editing)
    {
        if (!event.utf8.empty())
        {
            ImeCompose(event.window, event.utf8, event.start, event.length);
        }
        else if (IsImeComposing())
        {
            // A commit already ends the composition, so an empty editing event after it must not
            // post a second end message.
            ImeEnd(event.window);
        }
        return true;
    }
    // During a composition even plain ASCII has to go through ImeCommit, or the composition would
    // stay open.
    if (!IsImeComposing() && IsPlainAscii(event.utf8))
    {
        return false;
    }
    ImeCommit(event.window, event.utf8);
    return true;
}

} // namespace

bool ImeCompose(WindowHandle window, std::string_view utf8, int targetStart, int targetLength)
{
    if (!OpenComposition(window))
    {
        return false;
    }
    Detail::ContextState& state = Context();
    state.current.composition = FromUtf8(utf8);
    state.current.attributes = ClauseAttributes(state.current.composition, targetStart, targetLength);
    return PostComposition(window, state.current, GCS_COMPSTR | GCS_COMPATTR);
}

bool ImeCommit(WindowHandle window, std::string_view utf8)
{
    Detail::ContextState& state = Context();
    state.current = CompositionParts();
    // The result goes only into this message's own parts. The shared composition stays empty, so a
    // query without a known message id does not see the committed text.
    CompositionParts parts;
    parts.result = FromUtf8(utf8);
    // The end message follows only if the result message was posted; otherwise the context still
    // counts as composing.
    return PostComposition(window, parts, GCS_COMPSTR | GCS_COMPATTR | GCS_RESULTSTR) && ImeEnd(window);
}

bool ImeCommitAndCompose(WindowHandle window, std::string_view resultUtf8, std::string_view compositionUtf8)
{
    if (!OpenComposition(window))
    {
        return false;
    }
    Detail::ContextState& state = Context();
    state.current.composition = FromUtf8(compositionUtf8);
    state.current.attributes = ClauseAttributes(state.current.composition, 0, 0);
    // Copied before the result is added, which keeps the rule that the context's current parts
    // never hold a result.
    CompositionParts parts = state.current;
    parts.result = FromUtf8(resultUtf8);
    return PostComposition(window, parts, GCS_COMPSTR | GCS_COMPATTR | GCS_RESULTSTR);
}

bool ImeEnd(WindowHandle window)
{
    Detail::ContextState& state = Context();
    if (!PostMessage(window, WM_IME_ENDCOMPOSITION, 0, 0))
    {
        return false;
    }
    state.composing = false;
    state.current = CompositionParts();
    return true;
}

bool IsImeComposing()
{
    return Context().composing;
}

bool ImeShowCandidates(WindowHandle window, const CandidateListInfo& info)
{
    Detail::ContextState& state = Context();
    // Whether a list is open is read from the stored bytes. MakeCandidateList writes a header even
    // for zero candidates, so after a successful call the next one reports a change until
    // ImeCloseCandidates clears the bytes.
    const unsigned command = state.candidates.empty() ? IMN_OPENCANDIDATE : IMN_CHANGECANDIDATE;
    if (!PostMessage(window, WM_IME_NOTIFY, command, 0))
    {
        return false;
    }
    state.candidates = MakeCandidateList(info);
    return true;
}

bool ImeCloseCandidates(WindowHandle window)
{
    if (!PostMessage(window, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1))
    {
        return false;
    }
    Context().candidates.clear();
    return true;
}

bool ImeSetOpenStatus(WindowHandle window, bool open)
{
    if (!PostMessage(window, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0))
    {
        return false;
    }
    Context().open = open;
    return true;
}

bool ImeSetConversionMode(WindowHandle window, uint32_t mode)
{
    if (!PostMessage(window, WM_IME_NOTIFY, IMN_SETCONVERSIONMODE, 0))
    {
        return false;
    }
    Context().conversionMode = mode;
    return true;
}

bool ImeNotifyPrivate(WindowHandle window, intptr_t data)
{
    return PostMessage(window, WM_IME_NOTIFY, IMN_PRIVATE, data);
}

bool ImeSwitchLayout(WindowHandle window, KeyboardLayout layout)
{
    if (!PostMessage(window, WM_INPUTLANGCHANGE, 0, static_cast<intptr_t>(layout)))
    {
        return false;
    }
    SetKeyboardLayout(layout);
    return true;
}

void InstallImeTextInput()
{
    SetTextInputHook(&OnTextEvent);
}

} // namespace Platform
