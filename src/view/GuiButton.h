// GuiButton: a widget with a two-frame look (frame 0 normal, frame 1 while the cursor is on it),
// a hover sound and a click sound.
#pragma once

#include "sound/SoundPlayer.h"
#include "view/Gui.h"

#include <string>

namespace TarnView
{

class GuiButton : public Gui
{
public:
    GuiButton() = default;
    // A copy takes the source's popup over and shares its sounds.
    GuiButton(const GuiButton& other) = default;
    GuiButton& operator=(const GuiButton& other) = default;
    ~GuiButton() override = default;

    // Sets the button up (it is not attached): sound files may be null or empty for none; a sound
    // that fails to load stays empty. The result is that of loading the sprite under the name.
    bool Create(DirectX* renderer, const std::string& spriteFile, const std::string& spriteName,
                const char* clickSound, const char* hoverSound, ClickCallback callback,
                const Point& position);
    bool Create(DirectX* renderer, const std::string& spriteFile, const char* clickSound,
                const char* hoverSound, ClickCallback callback, const Point& position);

    void Update(float /*frameTime*/) override {}
    int32_t UpdateState() override;
    // Entering plays the hover sound; a click plays the click sound, then calls the callback.
    void OnEvent(int32_t state) override;

    const Tarn::SoundPlayer& GetClickSound() const { return clickSound_; }
    const Tarn::SoundPlayer& GetHoverSound() const { return hoverSound_; }

private:
    Tarn::SoundPlayer clickSound_;
    Tarn::SoundPlayer hoverSound_;
};

} // namespace TarnView
