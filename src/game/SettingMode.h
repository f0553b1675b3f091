// SettingMode (mode 1): Space draws a random character card, Enter keeps it in the party; six
// kept characters start the game mode.
#pragma once

#include "core/OwnedPtr.h"
#include "view/GuiButton.h"
#include "view/Mode.h"
#include "view/ViewTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace OV
{

class Character;

class SettingMode : public TarnView::Mode
{
public:
    static constexpr int32_t NUMBER = 1;
    // Card 0 shows the drawn character, card n + 1 the n-th selected one.
    static constexpr size_t CARD_COUNT = 7;
    static constexpr const char* CARD_SPRITE_FILE = ".\\Image\\Template.spr";

    explicit SettingMode(TarnView::Direct2D* renderer);
    ~SettingMode() override;

    void Draw(float frameTime) override;
    void DrawSprites(float) override {}
    void Update(float frameTime) override;
    // Makes the seven cards (once: later entries keep them).
    void Enter() override;
    void Leave() override {}

    // Card n shows the image at the position and joins the widget list; false (the card not
    // shown) when its sprite cannot be set up or there is no such card.
    bool SetCard(const std::string& imageName, size_t card, const TarnView::Point& position);

    // "Class: ... Tribe: ... Hp:.. Agi:.. Luck:.. Str:.. Phy:.. Int:.. Wis:.. Speed:.." (no Dex).
    static std::string StatsLine(const Character& character);
    // Draws the stats line at the position and moves the position one line (52 pixels) down.
    void DrawStatsLine(const Character& character, TarnView::Point& position);

    // The card waiting for Enter, null when none.
    Character* GetDrawnCharacter() const { return drawn_.Get(); }
    const std::vector<TarnView::GuiButton>& GetCards() const { return cards_; }

private:
    void DrawCard();
    void SelectDrawnCard();

    Tarn::OwnedPtr<Character> drawn_;
    // Declared last: the cards leave the widget list before the drawn character goes.
    std::vector<TarnView::GuiButton> cards_;
};

} // namespace OV
