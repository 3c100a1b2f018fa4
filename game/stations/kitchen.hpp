// Kitchen station: its screen and its tap.
#pragma once

namespace game {

// Builds the kitchen's content into the open station frame.
void kitchenScreen();

// One tap on the kitchen's clicker.
void cookTap();

// The result popup's content for a finished skid, and its "Cook More" restart.
void kitchenPopup();
void kitchenRestart();

}  // namespace game
