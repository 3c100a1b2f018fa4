// The keyboard: arrows walk, Escape and Enter press the front-most screen's buttons.
#pragma once

#include "engine/engine.hpp"

namespace game {

// Left and right walk as the pads do. Escape taps the front-most back or close button, Enter the
// front-most button that goes ahead; either does what a finger on that button would, and
// nothing where no such button can be reached.
void onKey(const eng::KeyEvent& key);

}  // namespace game
