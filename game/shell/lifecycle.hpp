// The title screen, leaving a game, and its end story.
#pragma once

#include "engine/engine.hpp"

namespace game {

void titleScreen();
void mainMenuFunction();
void endGameFunction();
void endStoryFunction();

// The tutorial of a new game (for now it only hands the game over to the player).
void opening();

}  // namespace game
