// The crew on board.
#include "game/crew/crew_board.hpp"

namespace game {

bool crewTouchFunction(const eng::TouchEvent&) {
  return true;
}

void registerCrewSwitchPopup() {}

void crewFinds() {}

void crewIdleMoves() {}

}  // namespace game
