// The crew on board: a tapped member speaks, a second tap opens the position popup (move or
// fire); the officer and the cook find goods on their own; every figure shuffles about.
#pragma once

#include <array>
#include <vector>

#include "engine/display.hpp"

namespace game {

// Tap handler of every crew figure; the figure's id is its position in the crew lists.
bool crewTouchFunction(const eng::TouchEvent& event);

// World-tick steps, while the world runs.
void crewFinds();
void crewIdleMoves();  // only once the tutorial is over

// Whether a find's strip shows: at most one find at a time.
bool crewItemOn();
// Which members have a speech bubble showing, by their position in the crew lists.
std::array<bool, 5> speechArray();
// The member (1 to 5, by list position) whose position popup is open, or was the last one open.
int crewActiveTarget();

// The speech bubbles showing, oldest first.
const std::vector<eng::Obj>& speechBubbleArray();
// Their lines, parallel to speechBubbleArray.
const std::vector<eng::Obj>& speechBubbleTextArray();

}  // namespace game
