// GameMode (mode 2): the scrolling tile map with the party's first character walking on it under
// the arrow keys; the view follows the character near the screen edges.
#pragma once

#include "core/OwnedPtr.h"
#include "game/Screen.h"
#include "view/Mode.h"
#include "view/Sprite2D.h"
#include "view/TilePainterScroll.h"
#include "view/ViewTypes.h"

#include <cstdint>

namespace OV
{

class Character;

class GameMode : public TarnView::Mode
{
public:
    static constexpr int32_t NUMBER = 2;
    static constexpr const char* TILE_SPRITE_FILE = ".\\Map\\Tile.spr";
    // The map is 40 x 40 tiles of 32 pixels, scrolled within the screen.
    static constexpr int32_t MAP_PIXELS = 40 * 32;
    static constexpr int32_t MAX_SCROLL_X = MAP_PIXELS - SCREEN_WIDTH;
    static constexpr int32_t MAX_SCROLL_Y = MAP_PIXELS - SCREEN_HEIGHT;
    static constexpr float MARGIN = 128.0f;
    static constexpr int32_t SCROLL_STEP = 4;

    explicit GameMode(TarnView::Direct2D* renderer);

    void Draw(float frameTime) override;
    void DrawSprites(float) override {}
    void Update(float frameTime) override;
    // Paints from the tile sprite and takes the party's first member as the hero.
    void Enter() override;
    void Leave() override {}

    // Keeps the hero's top-left corner 128 pixels inside the screen's edges, 4 pixels a frame.
    void ScrollToCharacter();

    int32_t GetScrollX() const { return scrollX_; }
    int32_t GetScrollY() const { return scrollY_; }
    Character* GetHero() const { return hero_; }
    // Where the hero was last drawn on the screen; (0, 0) before the first drawing.
    const TarnView::Point& GetHeroScreenPoint() const { return heroScreenPoint_; }

private:
    void WalkWithArrowKeys();

    TarnView::Sprite2D tileSprite_;
    Character* hero_ = nullptr; // owned by the party
    Tarn::OwnedPtr<TarnView::TilePainterScroll> painter_;
    int32_t scrollX_ = 0;
    int32_t scrollY_ = 0;
    TarnView::Point heroScreenPoint_;
};

} // namespace OV
