// Dealer dialog: buy or sell one goods at the current price, at most one trade per opening.
#include "game/trade/dealer.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/slider.hpp"
#include "game/core/goods.hpp"
#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/palette.hpp"
#include "game/core/parts.hpp"
#include "game/core/reputation.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/trade/price_hint.hpp"

namespace game {

namespace {

// The dialog's goods and the numbers its view was opened with; the world is paused and the HUD
// covered while it shows, so they stay valid until the trade.
struct DealerDialog {
  bool buySellOn = false;  // the dialog is open
  int goodsIndex = 1;
  long long price = 0;
  long long affordable = 0, holdable = 0, possible = 0, sellable = 0;
  long long goodsQty = 0;
  bool selling = false;
  eng::Obj quantityText, chargeText;
};
DealerDialog& dialog() {
  return thisGame<DealerDialog>();
}

// Rewrites the tons held on the goods card `index` (1 to 8) of the store under the dialog.
void showGoodsHeld(int index) {
  // The store keeps the cards' tons texts in this list only while its Supplies tab shows.
  if (index < 1 || index > static_cast<int>(lists().goodCargoTextArray.size())) return;
  const auto i = static_cast<std::size_t>(index - 1);
  lists().goodCargoTextArray[i]->setText(std::to_string(savedGame().goodsHave[i]));
}

constexpr float kPanelY = 340;
constexpr float kColumnX = 590;  // centre of the texts, the slider and the buttons
const eng::Color kGreen = rgb(30, 150, 40);
const eng::Color kRed = rgb(210, 40, 40);

const std::string& goodsName() {
  return goodsNames[static_cast<std::size_t>(dialog().goodsIndex - 1)];
}
int& held() {
  return savedGame().goodsHave[static_cast<std::size_t>(dialog().goodsIndex - 1)];
}

void closeScreen() {
  recreateLayer(layers().buysellGroup, "buysellGroup");
  dialog().buySellOn = false;
}

bool buySellClose(const eng::TouchEvent& event) {
  if (touchEnded(event)) closeScreen();
  return true;
}

// A coloured bar with a centred label, grouped so that one removal takes both.
eng::Obj button(float x, float y, float w, float h, eng::Color color, const std::string& label,
                float size, eng::TouchListener listener) {
  auto group = E().newGroup(layers().buysellGroup);
  auto bar = E().newRoundedRect(group, x, y, w, h, 12);
  bar->fillColor = color;
  outlined(stationText(group, label, x, y, size, kWhite));
  group->setTouch(std::move(listener));
  return group;
}

void showQuantity() {
  const DealerDialog& d = dialog();
  d.quantityText->setText((d.selling ? "Sell " : "Buy ") + std::to_string(d.goodsQty) + " " +
                          goodsName() + "?");
  d.chargeText->setText((d.selling ? "Earn: $" : "Cost: $") +
                        commaFormat(static_cast<double>(d.price * d.goodsQty)));
}

void sliderListener(int position) {
  DealerDialog& d = dialog();
  d.goodsQty = sliderQuantity(position, d.selling ? d.sellable : d.possible);
  showQuantity();
}

void quantitySlider() {
  eng::Slider slider = eng::newSlider(
      E(), layers().buysellGroup,
      {.x = kColumnX, .y = kPanelY + 50, .width = 320, .start = 100, .onChange = sliderListener});
  slider.group->name = "dealerSlider";
}

// One confirmed trade of goodsQty tons, in the game's fixed order; sign +1 buys, -1 sells.
void trade(int sign) {
  playSound(sign > 0 ? "audio/buy.mp3" : "audio/sell.mp3");
  closeScreen();
  const DealerDialog& d = dialog();
  const double amount = static_cast<double>(d.price * d.goodsQty);
  const int tons = static_cast<int>(d.goodsQty);
  held() += sign * tons;
  savedGame().statGoodsTraded -= sign * amount;
  savedGame().money -= sign * amount;
  refreshMoneyText();
  showGoodsHeld(d.goodsIndex);
  savedGame().tonsUsed += sign * tons;
  refreshCargoText();
  if (sign > 0) return;
  applyReputation();
  savedGame().statItemNumSold[static_cast<std::size_t>(d.goodsIndex - 1)] += d.goodsQty;
  applyTradeUnlocks(d.goodsIndex);
}

bool confirmFunction(const eng::TouchEvent& event) {
  if (touchEnded(event)) trade(+1);
  return true;
}

bool sellFunction(const eng::TouchEvent& event) {
  if (touchEnded(event)) trade(-1);
  return true;
}

// What both views show; returns the confirm button.
eng::Obj view(const std::string& confirmLabel, eng::TouchListener confirm) {
  DealerDialog& d = dialog();
  const eng::Obj& g = layers().buysellGroup;
  E().newRect(g, screenHalfW, kPanelY, 690, 410)->fillColor = rgb(225, 225, 225);
  outlined(stationText(g, goodsName() + " Dealer", screenHalfW, kPanelY - 170, 36,
                       supplyColors[static_cast<std::size_t>(d.goodsIndex - 1)]));
  auto perTon = stationText(g, "$" + commaFormat(static_cast<double>(d.price)) + " Per Ton",
                            screenHalfW, kPanelY - 125, 24, kBlack);
  showPriceHint(g, screenHalfW + perTon->width / 2 + 8 + priceHintW / 2, perTon->y, d.goodsIndex);
  const int loc = savedGame().currentLoc;
  if (loc >= 1 && loc <= static_cast<int>(tables().locData.size())) {
    auto portrait = E().newImage(
        g, "images/" + tables().locData[static_cast<std::size_t>(loc - 1)].repImg + ".png", 250,
        kPanelY + 20);
    portrait->xScale = portrait->yScale = 1.3f;
  }
  // Between the portrait and the panel's edge, however large the amounts grow.
  constexpr float columnW = 440;
  d.quantityText = stationText(g, "", kColumnX, kPanelY - 50, 22, kBlack);
  d.quantityText->setFitWidth(columnW);
  d.chargeText = stationText(g, "", kColumnX, kPanelY - 10, 22, d.selling ? kGreen : kDarkRed);
  d.chargeText->setFitWidth(columnW);
  if (d.selling) outlined(d.chargeText);
  auto x = button(kColumnX + 150, kPanelY + 140, 64, 64, kRed, "X", 36, buySellClose);
  x->name = "dealerClose";
  auto confirmButton =
      button(kColumnX - 40, kPanelY + 140, 220, 64, kGreen, confirmLabel, 32, std::move(confirm));
  confirmButton->name = "dealerConfirm";
  return confirmButton;
}

void buyScreen() {
  playSound("audio/menuOpen.mp3");
  DealerDialog& d = dialog();
  d.selling = false;
  d.affordable = goodsAffordable(savedGame().money, d.price);
  d.holdable = goodsHoldable(savedGame().cargoSpace, savedGame().tonsUsed);
  d.possible = goodsPossible(d.affordable, d.holdable);
  eng::Obj confirm = view("Buy", confirmFunction);
  const BuyRefusal refusal =
      buyRefusal(d.possible, d.affordable, savedGame().tonsUsed, savedGame().cargoSpace);
  if (refusal == BuyRefusal::None) {
    quantitySlider();
  } else {
    stationText(layers().buysellGroup,
                refusal == BuyRefusal::CargoFull ? "Cargo Full" : "Insufficient Funds", kColumnX,
                kPanelY + 30, 30, kDarkRed);
    confirm->removeSelf();
    d.quantityText->isVisible = d.chargeText->isVisible = false;
  }
  d.goodsQty = d.possible;
  showQuantity();
}

void sellScreen() {
  DealerDialog& d = dialog();
  d.selling = true;
  d.sellable = d.goodsQty = held();
  view("Sell", sellFunction);
  quantitySlider();
  showQuantity();
}

void choice() {
  // The choice acts as a touch begins, so the rest of that touch dies with its button.
  auto pick = [](void (*screen)()) {
    return [screen](const eng::TouchEvent& event) {
      if (event.phase != eng::TouchPhase::Began) return true;
      for (const auto& child : std::vector<eng::Obj>(layers().buysellGroup->children()))
        if (child->name == "dealerBuy" || child->name == "dealerSell") child->removeSelf();
      screen();
      return true;
    };
  };
  button(screenHalfW - 160, kPanelY, 280, 200, kRed, "BUY", 60, pick(buyScreen))->name =
      "dealerBuy";
  button(screenHalfW + 160, kPanelY, 280, 200, kGreen, "SELL", 60, pick(sellScreen))->name =
      "dealerSell";
}

void openDealer(int index) {
  DealerDialog& d = dialog();
  d.buySellOn = true;
  d.goodsIndex = index;
  d.price = goodsCost()[static_cast<std::size_t>(index - 1)];
  bringToFront({&layers().buysellGroup});
  const eng::Obj& g = layers().buysellGroup;
  auto backdrop = E().newRect(g, screenHalfW, screenHalfH, screenW * 2, screenH * 2);
  backdrop->fillColor = {0, 0, 0, 0.6f};
  backdrop->name = "dealerBackdrop";
  backdrop->setTouch(buySellClose);
  E().newRect(g, screenHalfW, kPanelY, 720, 440)->setTouch(blankFunction);

  if (held() > 0 && savedGame().tonsUsed < savedGame().cargoSpace &&
      goodsAffordable(savedGame().money, d.price) > 0)
    choice();
  else if (held() > 0)
    sellScreen();
  else
    buyScreen();
}

}  // namespace

long long goodsAffordable(double money, long long price) {
  return static_cast<long long>(std::floor(money / static_cast<double>(price)));
}

int goodsHoldable(int cargoSpace, int tonsUsed) {
  return std::max(0, cargoSpace - tonsUsed);
}

long long goodsPossible(long long affordable, long long holdable) {
  return affordable >= holdable ? holdable : affordable;
}

long long sliderQuantity(int position, long long most) {
  // Whole arithmetic: a position times 0.01 in floating point falls short (29 of 100 gives 28).
  return position * most / 100;
}

BuyRefusal buyRefusal(long long possible, long long affordable, int tonsUsed, int cargoSpace) {
  if (possible == 0 && tonsUsed >= cargoSpace) return BuyRefusal::CargoFull;
  if (possible == 0 && affordable <= 0) return BuyRefusal::InsufficientFunds;
  return BuyRefusal::None;
}

bool buySell(const eng::TouchEvent& event) {
  if (touchEnded(event) && !dialog().buySellOn) openDealer(event.target->id);
  return true;
}

bool buySellOn() {
  return dialog().buySellOn;
}

}  // namespace game
