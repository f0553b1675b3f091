// The input context's state, shared by the queries (InputContext.cpp) and the calls that feed it
// (ImeInput.cpp). Main thread only, like the window messages.
#pragma once

#include "platform/ime/InputContext.h"

#include <deque>
#include <map>
#include <optional>
#include <utility>

namespace Platform::Detail
{

struct ContextState
{
    bool enabled = true;
    bool open = true;
    uint32_t conversionMode = IME_CMODE_NATIVE;
    bool composing = false;
    CompositionParts current; // the composition now (its result is always empty)
    std::deque<std::pair<uintptr_t, CompositionParts>> posted; // by message id, oldest first
    uintptr_t lastMessageId = 0;
    std::vector<uint8_t> candidates;
    std::optional<KeyboardLayout> layout;
    std::map<KeyboardLayout, std::shared_ptr<ImeFile>> imeFiles;
    std::map<std::string, std::vector<uint8_t>> settings; // "key\value", lower case
};

ContextState& Context();

// Remembers the parts one composition message reports and returns the id that names them.
uintptr_t RememberPosted(const CompositionParts& parts);

} // namespace Platform::Detail
