// Engine station: its screen and its tap.
#pragma once

namespace game {

// The boost percent of the current boost level, 0 to 100: what travel and the screen read.
double boostPercent();

// Builds the engine's content into the open station frame.
void engineScreen();

// One tap on the engine's clicker.
void moveEffect();

// World tick, on every unpaused frame: the charge drains down to the floor.
void boostDecay();

}  // namespace game
