// Weapons station: its screen, its tap, the hits and the loot.
#pragma once

#include "engine/display.hpp"

namespace game {

// Builds the weapons station's content into the open station frame: a mob car as the target
// while an attack is under way, a junkie van otherwise. The damage per hit follows the saved
// weapons level from here on.
void weaponsScreen();

// Sets gunStrength from the saved weapons level: 2, 4, then 8 at levels 2 and 3.
void applyWeaponsLevel();

// One tap on the target: a bullet from the next gun in turn flies to the touched point.
void attackTap(const eng::TouchEvent& event);

// A landed bullet's jolt of the open screen's target, which ends in its hit: gunStrength off
// its health, or its explosion and then the result popup.
void joltTarget();

// The result popup's content for a destroyed target: a destroyed mob car ends the attack and
// the trip goes on; a robbed junkie van offers "Find New Target". Either stores its loot.
void weaponsPopup();
// "Find New Target": the van comes back at full health.
void weaponsRestart();

// A defeat with the weapons screen open: the mob car leaves, a junkie van takes its place.
void targetBecomesJunkieVan();

// What the last destroyed target left, in its goods' tons or speed.
int lootNum();
// The damage of one hit.
double gunStrength();

}  // namespace game
