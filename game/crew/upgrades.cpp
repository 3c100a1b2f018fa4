// Vehicle upgrades: the Upgrade popup that confirms a level, and the values each level sets.
#include "game/crew/upgrades.hpp"
#include "game/core/palette.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/stations/weapons.hpp"
#include "game/trade/store.hpp"

namespace game {

namespace {

constexpr float kPictureX = 190, kTextX = 610, kTextW = 600;
constexpr int kTopLevel = 3;

const eng::Color kGreen = rgb(40, 160, 60);

// By level 0 to 3.
constexpr std::array<int, 4> kCargoSpace{100, 200, 300, 500};
constexpr std::array<double, 4> kDoublings{1, 2, 4, 4};  // boostStrength and mealStrength

const std::array<std::vector<std::string> Tables::*, 4> kLevelTexts{
    &Tables::cargoLevelDesc, &Tables::engineLevelDesc, &Tables::weaponLevelDesc,
    &Tables::kitchenLevelDesc};

// The store's upgrade cards stand in track order.
UpgradeTrack trackAt(int row) {
  return static_cast<UpgradeTrack>(row - 1);
}

int& levelOf(int row) {
  return savedGame().upgradeLevel(trackAt(row));
}

const UpgradeRecord& trackOf(int row) {
  return tables().upgradeData[static_cast<std::size_t>(row - 1)];
}

// Sets what the track's level changes. The third weapons and kitchen levels change the stations'
// products, which the stations read from upgradeLevels at each tap.
void applyLevel(UpgradeTrack track, int level) {
  const auto l = static_cast<std::size_t>(level);
  switch (track) {
    case UpgradeTrack::Cargo:
      savedGame().cargoSpace = kCargoSpace[l];
      refreshCargoText();
      break;
    case UpgradeTrack::Engine:
      savedGame().boostStrength = kDoublings[l];
      // Twice the level-0 speed, which a fresh record holds.
      if (level == kTopLevel) savedGame().rvSpeed = 2 * SavedData{}.rvSpeed;
      break;
    case UpgradeTrack::Weapons:
      applyWeaponsLevel();
      break;
    case UpgradeTrack::Kitchen:
      savedGame().mealStrength = kDoublings[l];
      break;
  }
}

// The popup's "Upgrade": buys the track's next level. The popup opens only when that is
// affordable; the check here keeps the money from going below 0 whatever came between.
void upgradeCompleteFunction(int row) {
  int& level = levelOf(row);
  const double price = upgradePrice(trackOf(row), level);
  if (level >= kTopLevel || savedGame().money < price) return;
  ++level;
  applyLevel(trackAt(row), level);
  savedGame().money -= price;
  refreshMoneyText();
  playSound("audio/buy.mp3");
  refreshUpgradeCard(row);
  closeNotificationNoTouch();
}

}  // namespace

void upgradePopup(eng::Obj& group, eng::Obj& panel) {
  // The popup buys what it names, whatever card is touched after it opened.
  const int row = storeActiveTarget();
  const UpgradeRecord& track = trackOf(row);
  const int level = levelOf(row);
  panel->fillColor = kWhite;
  playSound("audio/menuOpen.mp3");

  E().newImage(group, "images/" + track.img + ".png", kPictureX, bandY - 20);
  stationText(group, "Upgrade " + track.name + " to", kTextX, bandY - 120, 32, kBlack);
  auto levelText = outlined(stationText(
      group, tableEntry(tables().*kLevelTexts[static_cast<std::size_t>(row - 1)], level) + "?",
      kTextX, bandY - 60, 28, kGreen));
  levelText->setBox(kTextW, 0);
  stationText(group, "Cost: $" + commaFormat(std::floor(upgradePrice(track, level))), kTextX,
              bandY + 10, 26, kDarkRed);

  auto button = E().newRoundedRect(group, kTextX, bandY + 110, 320, 80, 14);
  button->fillColor = kButtonGreen;
  button->name = "upgradeComplete";
  button->setTouch([row](const eng::TouchEvent& event) {
    if (event.phase == eng::TouchPhase::Ended) upgradeCompleteFunction(row);
    return true;
  });
  outlined(stationText(group, "Upgrade", button->x, button->y, 34, kWhite));

  // The HUD comes forward over the store, so the money and cargo readouts show the purchase;
  // closing the popup brings the store back over it.
  bringToFront({&layers().uiGroup});
}

}  // namespace game
