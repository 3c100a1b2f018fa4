// Engine station: taps charge the boost meter that makes the RV drive faster.
#include "game/stations/motor.hpp"

#include <algorithm>
#include <array>

#include "game/core/helpers.hpp"
#include "game/core/palette.hpp"
#include "game/core/parts.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/stations/kitchen.hpp"
#include "game/stations/station_frame.hpp"

namespace game {

namespace {

// Per-game working state kept beside the save: the charge and level themselves live in
// savedGame(), while the bonus and the drain rate are held here.
struct Meter {
  eng::Obj bar;  // the engine screen's, while it is open
  double overchargeBonus = 0;
  // Charge lost per boostDecay() call: at 0.05, a charge of 10 lasts about 200 unpaused frames.
  double degrade = 0.05;
};
Meter& meter() {
  return thisGame<Meter>();
}

constexpr double kOverchargeBonus = 1.2;
// The charge that each boost level starts at.
constexpr std::array<double, 11> kBoostLevels{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

// The meter's bar always follows the charge, also right after a level-up.
void showMeter() {
  // A charge of 50 gives a width of 110 out of 220. The bar is assigned only by engineScreen(), so
  // call this only while that screen is open.
  meter().bar->width = static_cast<float>(savedGame().boost / 100 * 220);
}

void showLevel() {
  showStationValue(percentText(boostPercent()));
}

void bubbles() {
  flyDebris([](const eng::Obj& group, float x, float y) {
    return E().newImage(group, "images/zap.png", x, y);
  });
}

}  // namespace

double overchargeBonus() {
  return meter().overchargeBonus;
}
void overcharge(double bonus) {
  meter().overchargeBonus = bonus;
}
void setBoostDegrade(double value) {
  meter().degrade = value;
}

// The clamp keeps an out-of-range saved level from indexing outside the table; level 4 reads entry
// 3, which is 30.
double boostPercent() {
  const auto& levels = kBoostLevels;
  const int level = std::clamp(savedGame().boostLevel, 1, static_cast<int>(levels.size()));
  return levels[level - 1];
}

// Changes boost and level in place, and the result tells the caller what to show and play.
Charge chargeBoost(double& boost, int& level, double strength) {
  if (level < kTopBoostLevel) {
    // Reaching exactly 100 already levels up: 95 with strength 5 goes to the next level at charge
    // 10, and any surplus is dropped.
    if (boost + strength < 100) {
      boost += strength;
      return Charge::Filled;
    }
    boost = 10;
    ++level;
    return Charge::LevelUp;
  }
  if (boost >= 100) return Charge::Full;
  // At the top level a tap adds a flat 1 whatever the strength, so 99.5 can end at 100.5 before
  // the next tap reports Full.
  boost += 1;
  return Charge::Overcharged;
}

Decay decayBoost(double& boost, int& level, int minimumLevel, double degrade) {
  // The strict comparison keeps the drain from taking the charge to zero or below; a remainder no
  // larger than degrade either drops a level or stays as it is.
  if (boost > degrade) {
    boost -= degrade;
    return Decay::Drained;
  }
  if (level > std::max(1, minimumLevel)) {
    --level;
    // The lower level resumes almost full, so a single tap of strength 1 or more wins the lost
    // level back.
    boost = 99;
    return Decay::Dropped;
  }
  return Decay::Empty;
}

bool overcharged(double boost, int level) {
  return level == kTopBoostLevel && boost > 80;
}

void engineScreen() {
  StationSlots s;
  s.panelColor = rgb(240, 200, 0);
  s.description = "Supercharge your engine & boost speed up to 100%!";
  s.title = "ENGINE";
  s.windowDescription =
      tableEntry(tables().eWindowDescription, savedGame().upgradeLevel(UpgradeTrack::Engine));
  s.win2Label = "BOOST:";
  s.win2Value = percentText(boostPercent());
  s.win2ValueFont = accentFont;
  s.win2ValueSize = 70;
  s.win2Caption = "FASTER";
  s.picture = "images/eBg.png";
  s.caption = "Engineering Station";
  s.captionColor = rgb(255, 255, 255);
  s.stripColor = rgb(170, 100, 0);
  s.staffedBy(savedGame().crewEngineer.get(), "ENGINEER: ", tables().eLevelDescription,
              &CrewRecord::eSkill);
  s.noCrewTitle = "NO ENGINEER";
  s.noCrewHint = "ENGINEER BOOSTS SPEED";
  s.clicker = "images/cover1.png";
  s.station = Station::Engine;
  s.tap = moveEffect;
  buildWorkStation(s);
  // Each opening replaces the stored bar, so later updates reach the bar of the current screen.
  meter().bar = meterBox("To Next Boost", rgb(70, 180, 70), savedGame().boost / 100 * 220);
}

void moveEffect(const eng::TouchEvent&) {
  playSound("audio/switch.mp3");
  bubbles();
  // The saved fields are passed by reference, so showMeter() and showLevel() below already read
  // the new values.
  switch (chargeBoost(savedGame().boost, savedGame().boostLevel, savedGame().boostStrength)) {
    case Charge::Filled:
      playSound("audio/zap.mp3");
      showMeter();
      break;
    case Charge::LevelUp:
      playSound("audio/boost.mp3");
      ++savedGame().statEngineBoosts;
      showMeter();
      showLevel();
      break;
    case Charge::Overcharged:
      playSound("audio/engineCharge.mp3");
      // Tested after the tap's own 1 is added: at the top level, a tap at 80 makes 81 and earns
      // the bonus.
      if (overcharged(savedGame().boost, savedGame().boostLevel)) {
        showStationValue("120%");
        overcharge(kOverchargeBonus);
      }
      break;
    case Charge::Full:
      break;
  }
}

// With the screen closed only the charge moves: the label, the sound and the bonus's end wait
// for the screen, so a bonus earned before closing it lasts.
void boostDecay() {
  // Runs ahead of the screen check so that the charge drains on other screens too.
  const Decay decay = decayBoost(savedGame().boost, savedGame().boostLevel,
                                 savedGame().minimumBoostLevel, meter().degrade);
  if (!engineScreenOpen() || decay == Decay::Empty) return;
  showMeter();
  if (decay == Decay::Dropped) {
    showLevel();
    playSound("audio/boostDown.mp3");
  } else if (!overcharged(savedGame().boost, savedGame().boostLevel)) {
    showLevel();
    meter().overchargeBonus = 0;
  }
}

}  // namespace game
