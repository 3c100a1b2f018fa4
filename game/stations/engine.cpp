// Engine station: taps charge the boost meter that makes the RV drive faster.
#include "game/stations/engine.hpp"

#include <algorithm>

#include "game/shell/runtime.hpp"
#include "game/shell/save_record.hpp"
#include "game/shell/startup.hpp"
#include "game/shell/tables.hpp"
#include "game/stations/station_frame.hpp"

namespace game {

double boostPercent() {
  const auto& levels = rt.boostLevelArray;
  const int level = std::clamp(savedData.boostLevel, 1, static_cast<int>(levels.size()));
  return levels[level - 1];
}

void engineScreen() {
  StationSlots s;
  s.panelColor = rgb(240, 200, 0);
  s.description = "Supercharge your engine & boost speed up to 100%!";
  s.title = "ENGINE";
  s.windowDescription = tableEntry(tables.eWindowDescription, savedData.upgradeLevels[1]);
  s.win2Label = "BOOST:";
  s.win2Value = percentText(boostPercent());
  s.win2ValueFont = accentFont;
  s.win2ValueSize = 70;
  s.win2Caption = "FASTER";
  s.picture = "images/eBg.png";
  s.caption = "Engineering Station";
  s.captionColor = rgb(255, 255, 255);
  s.stripColor = rgb(170, 100, 0);
  if (const auto& engineer = savedData.crewEngineer) {
    s.crew = engineer.get();
    s.crewPrefix = "ENGINEER: ";
    s.crewLevel = tableEntry(tables.eLevelDescription, engineer->eSkill - 1);
  }
  s.noCrewTitle = "NO ENGINEER";
  s.noCrewHint = "ENGINEER BOOSTS SPEED";
  s.clicker = "images/cover1.png";
  s.tapType = "moveTouch";
  buildWorkStation(s);
  speedBoostBar = meterBox("To Next Boost", rgb(70, 180, 70), savedData.boost / 100 * 220);
}

// The charge, level-ups and sparks of a tap come with the engine's mechanics; a tap counts and
// does nothing more until then.
void moveEffect() {}

void boostDecay() {}

}  // namespace game
