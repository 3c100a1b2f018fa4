// The title screen, leaving a game, and its end story.
#pragma once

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

}  // namespace game
