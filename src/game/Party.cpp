// The party's members.
#include "game/Party.h"

#include <utility>

namespace OV
{

void Party::Add(Tarn::OwnedPtr<Character> character)
{
    // Keeping nulls out lets callers dereference each member below Count() unchecked, as
    // SettingMode::Draw does.
    if (character)
    {
        members_.push_back(std::move(character));
    }
}

Character* Party::Get(size_t index) const
{
    return index < members_.size() ? members_[index].Get() : nullptr;
}

} // namespace OV
