// Buttons: set-up from a sprite file and sound files, the hover frame, sounds and the click.
#include "view/GuiButton.h"

#include <memory>

namespace TarnView
{

namespace
{

bool Given(const char* file)
{
    return file != nullptr && *file != '\0';
}

} // namespace

bool GuiButton::Create(DirectX* renderer, const std::string& spriteFile, const std::string& spriteName,
                       const char* clickSound, const char* hoverSound, ClickCallback callback,
                       const Point& position)
{
    renderer_ = renderer;
    click_ = std::move(callback);
    position_ = position;
    if (Given(hoverSound))
    {
        hoverSound_.Load(hoverSound);
    }
    if (Given(clickSound))
    {
        clickSound_.Load(clickSound);
    }
    // Hands renderer_ to the sprite, so the field must be set before this call.
    return LoadSprite(spriteFile, spriteName);
}

bool GuiButton::Create(DirectX* renderer, const std::string& spriteFile, const char* clickSound,
                       const char* hoverSound, ClickCallback callback, const Point& position)
{
    return Create(renderer, spriteFile, std::string(), clickSound, hoverSound, std::move(callback), position);
}

int32_t GuiButton::UpdateState()
{
    // Taken before the base update, which runs OnEvent() and with it perhaps a callback that
    // deletes this button; frame_ must not be written then, but the local state can still be
    // returned.
    const std::weak_ptr<const void> alive = Lifetime();
    const int32_t state = Gui::UpdateState();
    if (!alive.expired())
    {
        frame_ = state != WIDGET_OUTSIDE ? 1 : 0;
    }
    return state;
}

void GuiButton::OnEvent(int32_t state)
{
    if (state == WIDGET_ENTER)
    {
        // The cursor machine gives this state for one update after the cursor was outside, so the
        // sound plays once per entry.
        hoverSound_.Play();
    }
    else if (state == WIDGET_LEFT_CLICK)
    {
        clickSound_.Play();
        // Comes last: the callback may destroy the button, and clickSound_ with it.
        Click();
    }
}

} // namespace TarnView
