// Work handed to the game's next frame update: the mode manager runs it before the current mode's
// Update, whichever mode that is. The replay tool's faults happen this way inside a frame, where a
// real fault would.
#pragma once

#include <functional>

namespace TarnView
{
class ModeManager;
}

namespace OV
{

// Replaces what was scheduled and not yet run.
void RunInNextUpdate(std::function<void()> action);
// Runs what was scheduled, if anything; the action is taken out before it runs.
void RunScheduledUpdateAction();
// Makes the manager run RunScheduledUpdateAction before every mode's Update (done at start-up).
void RunScheduledActionsBeforeUpdates(TarnView::ModeManager& modes);

} // namespace OV
