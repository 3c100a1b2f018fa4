// The title screen, leaving a game, and its end story.
#pragma once

#include "engine/engine.hpp"

namespace game {

void titleScreen();
void mainMenuFunction();
void endGameFunction();
void endStoryFunction();

// The title's bus, null before the first title.
eng::Obj titleBus();

}  // namespace game
