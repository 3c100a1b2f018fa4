// Hiring: the Recruit popup behind the store's crew cards, and the hire.
#pragma once

#include "engine/display.hpp"

namespace game {

// The Recruit popup's content for the store's active crew card; a hire covers that card with
// "HIRED" and closes the popup.
void recruitPopup(eng::Obj& group, eng::Obj& panel);

}  // namespace game
