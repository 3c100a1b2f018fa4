// The Settings popup: the sound and Large Text switches, the way back to the main menu, and the
// news.
#pragma once

#include "engine/display.hpp"

namespace game {

// The Settings popup's content.
void settingsPopup(eng::Obj& group, eng::Obj& panel);

// The news portrait's bob, on every frame while the Settings popup shows.
void newsPortraitBob();

}  // namespace game
