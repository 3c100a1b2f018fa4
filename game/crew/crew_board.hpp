// The crew on board: a tapped member speaks, a second tap opens the position popup (move or
// fire); the officer and the cook find goods on their own; every figure shuffles about.
#pragma once

#include "engine/display.hpp"

namespace game {

// Tap handler of every crew figure; the figure's id is its position in the crew lists.
bool crewTouchFunction(const eng::TouchEvent& event);

// World-tick steps, while the world runs.
void crewFinds();
void crewIdleMoves();  // only once the tutorial is over

}  // namespace game
