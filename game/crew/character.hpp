// The character screen: reputation, statistics and the outfit picker.
#pragma once

#include "engine/display.hpp"

namespace game {

// Tap handler of the player figure: opens the character screen on touch end.
bool characterTouch(const eng::TouchEvent& event);

// Closes the screen as its back button does, without the sound; nothing when it is closed.
void closeCharacterScreen();

// Lets an open screen show an outfit that unlocks while it shows.
// The open screen takes the locks off the outfits unlocked since it looked last (a run through
// a blockade, a meal, a fight, a sale); a chosen one can then be put on. The world tick asks it
// every frame, after what may unlock them.
void showUnlocks();

}  // namespace game
