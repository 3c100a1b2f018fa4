// What the player is told about the save: that it cannot be kept, and that it is kept again;
// and that the device may drop it unless the game is installed.
#pragma once

#include "engine/display.hpp"

namespace game {

// At start-up, before the first save: nothing is said yet.
void resetSaveNotices();
// After a save: a change in how its writes go is news, said once on the title and once on the
// HUD's message line (at once when in play).
void checkSaveWrites(bool inPlay);
// What the title has not said yet, shown on it.
void titleSaveNotices(const eng::Obj& group);
// What the HUD has not said yet, on its message line.
void hudSaveNotice();

}  // namespace game
