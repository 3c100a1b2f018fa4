// What the player is told about the save: that it cannot be kept, and that it is kept again;
// and that the device may drop it unless the game is installed.
#pragma once

#include <string>

#include "engine/display.hpp"

namespace game {

// After a save: a change in how its writes go is news, said once on the title and once on the
// HUD's message line (at once when in play).
void checkSaveWrites(bool inPlay);
// What the title has not said yet, shown on it from its top down; returns where the next notice
// may go.
float titleSaveNotices(const eng::Obj& group);
// A line of the title's notices, on a dark band across the title from top down.
eng::Obj titleNotice(const eng::Obj& group, const std::string& text, float top);
// The height a notice of titleNotice takes: its band.
float titleNoticeHeight(const eng::Obj& line);
// What the HUD has not said yet, on its message line.
void hudSaveNotice();

}  // namespace game
