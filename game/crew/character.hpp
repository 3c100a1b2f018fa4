// The character screen: reputation, statistics and the outfit picker.
#pragma once

#include "engine/display.hpp"

namespace game {

// Tap handler of the player figure: opens the character screen on touch end.
bool characterTouch(const eng::TouchEvent& event);

}  // namespace game
