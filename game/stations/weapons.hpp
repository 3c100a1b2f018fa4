// Weapons station: its screen, its tap, the hits and the loot, and the mob car's fire at it.
#pragma once

namespace game {

// Builds the weapons station's content into the open station frame: a mob car as the target
// while an attack is under way, a junkie van otherwise. The damage per hit follows the saved
// weapons level from here on. Each tap on the target fires a bullet from the next gun in turn at
// the touched point; a destroyed target shows the result popup and stores its loot: a destroyed
// mob car ends the attack and the trip goes on; a robbed junkie van offers "Find New Target".
void weaponsScreen();

// Sets gunStrength from the saved weapons level: 2, 4, then 8 at levels 2 and 3.
void applyWeaponsLevel();

// World tick, while an attack runs, paused or not: the mob car fires; when it wins with the
// weapons screen open, it leaves and a junkie van takes its place.
void underFire();

// World tick, last on every frame, paused or not: what the fight on the open weapons screen has
// due now (bullets landing, hits, a destroyed target's loot), on the frames their tweens end.
void fightStep();

// The damage of one hit.
double gunStrength();

}  // namespace game
