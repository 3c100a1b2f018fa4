// The character screen.
#include "game/crew/character.hpp"

namespace game {

bool characterTouch(const eng::TouchEvent&) {
  return true;
}

}  // namespace game
