// Debt and repayment: compound interest while the world runs, and the Money popup that pays it.
#include "game/trade/debt.hpp"
#include "game/core/palette.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/slider.hpp"
#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/parts.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"

namespace game {

namespace {

struct Repayment {
  double repayAmount = 0;  // what the Money popup's slider picks
};
Repayment& repayment() {
  return thisGame<Repayment>();
}

constexpr double kInterest = 1.00001;
const eng::Color kGreen{0.15f, 0.65f, 0.2f, 1};

// Caps a payment so the money never goes below 0 and the debt is never overpaid by more than
// its rounding; the money may have gone (a lost fight) since the slider chose the amount.
double payable(double amount, double money, double debt) {
  const double most = std::max(0.0, std::min(std::floor(money), roundHalfUp(debt)));
  return std::clamp(amount, 0.0, most);
}

std::string amountText() {
  return "$" + std::to_string(static_cast<long long>(repayment().repayAmount));
}

void pay() {
  playSound("audio/buy.mp3");
  const double amount = payable(repayment().repayAmount, savedGame().money, savedGame().debtMoney);
  savedGame().money -= amount;
  refreshMoneyText();
  savedGame().debtMoney -= amount;
  refreshDebtText();
  closeNotificationNoTouch();
  settlePause();
  if (savedGame().debtMoney < 0.5) {
    answerDebtTaps(nullptr);  // paid off for good
  }
}

}  // namespace

void moneyPopup(eng::Obj& group, eng::Obj& panel) {
  panel->fillColor = {1, 1, 1, 1};
  playSound("audio/menuOpen.mp3");
  pauseWorld();  // a world paused already by a screen stays so

  stationText(group, "Repay your debt?", screenHalfW, bandY - 135, 40, kBlack);
  stationText(group, "Select your amount:", screenHalfW, bandY - 85, 26, kBlack);
  repayment().repayAmount = 0;
  eng::Obj amount = stationText(group, amountText(), screenHalfW, bandY - 10, 64, kGreen);

  eng::Slider slider = eng::newSlider(E(), group,
                                      {.x = screenHalfW,
                                       .y = bandY + 60,
                                       .width = 500,
                                       .start = 1,
                                       .onChange = [amount](int position) {
                                         repayment().repayAmount = repayAmountFor(
                                             position, savedGame().money, savedGame().debtMoney);
                                         amount->setText(amountText());
                                       }});
  slider.group->name = "repaySlider";

  auto payBar = E().newRoundedRect(group, screenHalfW, bandY + 135, 220, 64, 12);
  payBar->fillColor = kGreen;
  payBar->name = "pay";
  payBar->setTouch([](const eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Ended) pay();
    return true;
  });
  outlined(stationText(group, "Pay", screenHalfW, payBar->y, 40, kWhite));
}

void debtInterest() {
  if (savedGame().debtMoney > 0.5) savedGame().debtMoney *= kInterest;
  // Rewritten even when the debt no longer grows: a continued game first shows the debt rounded
  // down, which for exactly 0.5 would read "$0" for good.
  refreshDebtText();
}

double repayAmountFor(int position, double money, double debt) {
  const double share = position * 0.01 * (money > debt ? debt : money);
  return payable(roundHalfUp(share), money, debt);
}

double repayAmount() {
  return repayment().repayAmount;
}

}  // namespace game
