// The world tick: the one function that advances a game, once per frame while it is played.
#pragma once

namespace game {

void updateFrame();
// The Defend popup's way to the guns: whatever the attack came over closes as its own back
// button would close it, and the weapons screen opens on the mob car while the fight goes on.
void fightBack();
void registerWorldTick();
void unregisterWorldTick();
// Whether a game is being played: the world tick runs each frame.
bool worldTickRunning();

// The player walks while a walk key or button is held, right first when both are.
bool walkingRight();
bool walkingLeft();
void holdRight(bool held);
void holdLeft(bool held);
// Frames the player has walked (at a wall too) since the game began.
long long walkSteps();

}  // namespace game
