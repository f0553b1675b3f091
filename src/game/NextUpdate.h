// Work handed to the game's next frame update: the current mode runs it first thing in its Update.
// The replay tool's faults happen this way inside a frame, where a real fault would.
#pragma once

#include <functional>

namespace OV
{

// Replaces what was scheduled and not yet run.
void RunInNextUpdate(std::function<void()> action);
// Called by each mode at the start of its Update; the action is taken out before it runs.
void RunScheduledUpdateAction();

} // namespace OV
