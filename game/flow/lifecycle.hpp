// The title screen, leaving a game, and its end story.
#pragma once

#include <vector>

#include "engine/engine.hpp"

namespace game {

// Said on the title, and on standard error, by a game whose save another game is using.
inline constexpr const char* kSaveHeld = "RV Hustle is already running with this save";
// Said on the title while a game waits for its pictures, and while a newer version waits.
inline constexpr const char* kLoading = "Loading\u2026";
inline constexpr const char* kUpdateReady = "A new version is ready";

void titleScreen();
void mainMenuFunction();
void endGameFunction();
void endStoryFunction();

// The title's bus, null before the first title.
eng::Obj titleBus();

// The goods falling over the title.
const std::vector<eng::Obj>& startItemsArray();
// The figures walking across the title.
const std::vector<eng::Obj>& titleCharacterArray();

}  // namespace game
