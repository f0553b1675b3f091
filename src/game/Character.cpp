// Characters: creation from the Class and Tribe tables, the walking animation and the walk.
#include "game/Character.h"

#include "excel/DataLoader.h"
#include "game/Random.h"
#include "game/tables/ClassLoader.h"
#include "game/tables/TribeLoader.h"

#include <algorithm>

namespace OV
{
namespace
{

// The stats in the order in which they take the generator's outputs.
Stats DrawStats(const TarnExcel::ClassRecord& row)
{
    Stats stats;
    stats.Hp = RandomRange(row.Hp_Min, row.Hp_Max);
    // Agi and Speed are drawn second and third, though Stats declares Speed second and Agi fifth.
    // Reordering these lines to match the struct would hand the same random outputs to other
    // stats.
    stats.Agi = RandomRange(row.Agi_Min, row.Agi_Max);
    stats.Speed = RandomRange(row.Speed_Min, row.Speed_Max);
    stats.Str = RandomRange(row.Str_Min, row.Str_Max);
    stats.Phy = RandomRange(row.Phy_Min, row.Phy_Max);
    stats.Dex = RandomRange(row.Dex_Min, row.Dex_Max);
    stats.Int = RandomRange(row.Int_Min, row.Int_Max);
    stats.Wis = RandomRange(row.Wis_Min, row.Wis_Max);
    stats.Luck = RandomRange(row.Luck_Min, row.Luck_Max);
    return stats;
}

} // namespace

// The Tribe is allocated here, so GetTribe and SetTribe can dereference tribe_ without a check.
Character::Character(TarnView::DirectX* renderer) : tribe_(new Tribe), renderer_(renderer) {}

bool Character::LoadAnimation()
{
    const bool loaded = animation_.Load(ANIMATION_FILE, renderer_);
    // Runs after a failed load too; the caller learns of the failure only from the returned value.
    animation_.Stop();
    return loaded;
}

void Character::SetMotion(int32_t direction)
{
    animation_.Play();
    // direction_ still holds the previous direction here, so the comparison must come before the
    // assignment below.
    if (direction != direction_ || !animation_.IsPlaying())
    {
        animation_.Rewind();
    }
    direction_ = direction;
}

void Character::DrawAt(int32_t x, int32_t y)
{
    animation_.SetPosition(x, y);
    animation_.DrawLayer(direction_);
}

void Character::Step()
{
    if (!animation_.IsPlaying())
    {
        return;
    }
    animation_.Advance();
    switch (direction_)
    {
    case DIRECTION_DOWN:
        // The clamp cuts the last step short: from y 1230 a step gives 1234, which becomes 1232.
        y_ = std::min(y_ + STEP, MAX_Y);
        break;
    case DIRECTION_LEFT:
        x_ = std::max(x_ - STEP, 0.0f);
        break;
    case DIRECTION_RIGHT:
        x_ = std::min(x_ + STEP, MAX_X);
        break;
    case DIRECTION_UP:
        y_ = std::max(y_ - STEP, 0.0f);
        break;
    default:
        // Another direction value leaves the position alone, though the animation has already
        // advanced.
        break;
    }
}

void Character::SetPosition(float x, float y)
{
    x_ = x;
    y_ = y;
}

Tarn::OwnedPtr<Character> CreateCharacter(TarnView::DirectX* renderer)
{
    Tarn::OwnedPtr<Character> character(new Character(renderer));
    auto* classes = TarnExcel::DataLoader::Instance().Find<TarnExcel::ClassLoader>();
    auto* tribes = TarnExcel::DataLoader::Instance().Find<TarnExcel::TribeLoader>();
    // The tables refuse to load empty, so a started game always has a row to draw.
    if (!classes || !tribes || classes->Count() == 0)
    {
        // The character is returned with zero stats and an empty class name, not as null.
        return character;
    }
    const int key = RandomRowKey(classes->Count());
    const TarnExcel::ClassRecord& row = classes->Get(key);
    character->SetClassName(row.Name);
    character->SetStats(DrawStats(row));
    // The key was drawn from the class count alone. If the tribe table lacks it, Get adds an empty
    // row, and the character gets tribe Index 0 with an empty name.
    const TarnExcel::TribeRecord& tribe = tribes->Get(key);
    character->SetTribe(Tribe{tribe.Index, tribe.Name});
    return character;
}

} // namespace OV
