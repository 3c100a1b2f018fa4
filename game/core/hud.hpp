// The HUD: the objects of the bars above and below the RV, and their texts in fixed forms.
#pragma once

#include <string>

#include "engine/display.hpp"

namespace game {

// Built by the play scene; the mechanics update them.
struct Hud {
  eng::Obj topUiTxt, moneyTxt, debtTxt, btmTimeText, btmHealthBar, cargoText, cargoIcon;
  eng::Obj moneyArea;  // the money box's whole height, which takes a finger the texts miss
  eng::Obj repayTag;   // says that the money box opens the repayment
  eng::Obj player;
  eng::Obj rvInterior;                           // the RV's picture, which enemy hits shake
  eng::Obj radioBg, radioArrow, radioIndicator;  // the Trade spot's sign
};
// Kept through the run: the title still writes to the message line of the game before.
Hud& hud();

namespace hudLayout {
inline constexpr float topBarY = 36, topBarH = 72;          // the top bar's centre and height
inline constexpr float bottomBarY = 593, bottomBarH = 100;  // the bottom bar's
inline constexpr float cargoTextRight = 935;                // the cargo count's right edge
inline constexpr float messageLeft = 82, messageW = 424;    // the message line's room
}  // namespace hudLayout

// HUD texts in their fixed forms.
void refreshMoneyText();
void refreshDebtText();
void refreshCargoText();  // also places the cargo icon left of the text
void showTradeSign(bool shown);
// The money box's answer to a tap (the money and debt texts and the area round them), with its
// repay tag; null once the loan is paid off.
void answerDebtTaps(const eng::TouchListener& listener);

// The message line in the top bar. A message stays until the next one; a short word says for
// two seconds why a tap did nothing, and the message then shows again, as it stands by then.
void showMessage(const std::string& text);
void flashMessage(const std::string& text);

}  // namespace game
