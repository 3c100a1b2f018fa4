// Crew hiring.
#include "game/crew/hiring.hpp"

namespace game {

void registerRecruitPopup() {}

}  // namespace game
