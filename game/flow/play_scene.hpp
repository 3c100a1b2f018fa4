// The play scene: scenery, the RV with its spots, the player, the HUD and the move controls.
#pragma once

namespace game {

// Builds the scene for savedData.newGame, applies the new-game values or rebuilds the saved
// game, and registers the world tick.
void init();

// Has the scene's costliest picture decoded ahead, a little a frame, while another screen shows
// (or kept, when it still is), so that the frame that starts a game does not decode it.
void warmPlayScene();

}  // namespace game
