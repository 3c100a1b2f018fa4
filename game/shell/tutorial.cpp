// The opening tutorial and the days-left banner.
#include "game/shell/tutorial.hpp"

#include "game/shell/runtime.hpp"

namespace game {

void opening() {
  rt.tutorialOn = false;
}

void countdownMilestone() {}

}  // namespace game
