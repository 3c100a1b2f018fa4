// Start-up: what the game sets up in a fresh engine before its first screen.
#pragma once

#include "engine/app.hpp"
#include "engine/engine.hpp"

namespace game {

// The program's start: save record, tables, fonts, sounds, layers and the title screen.
// Returns false after naming a broken table on standard error.
bool startUp(eng::Engine& engine);

// The game as a platform's program runs it: its start and what a script's prints show.
eng::Game gameProgram();

}  // namespace game
