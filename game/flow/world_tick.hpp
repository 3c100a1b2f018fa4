// The world tick: the one function that advances a game, once per frame while it is played.
#pragma once

namespace game {

void updateFrame();
void registerWorldTick();
void unregisterWorldTick();

// Whether the player's walking bob is under way.
bool bobCycle();

}  // namespace game
