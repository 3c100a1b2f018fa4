// Hiring: the Recruit popup behind the store's crew cards, and the hire.
#pragma once

namespace game {

// Registers the "Recruit" popup's content with the popup frame, and its close step that covers
// the hired card with "HIRED".
void registerRecruitPopup();

// The boost level an engineer of this eSkill (1 to 5, clamped) keeps the engine at or above.
int minimumBoostFor(int eSkill);

}  // namespace game
