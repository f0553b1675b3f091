// Modes: activation and leaving, with or without the process-wide effects.
#include "view/Mode.h"

#include "core/Log.h"
#include "view/ModeEffect.h"
#include "view/ModeManager.h"

namespace TarnView
{
namespace
{

// Both pointers are read afresh on every frame of a transition, so whoever destroys an effect has
// to set null here first.
ModeEffect* g_enterEffect = nullptr;
ModeEffect* g_leaveEffect = nullptr;

} // namespace

void SetEnterEffect(ModeEffect* animation)
{
    g_enterEffect = animation;
}

void SetLeaveEffect(ModeEffect* animation)
{
    g_leaveEffect = animation;
}

ModeEffect* GetEnterEffect()
{
    return g_enterEffect;
}

ModeEffect* GetLeaveEffect()
{
    return g_leaveEffect;
}

bool StepEffect(ModeEffect* animation)
{
    if (!animation)
    {
        return true; // taken away while it played: the transition ends here
    }
    // Drawing comes before the check, so the call that finds the effect finished has still drawn
    // its frame; the rewind then readies the shared object for the next transition.
    animation->Advance();
    animation->Draw();
    if (animation->IsPlaying())
    {
        return false;
    }
    animation->Rewind();
    return true;
}

Mode::Mode(int32_t number, Direct2D* renderer) : renderer_(renderer), number_(number) {}

void Mode::Open()
{
    if (!g_enterEffect)
    {
        Enter();
        return;
    }
    // Enter waits until EnterEffectStep sees the effect end; meanwhile the manager skips Update
    // and DrawSprites but still runs the callback from its Draw.
    transition_ = true;
    InstallFrameCallback([this] { return EnterEffectStep(); });
}

void Mode::Close(Mode* next)
{
    next_ = next;
    if (!g_leaveEffect)
    {
        Leave();
        ActivateNext();
        return;
    }
    transition_ = true;
    InstallFrameCallback([this] { return LeaveEffectStep(); });
}

bool Mode::ChangeMode(int32_t number)
{
    ModeManager* manager = GetModeManager();
    if (manager == nullptr)
    {
        Tarn::LogError("%s [%d]: no renderer is live to change modes", "TarnView::Mode::ChangeMode", number);
        return false;
    }
    return manager->Change(number);
}

void Mode::RunFrameCallback()
{
    // Held here so that a callback that removes itself lives until it has returned.
    const std::shared_ptr<FrameCallback> callback = frameCallback_;
    // The callback's result is ignored, because the step methods remove the callback themselves
    // when they finish.
    if (callback)
    {
        (*callback)();
    }
}

bool Mode::EnterEffectStep()
{
    if (!StepEffect(g_enterEffect))
    {
        return false;
    }
    // Cleared before Enter, which may ask for another mode and so install a leave callback that a
    // later reset would delete.
    transition_ = false;
    frameCallback_.reset();
    Enter();
    return true;
}

bool Mode::LeaveEffectStep()
{
    if (!StepEffect(g_leaveEffect))
    {
        return false;
    }
    // Closing a mode towards itself makes ActivateNext reopen this same object, so clearing these
    // afterwards would wipe out its new enter transition.
    transition_ = false;
    frameCallback_.reset();
    Leave();
    ActivateNext();
    return true;
}

void Mode::ActivateNext()
{
    ModeManager* manager = GetModeManager();
    if (manager && next_)
    {
        manager->Active(next_->GetNumber());
    }
}

void Mode::InstallFrameCallback(FrameCallback callback)
{
    frameCallback_ = std::make_shared<FrameCallback>(std::move(callback));
}

} // namespace TarnView
