// The world tick: the one function that advances a game, once per frame while it is played.
#pragma once

namespace game {

void updateFrame();
void registerWorldTick();
void unregisterWorldTick();

}  // namespace game
