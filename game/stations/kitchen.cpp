// Kitchen station: taps fill a skid of food (medkits once fully upgraded) for the cargo hold.
#include "game/stations/kitchen.hpp"

#include <algorithm>
#include <string>

#include "game/core/goods.hpp"
#include "game/core/helpers.hpp"
#include "game/core/palette.hpp"
#include "game/core/reputation.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/stations/station_frame.hpp"

namespace game {

namespace {

namespace sl = stationLayout;

int kitchenLevel() {
  return savedGame().upgradeLevel(UpgradeTrack::Kitchen);
}

const std::string& productName() {
  return goodsNames[goodsSlot(kitchenProduct(kitchenLevel()))];
}

std::string skidLabel() {
  return productName() + " SKID:";
}

void showPallet() {
  showStationValue(percentText(roundHalfUp(savedGame().foodPallet)));
}

// Puffs of steam that spread and thin out as they drift.
void cookBubbles() {
  flyDebris(
      [](const eng::Obj& group, float x, float y) {
        const float across = 2 * static_cast<float>(E().random.random(5, 30));
        auto puff = E().newImageRect(group, "images/steam.png", across, across);
        puff->x = x;
        puff->y = y;
        return puff;
      },
      {.alpha = 0, .xScale = 1.6f, .yScale = 1.6f});
}

// The frame has already made topGroup again, taking the old clicker with it; its tap area lives
// in activityGroup and must go by hand.
void kitchenRestart() {
  if (auto area = stationClicker()->touchbox.lock()) area->removeSelf();
  placeClicker("images/cBox.png", false, Station::Kitchen, cookTap);
}

void kitchenPopup() {
  playSound("audio/buy.mp3");
  const std::string& product = productName();
  popupHeading(product + " SKID COMPLETE", "You made 1 " + product + " SKID to Sell");
  popupIcons(kitchenProduct(kitchenLevel()), 1, 0);
  if (savedGame().tonsUsed >= savedGame().cargoSpace) popupCargoFull();
  popupButton("Cook More", kitchenRestart);
}

}  // namespace

std::optional<double> fillSkid(double pallet, double strength) {
  if (pallet >= 100) return std::nullopt;
  return pallet + strength;
}

Good kitchenProduct(int level) {
  return level >= 3 ? Good::Medkit : Good::Food;
}

void flyDebris(const std::function<eng::Obj(const eng::Obj& group, float x, float y)>& makePiece,
               const eng::TweenTo& landing) {
  auto& rnd = E().random;
  const eng::Obj& clicker = stationClicker();
  for (int i = 0; i < 10; ++i) {
    eng::Obj piece = makePiece(layers().activityGroup, clicker->x, clicker->y);
    piece->alpha = static_cast<float>(rnd.random(1, 8)) / 10;
    const auto ms = static_cast<double>(rnd.random(1000, 1500));
    const auto x = static_cast<float>(rnd.random(sl::dividerX + 30, sl::pictureRight - 30));
    const auto y = static_cast<float>(rnd.random(200, sl::stripY));
    lists().debrisArray.push_back(piece);
    // Removing its own piece rather than the oldest: a flight from a closed screen must not
    // take a piece of the screen opened after it.
    eng::TweenTo to = landing;
    to.x = x;
    to.y = y;
    E().tweens.to(piece, to, ms, 0, [piece] {
      auto& debris = lists().debrisArray;
      const auto found = std::find(debris.begin(), debris.end(), piece);
      if (found == debris.end()) return;
      piece->removeSelf();
      debris.erase(found);
    });
  }
}

void kitchenScreen() {
  StationSlots s;
  s.panelColor = rgb(230, 180, 60);
  s.description = "Make food to sell or to improve morale & crew performance!";
  s.title = "KITCHEN";
  s.windowDescription = tableEntry(tables().kWindowDescription, kitchenLevel());
  s.win2Label = skidLabel();
  s.win2LabelSize = 26;
  s.win2Value = percentText(roundHalfUp(savedGame().foodPallet));
  s.win2ValueFont = accentFont;
  s.win2ValueSize = 70;
  s.win2Caption = "COMPLETE";
  s.picture = "images/cook.png";
  s.caption = "Cooking Station";
  s.captionColor = rgb(150, 0, 0);
  s.stripColor = rgb(245, 220, 190);
  s.staffedBy(savedGame().crewCook.get(), "COOK: ", tables().cLevelDescription,
              &CrewRecord::cSkill);
  s.noCrewTitle = "NO COOK";
  s.noCrewHint = "A cook makes food to sell";
  s.clicker = kitchenLevel() >= 3 ? "images/cBox2.png" : "images/cBox.png";
  s.station = Station::Kitchen;
  s.tap = cookTap;
  s.tapWidthFactor = 1.8f;
  buildWorkStation(s);
}

// Whatever reaches the hold is a finished skid: it is reported, and the next one starts at 0.
// A hold without room leaves the skid ready for a later tap.
void cookTap(const eng::TouchEvent&) {
  showStationLabel(skidLabel());
  if (const auto filled = fillSkid(savedGame().foodPallet, savedGame().mealStrength)) {
    savedGame().foodPallet = *filled;
    showPallet();
  } else if (stowGoods(kitchenProduct(kitchenLevel()),
                       static_cast<int>(savedGame().mealPreperationNum)) > 0) {
    savedGame().foodPallet = 0;
    showPallet();
    if (!stationPopupOpen()) openStationPopup(kitchenPopup);
  }
  ++savedGame().statMealsMade;
  applyCookUnlock();
  playSound("audio/bubble.mp3");
  cookBubbles();
}

}  // namespace game
