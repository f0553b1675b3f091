// The mode manager.
#include "view/ModeManager.h"

#include "core/Log.h"
#include "view/DirectX.h"

#include <vector>

namespace TarnView
{
namespace
{

// Every live renderer's manager, the last published on top: when a renderer goes, the one before
// it is published again rather than none.
std::vector<ModeManager*>& Published()
{
    static std::vector<ModeManager*> managers;
    return managers;
}

void LogNotFound(const char* operation, int32_t number)
{
    Tarn::LogError("%s not find [%d]", operation, number);
}

} // namespace

ModeManager* GetModeManager()
{
    return Published().empty() ? nullptr : Published().back();
}

void SetModeManager(ModeManager* manager)
{
    // Withdrawing first keeps a manager in the list only once: with A, B published, setting A
    // again gives B, A, and withdrawing A then leaves B on top. Null changes nothing.
    WithdrawModeManager(manager);
    if (manager != nullptr)
    {
        Published().push_back(manager);
    }
}

void WithdrawModeManager(ModeManager* manager)
{
    // A manager that was never published is simply not found, so the destructor can call this
    // without a check.
    std::erase(Published(), manager);
}

ModeManager::ModeManager(DirectX* renderer) : renderer_(renderer) {}

// The modes go with their last reference; none is told to leave.
ModeManager::~ModeManager()
{
    WithdrawModeManager(this);
}

bool ModeManager::Register(std::unique_ptr<Mode> mode)
{
    if (!mode)
    {
        return false;
    }
    // Read before the move below empties the pointer, since the failure log still needs the
    // number.
    const int32_t number = mode->GetNumber();
    if (!modes_.emplace(number, std::shared_ptr<Mode>(std::move(mode))).second)
    {
        LogNotFound("TarnView::ModeManager::Register", number);
        return false;
    }
    return true;
}

Mode* ModeManager::Get(int32_t number)
{
    const auto found = modes_.find(number);
    if (found == modes_.end())
    {
        LogNotFound("TarnView::ModeManager::Get", number);
        return nullptr;
    }
    return found->second.get();
}

bool ModeManager::Active(int32_t number)
{
    if (!Get(number))
    {
        LogNotFound("TarnView::ModeManager::Active", number);
        return false;
    }
    // Set before Open, so that an Enter which asks for another mode closes this mode and not the
    // previous one.
    current_ = modes_.at(number);
    current_->Open();
    if (renderer_)
    {
        renderer_->ResetFrameTimer();
    }
    return true;
}

bool ModeManager::Change(int32_t number)
{
    // Looked up first, so that an unknown number leaves the widgets and the current mode
    // untouched. True means only that the change has begun: with a leave effect the new mode
    // becomes current some frames later, through ActivateNext.
    const auto found = modes_.find(number);
    if (found == modes_.end())
    {
        LogNotFound("TarnView::ModeManager::Change", number);
        return false;
    }
    ClearWidgets();
    if (current_)
    {
        // Held: the current mode may be replaced while it closes.
        const std::shared_ptr<Mode> leaving = current_;
        leaving->Close(found->second.get());
    }
    else
    {
        Active(number);
    }
    return true;
}

bool ModeManager::Remove(int32_t number)
{
    if (!Get(number))
    {
        return false;
    }
    modes_.erase(number);
    return true;
}

void ModeManager::Update(float frameTime)
{
    // A transition skips the whole update, the hook included, so work handed to beforeUpdate_
    // waits until the transition is over.
    if (!current_ || current_->IsInTransition())
    {
        return;
    }
    const std::shared_ptr<Mode> mode = current_; // it may change modes inside its Update
    UpdateWidgets(frameTime);
    if (beforeUpdate_)
    {
        beforeUpdate_();
    }
    mode->Update(frameTime);
}

void ModeManager::Draw(float frameTime)
{
    if (!current_)
    {
        return;
    }
    // There is no transition check here, because the frame callback below is what steps the effect
    // and without it the transition would never end. A mode's Draw can therefore run before its
    // Enter. The effect is drawn after the widgets, and the mode is held because the effect's last
    // step may make another one current.
    const std::shared_ptr<Mode> mode = current_;
    mode->Draw(frameTime);
    DrawWidgets(frameTime);
    mode->RunFrameCallback();
}

void ModeManager::DrawSprites(float frameTime)
{
    if (current_ && !current_->IsInTransition())
    {
        current_->DrawSprites(frameTime);
    }
}

void ModeManager::ClearWidgets()
{
    if (renderer_)
    {
        renderer_->GetGuiList()->Clear();
    }
}

void ModeManager::UpdateWidgets(float frameTime)
{
    if (renderer_)
    {
        renderer_->GetGuiList()->UpdateFocus();
        renderer_->GetGuiList()->Update(frameTime);
    }
}

void ModeManager::DrawWidgets(float frameTime)
{
    if (renderer_)
    {
        renderer_->GetGuiList()->Draw(frameTime);
    }
}

} // namespace TarnView
