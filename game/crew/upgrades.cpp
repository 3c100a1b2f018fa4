// Vehicle upgrades.
#include "game/crew/upgrades.hpp"

namespace game {

void registerUpgradePopup() {}

}  // namespace game
