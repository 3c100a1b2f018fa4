// The HUD's texts and signs in their fixed forms.
#include "game/core/hud.hpp"

#include <cmath>
#include <string>

#include "game/core/helpers.hpp"
#include "game/core/save_record.hpp"

namespace game {

Hud hud;

void refreshMoneyText() {
  hud.moneyTxt->setText("$" + commaFormat(std::floor(savedData.money)));
}

void refreshDebtText() {
  hud.debtTxt->setText(savedData.debtMoney >= 0.5
                           ? "Debt: $" + commaFormat(roundHalfUp(savedData.debtMoney))
                           : "No Debt");
}

void refreshCargoText() {
  hud.cargoRoomText->setText(std::to_string(savedData.cargoRoom) + "/" +
                             std::to_string(savedData.cargoSpace));
  const float textLeft = hudLayout::cargoTextRight - hud.cargoRoomText->width;
  hud.cargoIcon->x = textLeft - 10 - hud.cargoIcon->width * hud.cargoIcon->xScale / 2;
}

void showTradeSign(bool shown) {
  hud.radioBg->alpha = shown ? 0.5f : 0;
  hud.radioArrow->alpha = shown ? 1 : 0;
  hud.radioIndicator->alpha = shown ? 1 : 0;
}

}  // namespace game
