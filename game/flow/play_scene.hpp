// The play scene: scenery, the RV with its spots, the player, the HUD and the move controls.
#pragma once

namespace game {

// Builds the scene for savedData.newGame, applies the new-game values or rebuilds the saved
// game, and registers the world tick.
void init();

// Called by the world tick on every frame in which the player walks.
void playerBob();

}  // namespace game
