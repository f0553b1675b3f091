// Party: the characters the player selected, in the order of selection; it owns them.
#pragma once

#include "core/OwnedPtr.h"
#include "game/Character.h"

#include <cstddef>
#include <vector>

namespace OV
{

class Party
{
public:
    // The setting mode stops adding at this size and starts the game.
    static constexpr size_t FULL_SIZE = 6;

    // Takes the character over (the source is left null); a null one is not added.
    void Add(Tarn::OwnedPtr<Character> character);
    size_t Count() const { return members_.size(); }
    // Null beyond the last member.
    Character* Get(size_t index) const;

private:
    std::vector<Tarn::OwnedPtr<Character>> members_;
};

} // namespace OV
