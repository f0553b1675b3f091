// The one scheduled update action.
#include "game/NextUpdate.h"

#include "view/ModeManager.h"

#include <utility>

namespace OV
{
namespace
{

std::function<void()>& Scheduled()
{
    static std::function<void()> action;
    return action;
}

} // namespace

void RunInNextUpdate(std::function<void()> action)
{
    Scheduled() = std::move(action);
}

void RunScheduledUpdateAction()
{
    // Taken out first: the action may fault and unwind, and must not run a second time.
    std::function<void()> action = std::exchange(Scheduled(), nullptr);
    if (action)
    {
        action();
    }
}

void RunScheduledActionsBeforeUpdates(TarnView::ModeManager& modes)
{
    modes.SetBeforeUpdate(RunScheduledUpdateAction);
}

} // namespace OV
