// Engine station: its screen, its tap and the boost's decay.
#pragma once

#include "engine/display.hpp"

namespace game {

// The boost percent of the current boost level, 0 to 100: what travel and the screen read.
double boostPercent();

// Builds the engine's content into the open station frame.
void engineScreen();

// One tap on the engine's clicker: charges the meter, levels up or overcharges, with sparks.
void moveEffect(const eng::TouchEvent& event);

// World tick, on every unpaused frame: the charge drains and the level steps down to the floor;
// the open engine screen follows.
void boostDecay();

inline constexpr int kTopBoostLevel = 11;

// What one tap did to the charge.
enum class Charge { Filled, LevelUp, Overcharged, Full };
// One tap on the meter `boost` at `level`: below the top level it gains `strength`, and a gain
// reaching 100 is a level-up that restarts the meter at 10; at the top level it gains 1 up to 100.
Charge chargeBoost(double& boost, int& level, double strength);

// What one frame of decay did.
enum class Decay { Drained, Dropped, Empty };
// One frame's drain of `degrade` off the meter; a meter that has run out drops a level and
// restarts at 99, but never below minimumLevel (nor below 1).
Decay decayBoost(double& boost, int& level, int minimumLevel, double degrade);

// The overcharge's speed factor while it holds, 0 otherwise; an overcharge begins with its bonus.
double overchargeBonus();
void overcharge(double bonus);
// What the charge loses every frame: 0.05 unless a test holds the meter still.
void setBoostDegrade(double value);

// The overcharge holds at the top level while the meter is above 80.
bool overcharged(double boost, int level);

}  // namespace game
