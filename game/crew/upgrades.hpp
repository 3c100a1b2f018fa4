// Vehicle upgrades: the Upgrade popup behind the store's upgrade cards, and what each level sets.
#pragma once

namespace game {

// Registers the "Upgrade" popup's content with the popup frame.
void registerUpgradePopup();

}  // namespace game
