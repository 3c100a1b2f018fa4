// Hiring: the Recruit popup behind the store's crew cards.
#pragma once

namespace game {

// Registers the "Recruit" popup's content with the popup frame.
void registerRecruitPopup();

}  // namespace game
