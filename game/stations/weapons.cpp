// Weapons station: taps fire at a junkie van to rob it, or at the attacking mob car.
#include "game/stations/weapons.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "game/core/goods.hpp"
#include "game/core/helpers.hpp"
#include "game/core/parts.hpp"
#include "game/core/reputation.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/stations/attack.hpp"
#include "game/stations/station_frame.hpp"

namespace game {

namespace {

// What the fight on the open screen has coming, each in the frame that the tween showing it
// ends in: a bullet's landing, a jolt's hit, the loot once the explosion has flown.
enum class Due { BulletLands, Hit, LootShown };
struct Event {
  std::uint64_t frame;
  Due what;
};

struct Guns {
  int lootNum = 0;            // what the destroyed target left
  bool gunSwitch = false;     // the right gun fires next
  double gunStrength = 2;     // damage of one hit
  eng::Obj healthBar;         // the target's, while the weapons screen is open
  std::vector<Event> coming;  // in the order made, which is the order their tweens end in
};
Guns& guns() {
  return thisGame<Guns>();
}

namespace sl = stationLayout;

constexpr float kGunY = 420;
constexpr float kLeftGunX = sl::dividerX + 20, kRightGunX = sl::pictureRight - 16;
constexpr float kHomeX = sl::pictureX, kHomeY = sl::pictureY + 10;  // where placeClicker puts it
constexpr float kFullBar = 220;
constexpr float kShotHeadX = 32.f / 40;  // the head's centre across shot.png
constexpr double kFlightMs = 400;        // a bullet's, and each piece of an explosion's
constexpr double kJoltMs = 50;           // each of a jolt's three moves

float randomOffset(int lo, int hi) {
  return static_cast<float>(E().random.random(lo, hi));
}

// In the frame that a tween of ms started now ends in.
void schedule(Due what, double ms) {
  guns().coming.push_back({E().frameCount() + eng::Tweens::framesToEnd(ms), what});
}

void weaponsRestart() {
  freshTarget(targetHealthOrigin);
  stationClicker()->alpha = 1;
  guns().healthBar->width = kFullBar;
}

// Stores the loot by the cargo rule; the icons show all of it whatever fitted.
void loot(const std::string& title, const std::string& detail, Good good) {
  popupHeading(title, detail);
  popupIcons(good, guns().lootNum, 80);
  stowGoods(good, guns().lootNum);
  if (savedGame().tonsUsed >= savedGame().cargoSpace) popupCargoFull();
}

void mobCarDestroyed() {
  if (soundOn()) E().audio.play("audio/victory.mp3", {.onComplete = [](bool) { bgmReturn(); }});
  endAttack();
  startDriving();
  ++savedGame().statCarsDestroyed;
  applyFightUnlock();
  loot("Mob Car DESTROYED!", "You looted " + std::to_string(guns().lootNum) + " Speed",
       Good::Beretta);
  outlined(stationText(layers().topGroup, "Great Work!", sl::pictureX, sl::pictureY + 76, 30,
                       rgb(70, 180, 70)));
  stationText(layers().topGroup, "Restore Health in a City", sl::pictureX, sl::pictureY + 112, 20,
              rgb(0, 0, 0));
}

void junkieRobbed() {
  const std::string n = std::to_string(guns().lootNum);
  if (savedGame().upgradeLevel(UpgradeTrack::Weapons) < 3)
    loot("Junkie Robbed!", "You found " + n + " MACHETE(S)", Good::Machete);
  else
    loot("Junkie Robbed!", "You found " + n + " RIFLES", Good::Rifle);
  popupButton("Find New Target", weaponsRestart);
}

void weaponsPopup() {
  playSound("audio/item.mp3");
  guns().lootNum = static_cast<int>(E().random.random(1, 5));
  if (underAttack())
    mobCarDestroyed();
  else
    junkieRobbed();
}

void lootShown() {
  for (auto* list : {&lists().debrisArray, &lists().debrisArray2}) {
    for (const eng::Obj& p : *list) p->removeSelf();
    list->clear();
  }
  openStationPopup(weaponsPopup);
}

// How a piece of the explosion changes on its way out.
struct Blast {
  const char* file;
  float scale, endScale;
  float endAlpha;
  float spin;  // degrees turned on the way
};

constexpr Blast kSpark{"images/spark.png", 1, 0.6f, 0.3f, 0};
constexpr Blast kFire{"images/fireball.png", 0.35f, 1.3f, 0, 40};
constexpr Blast kSmoke{"images/smoke.png", 0.4f, 1.7f, 0.2f, 25};
constexpr Blast kShard{"images/shard.png", 0.9f, 1, 0.7f, 300};

float degrees(float radians) {
  return radians * 180 / std::numbers::pi_v<float>;
}

// A piece of the explosion at the target's centre, flying 400 ms by a random offset of at most
// spread each way. size scales the look; a piece without a rotation of its own faces its flight.
void fly(std::vector<eng::Obj>& list, const eng::Obj& target, const Blast& look, float size,
         std::optional<float> rotation, int spread) {
  auto piece = E().newImage(layers().activityGroup, look.file, target->x, target->y);
  const float dx = randomOffset(-spread, spread);
  const float dy = randomOffset(-spread, spread);
  piece->rotation = rotation.value_or(degrees(std::atan2(dy, dx)));
  piece->xScale = piece->yScale = look.scale * size;
  list.push_back(piece);
  E().tweens.to(piece,
                {.x = piece->x + dx,
                 .y = piece->y + dy,
                 .rotation = piece->rotation + look.spin,
                 .alpha = look.endAlpha,
                 .xScale = look.endScale * size,
                 .yScale = look.endScale * size},
                kFlightMs);
}

// The three drawn channels of a piece pick its kind (fire and smoke outnumber the shards), its
// size and its angle.
void flyPiece(const eng::Obj& target, float kind, float size, float angle) {
  const Blast& look = kind <= 115 ? kFire : kind <= 205 ? kSmoke : kShard;
  fly(lists().debrisArray, target, look, 0.7f + size / 255 * 0.6f, angle / 255 * 360, 150);
}

void explode(const eng::Obj& target) {
  playSound("audio/explosionSmall.mp3");
  for (int i = 0; i < 100; ++i) fly(lists().debrisArray2, target, kSpark, 1, {}, 220);
  for (int i = 0; i < 200; ++i) {
    const float r = randomOffset(1, 255), g = randomOffset(1, 255), b = randomOffset(1, 255);
    flyPiece(target, r, g, b);
  }
  schedule(Due::LootShown, kFlightMs);
}

// A destroying hit takes nothing off: the bar never shows zero. Only the first explodes.
void hit() {
  const eng::Obj& target = stationClicker();
  if (targetHealth() - guns().gunStrength > 0) {
    playSound("audio/hit.mp3");
    target->alpha = 1;
    damageTarget(guns().gunStrength);
    guns().healthBar->width = static_cast<float>(targetHealth() / targetHealthOrigin) * kFullBar;
    return;
  }
  E().tweens.to(target, {.alpha = 0}, 100);
  if (targetDestroyed()) return;
  explode(target);
  targetDestroyedNow();
}

// Measured from the target's home, not from where it is: the jolts of quick taps overlap, and
// each measured from the last would walk the target out of the picture.
void joltTarget() {
  const eng::Obj target = stationClicker();
  E().tweens.to(target, {.x = kHomeX + randomOffset(1, 10), .y = kHomeY + randomOffset(1, 10)},
                kJoltMs);
  E().tweens.to(target, {.x = kHomeX - randomOffset(1, 10), .y = kHomeY - randomOffset(1, 10)},
                kJoltMs, kJoltMs);
  E().tweens.to(target, {.x = kHomeX, .y = kHomeY}, kJoltMs, 2 * kJoltMs);
  schedule(Due::Hit, 3 * kJoltMs);
}

// Every bullet flies as long, so the one landing is the oldest.
void bulletLands() {
  auto& flying = lists().bulletsInFlight;
  flying.front()->removeSelf();
  flying.erase(flying.begin());
  joltTarget();
}

void attackTap(const eng::TouchEvent& event) {
  playSound("audio/gun.mp3");
  const float gunX = guns().gunSwitch ? kLeftGunX : kRightGunX;
  auto bullet = E().newImage(layers().activityGroup, "images/shot.png", gunX, kGunY);
  guns().gunSwitch = !guns().gunSwitch;
  // Held by its head, so the shot leaves the muzzle and lands on the touch with its trail behind.
  bullet->anchorX = kShotHeadX;
  bullet->rotation = degrees(std::atan2(event.y - kGunY, event.x - gunX));
  lists().bulletsInFlight.push_back(bullet);
  E().tweens.to(bullet, {.x = event.x, .y = event.y}, kFlightMs);
  schedule(Due::BulletLands, kFlightMs);
}

}  // namespace

void applyWeaponsLevel() {
  constexpr double byLevel[] = {2, 4, 8, 8};
  guns().gunStrength = byLevel[std::clamp(savedGame().upgradeLevel(UpgradeTrack::Weapons), 0, 3)];
}

void weaponsScreen() {
  applyWeaponsLevel();
  guns().coming.clear();
  StationSlots s;
  s.panelColor = rgb(250, 50, 50);
  s.description = "Defend yourself or rob junkies for weapons!";
  s.title = "WEAPONS";
  s.windowDescription =
      tableEntry(tables().wWindowDescription, savedGame().upgradeLevel(UpgradeTrack::Weapons));
  s.win2Label = "TARGET:";
  s.win2Value = underAttack() ? "Mob Car" : "Junkie Van";
  s.picture = "images/attack.jpg";
  s.caption = "Tactical Station";
  s.captionColor = rgb(150, 0, 0);
  s.stripColor = rgb(170, 0, 0);
  s.staffedBy(savedGame().crewTactical.get(), "Tactical: ", tables().aLevelDescription,
              &CrewRecord::aSkill);
  s.noCrewTitle = "NO WEAPONS OFFICER";
  s.noCrewHint = "A weapons officer robs junkies";
  s.clicker = underAttack() ? "images/enemy.png" : "images/t1.png";
  s.clickerShown = true;
  s.station = Station::Weapons;
  s.tap = attackTap;
  buildWorkStation(s);
  guns().healthBar = meterBox("Target Health", rgb(255, 0, 0),
                              static_cast<float>(targetHealth() / targetHealthOrigin) * kFullBar);
}

void underFire() {
  if (!enemyFire() || !weaponsScreenOpen()) return;
  // The mob car leaves, and the jolts under way go with it; a junkie van takes its place.
  std::erase_if(guns().coming, [](const Event& e) { return e.what == Due::Hit; });
  const eng::Obj clicker = stationClicker();
  if (auto area = clicker->touchbox.lock()) area->removeSelf();
  clicker->removeSelf();
  placeClicker("images/t1.png", true, Station::Weapons, attackTap);
  showStationValue("Junkie Van");
}

void fightStep() {
  Guns& g = guns();
  // A closed screen takes its fight with it.
  if (!weaponsScreenOpen()) {
    g.coming.clear();
    return;
  }
  const std::uint64_t now = E().frameCount();
  for (std::size_t i = 0; i < g.coming.size();) {
    if (g.coming[i].frame > now) {
      ++i;
      continue;
    }
    const Due what = g.coming[i].what;
    g.coming.erase(g.coming.begin() + static_cast<std::ptrdiff_t>(i));
    // What these make falls due in later frames, behind them.
    switch (what) {
      case Due::BulletLands:
        bulletLands();
        break;
      case Due::Hit:
        hit();
        break;
      case Due::LootShown:
        lootShown();
        break;
    }
  }
}

double gunStrength() {
  return guns().gunStrength;
}

}  // namespace game
