// Hiring: the Recruit popup behind the store's crew cards, and the hire.
#pragma once

namespace game {

// Registers the "Recruit" popup's content with the popup frame, and its close step that covers
// the hired card with "HIRED".
void registerRecruitPopup();

}  // namespace game
