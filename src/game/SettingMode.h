// SettingMode (mode 1): Space draws a random character card, Enter keeps it in the party; six
// kept characters start the game mode.
#pragma once

#include "core/OwnedPtr.h"
#include "view/Mode.h"
#include "view/ViewTypes.h"

#include <cstdint>
#include <string>

namespace OV
{

class Character;

class SettingMode : public TarnView::Mode
{
public:
    static constexpr int32_t NUMBER = 1;

    explicit SettingMode(TarnView::Direct2D* renderer);
    ~SettingMode() override;

    void Draw(float frameTime) override;
    void DrawSprites(float) override {}
    void Update(float frameTime) override;
    void Enter() override;
    void Leave() override {}

    // "Class: ... Tribe: ... Hp:.. Agi:.. Luck:.. Str:.. Phy:.. Int:.. Wis:.. Speed:.." (no Dex).
    static std::string StatsLine(const Character& character);
    // Draws the stats line at the position and moves the position one line (52 pixels) down.
    void DrawStatsLine(const Character& character, TarnView::Point& position);

    // The card waiting for Enter, null when none.
    Character* GetDrawnCharacter() const { return drawn_.Get(); }

private:
    void DrawCard();
    void SelectDrawnCard();

    Tarn::OwnedPtr<Character> drawn_;
};

} // namespace OV
