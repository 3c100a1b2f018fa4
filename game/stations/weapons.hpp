// Weapons station: its screen and its tap.
#pragma once

#include "engine/display.hpp"

namespace game {

// Builds the weapons station's content into the open station frame: a mob car as the target
// while an attack is under way, a junkie van otherwise.
void weaponsScreen();

// One tap on the target, aimed at the touched point.
void attackTap(const eng::TouchEvent& event);

// The result popup's content for a destroyed target, and its "Find New Target" restart.
void weaponsPopup();
void weaponsRestart();

}  // namespace game
