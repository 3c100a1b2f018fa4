// The store: its Supplies, Crew and Upgrades tabs with their cards.
#pragma once

namespace game {

// Opens the store over the play scene (the Trade spot, parked in a city).
void openStore();

}  // namespace game
