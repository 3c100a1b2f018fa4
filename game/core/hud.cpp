// The HUD's texts and signs in their fixed forms.
#include "game/core/hud.hpp"

#include <cmath>
#include <string>

#include "game/core/helpers.hpp"
#include "game/core/palette.hpp"
#include "game/core/parts.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"

namespace game {

Hud& hud() {
  return thisRun<Hud>();
}

namespace {

constexpr double kFlashMs = 2000;

struct MessageLine {
  std::string message;  // what the line says once no flash shows
  int flash = 0;        // the latest flash, 0 while none shows
  int flashes = 0;      // how many were shown, so each knows whether it is the latest
};
MessageLine& messageLine() {
  return thisGame<MessageLine>();
}

// A message readable on one line at its size, else on two at a smaller one. The line is made
// at kMessageSize with the message's width to fit.
constexpr float kMessageSize = 34, kSmallestOnOneLine = 24, kTwoLineSize = 26;

void setMessageText(const eng::Obj& line, const std::string& text) {
  const bool oneLine = line->fontSize() == kMessageSize;
  line->setText(text);
  if (oneLine && line->layoutSize() >= kSmallestOnOneLine) return;
  if (!oneLine) {
    line->setBox(0, 0);
    line->setFont(accentFont, kMessageSize);
    line->setFitWidth(hudLayout::messageW);
    if (line->layoutSize() >= kSmallestOnOneLine) return;
  }
  line->setFitWidth(0);
  line->setFont(accentFont, kTwoLineSize);
  line->setBox(hudLayout::messageW, 0);
}

}  // namespace

void refreshMoneyText() {
  hud().moneyTxt->setText("$" + commaFormat(std::floor(savedGame().money)));
}

void refreshDebtText() {
  hud().debtTxt->setText(savedGame().debtMoney >= 0.5
                             ? "Debt: $" + commaFormat(roundHalfUp(savedGame().debtMoney))
                             : "No Debt");
}

void answerDebtTaps(const eng::TouchListener& listener) {
  for (const eng::Obj& o : {hud().moneyTxt, hud().debtTxt, hud().moneyArea}) o->setTouch(listener);
  hud().repayTag->isVisible = static_cast<bool>(listener);
}

void refreshCargoText() {
  hud().cargoText->setText(std::to_string(savedGame().tonsUsed) + "/" +
                           std::to_string(savedGame().cargoSpace));
  const float textLeft = hudLayout::cargoTextRight - hud().cargoText->width;
  hud().cargoIcon->x = textLeft - 10 - hud().cargoIcon->width * hud().cargoIcon->xScale / 2;
}

void showTradeSign(bool shown) {
  hud().radioBg->alpha = shown ? 0.5f : 0;
  hud().radioArrow->alpha = shown ? 1 : 0;
  hud().radioIndicator->alpha = shown ? 1 : 0;
}

void showMessage(const std::string& text) {
  messageLine().message = text;
  if (messageLine().flash == 0) setMessageText(hud().topUiTxt, text);
}

void flashMessage(const std::string& text) {
  const int flash = ++messageLine().flashes;
  messageLine().flash = flash;
  const eng::Obj line = hud().topUiTxt;
  setMessageText(line, text);
  // A flash from a game since left finds another line, and leaves it alone.
  E().timers.after(kFlashMs, [flash, line] {
    if (line != hud().topUiTxt || messageLine().flash != flash) return;
    messageLine().flash = 0;
    setMessageText(line, messageLine().message);
  });
}

}  // namespace game
