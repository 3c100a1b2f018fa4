// The loan: its interest on every running frame, and the Money popup that repays it.
#pragma once

namespace game {

// World tick: the first step of the unpaused part.
void debtInterest();

// Registers the "Money" popup's content with the popup frame.
void registerMoneyPopup();

}  // namespace game
