// The game manager starts with an empty party and deletes it, with every member, at the end.
#include "game/GameManager.h"

namespace OV
{

GameManager::GameManager() : party_(new Party) {}

} // namespace OV
