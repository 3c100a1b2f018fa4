// Vehicle upgrades: the Upgrade popup behind the store's upgrade cards, and what each level sets.
#pragma once

#include "engine/display.hpp"

namespace game {

// The Upgrade popup's content for the store's active upgrade card.
void upgradePopup(eng::Obj& group, eng::Obj& panel);

}  // namespace game
