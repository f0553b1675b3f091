// GameManager: the game state that lives across modes, that is the party. The modes reach the one
// instance through Singleton<GameManager>::GetInstance.
#pragma once

#include "core/OwnedPtr.h"
#include "core/Singleton.h"
#include "game/Party.h"

namespace OV
{

class GameManager : public Tarn::Singleton<GameManager>
{
public:
    GameManager();
    ~GameManager() override = default;

    Party& GetParty() { return *party_; }

private:
    Tarn::OwnedPtr<Party> party_;
};

} // namespace OV
