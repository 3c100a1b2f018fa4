// Weapons station: taps fire at a junkie van to rob it, or at the attacking mob car.
#include "game/stations/weapons.hpp"

#include "game/shell/runtime.hpp"
#include "game/shell/save_record.hpp"
#include "game/shell/tables.hpp"
#include "game/stations/station_frame.hpp"

namespace game {

void weaponsScreen() {
  StationSlots s;
  s.panelColor = rgb(250, 50, 50);
  s.description = "Defend yourself or rob junkies for weapons!";
  s.title = "WEAPONS";
  s.windowDescription = tableEntry(tables.wWindowDescription, savedData.upgradeLevels[2]);
  s.win2Label = "TARGET:";
  s.win2Value = rt.underAttack ? "Mob Car" : "Junkie Van";
  s.picture = "images/attack.jpg";
  s.caption = "Tactical Station";
  s.captionColor = rgb(150, 0, 0);
  s.stripColor = rgb(170, 0, 0);
  if (const auto& officer = savedData.crewTactical) {
    s.crew = officer.get();
    s.crewPrefix = "Tactical: ";
    s.crewLevel = tableEntry(tables.aLevelDescription, officer->aSkill - 1);
  }
  s.noCrewTitle = "NO WEAPONS OFFICER";
  s.noCrewHint = "A weapons officer robs junkies";
  s.clicker = rt.underAttack ? "images/enemy.png" : "images/t1.png";
  s.clickerShown = true;
  s.tapType = "attackTouch";
  buildWorkStation(s);
  targetHealthBar =
      meterBox("Target Health", rgb(255, 0, 0), rt.targetHealth / rt.targetHealthOrigin * 220);
}

// The bullets, hits and loot of a tap come with the weapons mechanics; a tap counts and does
// nothing more until then.
void attackTap(const eng::TouchEvent&) {}

void weaponsPopup() {}

void weaponsRestart() {}

}  // namespace game
