// The game mode's walk, scroll and drawing.
#include "game/GameMode.h"

#include "core/KeyState.h"
#include "game/Character.h"
#include "game/GameManager.h"
#include "game/Screen.h"
#include "platform/window/WindowMessages.h"
#include "view/Direct2D.h"
#include "view/SpriteLayers.h"

#include <algorithm>
#include <string>

namespace OV
{
namespace
{

// Screen pixels from the top left: Draw hands this point over without passing it through the
// painter, so the text stays put while the map scrolls.
constexpr TarnView::Point SCROLL_TEXT_POSITION{850, 50};
constexpr int32_t SCROLL_TEXT_SIZE = 12;

// The first held arrow wins, tested in this order.
struct ArrowKey
{
    unsigned key;
    int32_t direction;
};
constexpr ArrowKey ARROWS[] = {
    {Platform::VK_UP, DIRECTION_UP},
    {Platform::VK_DOWN, DIRECTION_DOWN},
    {Platform::VK_LEFT, DIRECTION_LEFT},
    {Platform::VK_RIGHT, DIRECTION_RIGHT},
};

} // namespace

GameMode::GameMode(TarnView::Direct2D* renderer) : Mode(NUMBER, renderer)
{
    tileSprite_.Load(TILE_SPRITE_FILE, renderer);
}

void GameMode::Enter()
{
    // Paint and Transform get no scroll argument, so the painter is handed the addresses of the
    // two scroll fields here; they must stay in place while it lives.
    painter_.Reset(new TarnView::TilePainterScroll(SCREEN_RECT, &scrollX_, &scrollY_));
    painter_->SetSprite(&tileSprite_);
    GameManager* game = GameManager::GetInstance();
    // Null without a game manager or with an empty party: Update then does nothing and Draw stops
    // after the map and the text.
    hero_ = game ? game->GetParty().Get(0) : nullptr;
    if (hero_)
    {
        hero_->LoadAnimation();
    }
}

void GameMode::Update(float)
{
    if (!hero_)
    {
        return;
    }
    // Direction first, then the step, then the scroll, which is thus worked out from the hero's
    // position after this frame's step.
    WalkWithArrowKeys();
    hero_->Step();
    ScrollToCharacter();
}

void GameMode::WalkWithArrowKeys()
{
    for (const ArrowKey& arrow : ARROWS)
    {
        // With Up and Left both held only Up is passed on; with no arrow held the motion is left
        // alone.
        if (Tarn::KeyState::IsDown(arrow.key))
        {
            hero_->SetMotion(arrow.direction);
            return;
        }
    }
}

void GameMode::ScrollToCharacter()
{
    if (!hero_)
    {
        return;
    }
    // The hero's place on the screen: map position less scroll. At x 1000 with scroll 100 it is
    // 900, beyond 1024 - 128 = 896, so the scroll becomes 104 and the hero is back at 896.
    const float dx = hero_->GetX() - static_cast<float>(scrollX_);
    if (dx < MARGIN)
    {
        scrollX_ = std::max(scrollX_ - SCROLL_STEP, 0);
    }
    else if (dx > static_cast<float>(SCREEN_RECT.right) - MARGIN)
    {
        // The limit is 1280 - 1024 = 256, where the map's right edge meets the screen's.
        scrollX_ = std::min(scrollX_ + SCROLL_STEP, MAX_SCROLL_X);
    }
    const float dy = hero_->GetY() - static_cast<float>(scrollY_);
    if (dy < MARGIN)
    {
        scrollY_ = std::max(scrollY_ - SCROLL_STEP, 0);
    }
    else if (dy > static_cast<float>(SCREEN_RECT.bottom) - MARGIN)
    {
        scrollY_ = std::min(scrollY_ + SCROLL_STEP, MAX_SCROLL_Y);
    }
}

void GameMode::Draw(float)
{
    if (painter_)
    {
        painter_->Paint();
    }
    const std::string text = "ScrollX:" + std::to_string(scrollX_) + " ScrollY:" + std::to_string(scrollY_);
    renderer_->DrawText(text, SCROLL_TEXT_POSITION, SCROLL_TEXT_SIZE, TEXT_COLOR);
    if (!hero_ || !painter_)
    {
        return;
    }
    // Drawn last, over the map and the text.
    TarnView::Point point{TarnView::TruncateToInt(hero_->GetX()), TarnView::TruncateToInt(hero_->GetY())};
    // Changes the point in place from map to screen pixels, so it has to come before the point is
    // kept and drawn at.
    painter_->Transform(point);
    heroScreenPoint_ = point;
    hero_->DrawAt(point.x, point.y);
}

} // namespace OV
