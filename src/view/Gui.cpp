// The widget base: attachment to the renderer's list, the cursor machine, popups and drawing.
#include "view/Gui.h"

#include "core/MouseState.h"
#include "platform/window/Cursor.h"
#include "view/DirectX.h"
#include "view/GuiList.h"

namespace TarnView
{

int32_t NextWidgetState(int32_t previous, int32_t input)
{
    switch (previous)
    {
    case WIDGET_OUTSIDE:
        return WIDGET_ENTER;
    case WIDGET_LEFT_DOWN:
    case WIDGET_RIGHT_DOWN:
    case WIDGET_WHEEL:
        return input == previous ? previous : previous + 1;
    default:
        return input;
    }
}

Gui::Gui(const Gui& other)
    : id_(other.id_), caption_(other.caption_), captionSize_(other.captionSize_),
      captionColor_(other.captionColor_), frame_(other.frame_), state_(other.state_),
      popup_(other.popup_.Release()), popupX_(other.popupX_), popupY_(other.popupY_),
      renderer_(other.renderer_), click_(other.click_), position_(other.position_), sprite_(other.sprite_)
{
}

Gui& Gui::operator=(const Gui& other)
{
    if (this != &other)
    {
        id_ = other.id_;
        caption_ = other.caption_;
        captionSize_ = other.captionSize_;
        captionColor_ = other.captionColor_;
        frame_ = other.frame_;
        state_ = other.state_;
        popup_.Reset(other.popup_.Release());
        popupX_ = other.popupX_;
        popupY_ = other.popupY_;
        renderer_ = other.renderer_;
        click_ = other.click_;
        position_ = other.position_;
        sprite_ = other.sprite_;
    }
    return *this;
}

Gui::~Gui()
{
    Detach();
}

void Gui::Attach()
{
    if (renderer_)
    {
        renderer_->GetGuiList()->Add(this);
    }
}

void Gui::Detach()
{
    if (!renderer_)
    {
        return;
    }
    GuiList* list = renderer_->GetGuiList();
    list->Remove(this);
    if (popup_)
    {
        list->Remove(popup_.Get());
    }
}

void Gui::SetCaption(const std::string& text, int32_t size, uint32_t color, int32_t id)
{
    caption_ = text;
    captionSize_ = size;
    captionColor_ = color;
    id_ = id;
    Attach();
}

void Gui::SetPopup(std::unique_ptr<Gui> popup, int32_t offsetX, int32_t offsetY)
{
    popup_.Reset(popup.release());
    popupX_ = offsetX;
    popupY_ = offsetY;
}

void Gui::Click()
{
    if (click_)
    {
        // Run from a copy: a callback that destroys the widget destroys click_ with it.
        const ClickCallback callback = click_;
        callback();
    }
}

bool Gui::LoadSprite(const std::string& path, const std::string& spriteName)
{
    return sprite_.Load(path, renderer_, spriteName);
}

bool Gui::DrawCaption()
{
    return renderer_ && renderer_->DrawText(caption_, position_, captionSize_, captionColor_);
}

// The box is the sprite's rectangle placed at the widget's position.
bool Gui::DrawCaptionBox()
{
    const Rect rect = GetRect();
    const Rect box{position_.x, position_.y, position_.x + (rect.right - rect.left),
                   position_.y + (rect.bottom - rect.top)};
    return renderer_ && renderer_->DrawTextBox(position_, captionSize_, caption_, box, captionColor_);
}

// ---------------------------------------------------------------------------------------------
// The cursor machine
// ---------------------------------------------------------------------------------------------

bool Gui::Covers(const Point& cursor) const
{
    const Rect rect = GetRect();
    return cursor.x >= position_.x && cursor.x <= position_.x + (rect.right - rect.left) &&
           cursor.y >= position_.y && cursor.y <= position_.y + (rect.bottom - rect.top);
}

// A press is taken (and so reported once) by the first widget under the cursor; the right
// button is only looked at when the left one was not pressed.
int32_t Gui::ReadInput()
{
    if (Tarn::MouseState::TakeLeftDown())
    {
        return WIDGET_LEFT_DOWN;
    }
    if (Tarn::MouseState::TakeRightDown())
    {
        return WIDGET_RIGHT_DOWN;
    }
    return Tarn::MouseState::GetWheel() != 0 ? WIDGET_WHEEL : WIDGET_HOVER;
}

int32_t Gui::UpdateState()
{
    const Tarn::MousePoint cursor = Tarn::MouseState::GetCursor();
    if (!Covers({cursor.x, cursor.y}))
    {
        state_ = WIDGET_OUTSIDE;
        UpdatePopup();
        return state_;
    }
    Platform::SetCursor(Platform::LoadStandardCursor(Platform::IDC_HAND));
    state_ = NextWidgetState(state_, ReadInput());
    const int32_t state = state_;
    const std::weak_ptr<const void> alive = Lifetime();
    OnEvent(state);
    if (alive.expired())
    {
        return state; // the event destroyed the widget (a close button's click, say)
    }
    UpdatePopup();
    return state_;
}

void Gui::UpdatePopup()
{
    if (!popup_)
    {
        return;
    }
    if (state_ == WIDGET_OUTSIDE)
    {
        popup_->Hide();
    }
    else if (state_ == WIDGET_HOVER)
    {
        popup_->Show({position_.x + popupX_, position_.y + popupY_});
    }
}

void Gui::Show(const Point& /*position*/)
{
    Attach();
}

void Gui::Hide()
{
    Detach();
}

// Every layer shows the widget's frame (a layer with fewer frames shows its first).
void Gui::Draw(float /*frameTime*/)
{
    for (size_t layer = 0; layer < sprite_.GetLayerCount(); ++layer)
    {
        sprite_.DrawFrame(static_cast<uint16_t>(layer), frame_, 0.0f, 255.0f, position_.x, position_.y);
    }
    if (!caption_.empty())
    {
        DrawCaptionBox();
    }
}

} // namespace TarnView
