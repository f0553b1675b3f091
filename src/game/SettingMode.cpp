// The setting mode: drawing cards with Space (a level, so one per frame while held), keeping the
// waiting one with Enter, and the change to the game mode once the party is full.
#include "game/SettingMode.h"

#include "core/KeyState.h"
#include "excel/DataLoader.h"
#include "game/Character.h"
#include "game/GameManager.h"
#include "game/GameMode.h"
#include "game/GameTexts.h"
#include "game/Random.h"
#include "game/Screen.h"
#include "game/tables/ImageLoader.h"
#include "platform/window/WindowMessages.h"
#include "view/Direct2D.h"

#include <utility>

namespace OV
{
namespace
{

constexpr int32_t TEXT_SIZE = 20;
constexpr int32_t TITLE_SIZE = 32;
// Shared by the stats lines and the party's cards, so they stay level: row k has its card at 172 +
// 52k and its text 12 pixels lower, at 184 + 52k.
constexpr int32_t LINE_STEP = 52;
constexpr TarnView::Point TITLE_POSITION{0, 0};
constexpr TarnView::Point INSTRUCTION_POSITION{0, 40};
constexpr TarnView::Point DRAWN_STATS_POSITION{38, 80};
constexpr TarnView::Point LIST_HEADING_POSITION{0, 132};
constexpr TarnView::Point PARTY_STATS_POSITION{38, 184};
constexpr TarnView::Point DRAWN_CARD_POSITION{0, 60};
constexpr int32_t FIRST_PARTY_CARD_TOP = 172;

// A random row of the Image table: its picture names the card.
std::string RandomCardImage()
{
    auto* images = TarnExcel::DataLoader::Instance().Find<TarnExcel::ImageLoader>();
    if (!images || images->Count() == 0)
    {
        return std::string(); // the table refuses to load empty, so a running game never gets here
    }
    // Row keys run from 1 to the count, not from 0, which is why RandomRowKey supplies the key and
    // an empty table is turned away first.
    return images->Get(RandomRowKey(images->Count())).Name;
}

} // namespace

SettingMode::SettingMode(TarnView::Direct2D* renderer) : Mode(NUMBER, renderer)
{
    SettingTitle(); // converted now, at start-up
    SettingInstruction();
    SettingListHeading();
}

SettingMode::~SettingMode() = default;

void SettingMode::Enter()
{
    // Slot 0 shows the waiting card, and slot k + 1 the party's member k. Before this call there
    // are no slots and SetCard returns false.
    cards_.resize(CARD_COUNT);
}

// Builds the button in the given slot from the card sprite and the named picture, and attaches it
// when it has a renderer. False means no such slot or a button that could not be created; the
// callers here go on regardless, so the character does not depend on its picture.
bool SettingMode::SetCard(const std::string& imageName, size_t card, const TarnView::Point& position)
{
    if (card >= cards_.size())
    {
        return false;
    }
    TarnView::GuiButton& button = cards_[card];
    if (!button.Create(renderer_, CARD_SPRITE_FILE, imageName, nullptr, nullptr, {}, position))
    {
        return false;
    }
    if (button.GetRenderer())
    {
        button.Attach();
    }
    return true;
}

void SettingMode::Update(float)
{
    // Space is handled before Enter: with both down in one frame, the card just drawn is the one
    // kept.
    if (Tarn::KeyState::IsDown(Platform::VK_SPACE))
    {
        DrawCard();
    }
    // Keeping a card leaves drawn_ null, so an Enter held over the next frames adds nothing until
    // another card is drawn.
    if (drawn_ && Tarn::KeyState::IsDown(Platform::VK_RETURN))
    {
        SelectDrawnCard();
    }
    // Tested after the selection, so the sixth member asks for the game mode in the same Update
    // that added it.
    if (GameManager::GetInstance()->GetParty().Count() >= Party::FULL_SIZE)
    {
        ChangeMode(GameMode::NUMBER);
    }
}

void SettingMode::DrawCard()
{
    drawn_ = CreateCharacter(renderer_);
    // The name is set before SetCard reads it back; it stays with the character and names the
    // picture again if the card is kept.
    drawn_->SetImageName(RandomCardImage());
    SetCard(drawn_->GetImageName(), 0, DRAWN_CARD_POSITION);
}

void SettingMode::SelectDrawnCard()
{
    Party& party = GameManager::GetInstance()->GetParty();
    // The count before adding is the new member's index. For the third member k is 2: slot 3, card
    // top 172 + 104 = 276.
    const int32_t k = static_cast<int32_t>(party.Count());
    SetCard(drawn_->GetImageName(), static_cast<size_t>(k) + 1, {0, FIRST_PARTY_CARD_TOP + LINE_STEP * k});
    // Moves the character out and leaves drawn_ null, so its image name has to be read before
    // this.
    party.Add(std::move(drawn_));
    if (!cards_.empty())
    {
        // The kept card now shows in its party slot, so the waiting one is taken down.
        cards_[0].Detach();
    }
}

void SettingMode::Draw(float)
{
    renderer_->DrawText(SettingTitle(), TITLE_POSITION, TITLE_SIZE, TEXT_COLOR);
    renderer_->DrawText(SettingInstruction(), INSTRUCTION_POSITION, TEXT_SIZE, TEXT_COLOR);
    if (drawn_)
    {
        TarnView::Point position = DRAWN_STATS_POSITION;
        DrawStatsLine(*drawn_, position);
    }
    renderer_->DrawText(SettingListHeading(), LIST_HEADING_POSITION, TEXT_SIZE, TEXT_COLOR);
    // DrawStatsLine advances this point through its reference, putting the members at y 184, 236,
    // 288 and so on.
    TarnView::Point position = PARTY_STATS_POSITION;
    const Party& party = GameManager::GetInstance()->GetParty();
    for (size_t i = 0; i < party.Count(); ++i)
    {
        DrawStatsLine(*party.Get(i), position);
    }
}

std::string SettingMode::StatsLine(const Character& character)
{
    const Stats& stats = character.GetStats();
    return "Class: " + character.GetClassName() + " Tribe: " + character.GetTribe().Name +
           " Hp:" + std::to_string(stats.Hp) + " Agi:" + std::to_string(stats.Agi) +
           " Luck:" + std::to_string(stats.Luck) + " Str:" + std::to_string(stats.Str) +
           " Phy:" + std::to_string(stats.Phy) + " Int:" + std::to_string(stats.Int) +
           " Wis:" + std::to_string(stats.Wis) + " Speed:" + std::to_string(stats.Speed);
}

void SettingMode::DrawStatsLine(const Character& character, TarnView::Point& position)
{
    renderer_->DrawText(StatsLine(character), position, TEXT_SIZE, TEXT_COLOR);
    // Moves the caller's point down for the next line; the waiting card's single line ignores the
    // change.
    position.y += LINE_STEP;
}

} // namespace OV
