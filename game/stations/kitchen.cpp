// Kitchen station: taps fill a skid of food (medkits once fully upgraded) for the cargo hold.
#include "game/stations/kitchen.hpp"

#include "game/shell/helpers.hpp"
#include "game/shell/save_record.hpp"
#include "game/shell/startup.hpp"
#include "game/shell/tables.hpp"
#include "game/stations/station_frame.hpp"

namespace game {

namespace {

int kitchenLevel() {
  return savedData.upgradeLevels[3];
}

}  // namespace

void kitchenScreen() {
  const bool medkit = kitchenLevel() >= 3;
  StationSlots s;
  s.panelColor = rgb(230, 180, 60);
  s.description = "Make food to sell or to improve morale & crew performance!";
  s.title = "KITCHEN";
  s.windowDescription = tableEntry(tables.kWindowDescription, kitchenLevel());
  s.win2Label = medkit ? "MEDKIT SKID:" : "FOOD SKID:";
  s.win2LabelSize = 26;
  s.win2Value = percentText(roundHalfUp(savedData.foodPallet));
  s.win2ValueFont = accentFont;
  s.win2ValueSize = 70;
  s.win2Caption = "COMPLETE";
  s.picture = "images/cook.png";
  s.caption = "Cooking Station";
  s.captionColor = rgb(150, 0, 0);
  s.stripColor = rgb(245, 220, 190);
  if (const auto& cook = savedData.crewCook) {
    s.crew = cook.get();
    s.crewPrefix = "COOK: ";
    s.crewLevel = tableEntry(tables.cLevelDescription, cook->cSkill - 1);
  }
  s.noCrewTitle = "NO COOK";
  s.noCrewHint = "A cook makes food to sell";
  s.clicker = medkit ? "images/cBox2.png" : "images/cBox.png";
  s.tapType = "cookTouch";
  s.tapWidthFactor = 1.8f;
  buildWorkStation(s);
}

// The skid, cargo and bubbles of a tap come with the kitchen's mechanics; a tap counts and
// does nothing more until then.
void cookTap() {}

void kitchenPopup() {}

void kitchenRestart() {}

}  // namespace game
