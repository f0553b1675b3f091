// The widget list: membership, focus, and the per-frame passes.
#include "view/GuiList.h"

#include "platform/render/RenderDevice.h"
#include "platform/window/Cursor.h"
#include "platform/window/WindowMessages.h"
#include "view/DirectX.h"
#include "view/Gui.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace TarnView
{

namespace
{

// Switches a render state off for a scope and back on afterwards, if it was on.
class StateOff
{
public:
    // The state is touched only when the device exists, the query succeeds and the value is
    // non-zero. In the other cases wasOn_ stays false and the destructor leaves the device alone.
    StateOff(Platform::RenderDevice* device, uint32_t state) : device_(device), state_(state)
    {
        uint32_t value = 0;
        if (device_ && device_->GetRenderState(state_, value) == Platform::RENDER_OK && value != 0)
        {
            wasOn_ = true;
            device_->SetRenderState(state_, 0);
        }
    }
    ~StateOff()
    {
        if (wasOn_)
        {
            device_->SetRenderState(state_, 1);
        }
    }
    StateOff(const StateOff&) = delete;
    StateOff& operator=(const StateOff&) = delete;

private:
    Platform::RenderDevice* device_;
    uint32_t state_;
    bool wasOn_ = false;
};

} // namespace

GuiList::Widgets::iterator GuiList::Add(Gui* widget)
{
    const auto found = std::find(widgets_.begin(), widgets_.end(), widget);
    return found != widgets_.end() ? found : widgets_.insert(widgets_.end(), widget);
}

void GuiList::Remove(Gui* widget)
{
    // Done apart from the search below, because a widget can hold the focus without being listed:
    // Clear empties the list but keeps focused_.
    if (focused_ == widget)
    {
        focused_ = nullptr;
    }
    const auto found = std::find(widgets_.begin(), widgets_.end(), widget);
    if (found != widgets_.end())
    {
        widgets_.erase(found);
    }
}

bool GuiList::Contains(const Gui* widget) const
{
    return std::find(widgets_.begin(), widgets_.end(), widget) != widgets_.end();
}

template <typename Visit> void GuiList::ForEachListed(Visit visit)
{
    const Widgets pass = widgets_;
    for (Gui* widget : pass)
    {
        // The check compares pointers only, so an entry of the copy whose widget is gone is never
        // dereferenced. A widget added during the pass waits for the next one.
        if (Contains(widget))
        {
            visit(widget);
        }
    }
}

void GuiList::UpdateFocus()
{
    // Keeps the old holder from taking the focus back within one pass. With A focused and both B
    // and A pressed, in that list order, B gets the focus and A is passed over.
    Gui* const focusedBefore = focused_;
    bool onWidget = false;
    ForEachListed(
        [&](Gui* widget)
        {
            // Taken before UpdateState, since the widget cannot be asked for it once its own event
            // has destroyed it.
            const std::weak_ptr<const void> alive = widget->Lifetime();
            const int32_t state = widget->UpdateState();
            // Counted before the lifetime check, so a widget destroyed by its click still counts
            // as under the cursor in this pass.
            onWidget = onWidget || state != WIDGET_OUTSIDE;
            if (alive.expired())
            {
                return; // destroyed by its own event: nothing left to focus
            }
            if (state == WIDGET_LEFT_DOWN && widget != focusedBefore)
            {
                // The focused widget of now, not of the pass's start: that one may be gone.
                if (focused_)
                {
                    focused_->OnLostFocus();
                }
                // Set before OnFocus, so that the handler already finds its widget in GetFocused.
                focused_ = widget;
                widget->OnFocus();
            }
        });
    if (!onWidget)
    {
        // The hand holds only while the cursor rests on a widget.
        Platform::SetCursor(Platform::LoadStandardCursor(Platform::IDC_ARROW));
    }
}

void GuiList::Update(float frameTime)
{
    if (widgets_.empty())
    {
        return;
    }
    ForEachListed([frameTime](Gui* widget) { widget->Update(frameTime); });
    // Read after the pass, so a focused widget removed during the updates is not called.
    if (focused_)
    {
        focused_->OnFocusedUpdate();
    }
}

void GuiList::Draw(float frameTime)
{
    Platform::RenderDevice* device = owner_ ? owner_->GetDevice() : nullptr;
    // Both guards last until the function returns, so the states come back after the last widget
    // has drawn.
    const StateOff lighting(device, Platform::RS_LIGHTING);
    const StateOff depthTest(device, Platform::RS_ZENABLE);
    if (device)
    {
        device->SetFVF(Platform::FVF_TEXTURED_VERTEX);
    }
    ForEachListed([frameTime](Gui* widget) { widget->Draw(frameTime); });
}

void GuiList::Clear()
{
    widgets_.clear();
}

} // namespace TarnView
