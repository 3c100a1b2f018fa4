// The play scene: scenery, the RV with its spots, the player, the HUD and the move controls.
#pragma once

namespace game {

// Builds the scene for savedData.newGame, applies the new-game values or rebuilds the saved
// game, and registers the world tick.
void init();

}  // namespace game
