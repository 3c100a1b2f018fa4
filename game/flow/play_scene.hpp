// The play scene: scenery, the RV with its spots, the player, the HUD and the move controls.
#pragma once

#include "engine/display.hpp"

namespace game {

// The HUD objects other files update.
struct Hud {
  eng::Obj topUiTxt, moneyTxt, debtTxt, btmTimeText, btmHealthBar, cargoRoomText, cargoIcon;
  eng::Obj player;
  eng::Obj rvInterior;                           // the RV's picture, which enemy hits shake
  eng::Obj radioBg, radioArrow, radioIndicator;  // the Trade spot's sign
};
extern Hud hud;

// Builds the scene for savedData.newGame, applies the new-game values or rebuilds the saved
// game, and registers the world tick.
void init();

// HUD texts in their fixed forms.
void refreshMoneyText();
void refreshDebtText();
void refreshCargoText();  // also places the cargo icon left of the text
void showTradeSign(bool shown);

// Called by the world tick on every frame in which the player walks.
void playerBob();

}  // namespace game
