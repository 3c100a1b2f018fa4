// Weapons station: taps fire at a junkie van to rob it, or at the attacking mob car.
#include "game/stations/weapons.hpp"

#include <algorithm>
#include <cmath>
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

struct Guns {
  int lootNum = 0;         // what the destroyed target left
  bool gunSwitch = false;  // the right gun fires next
  double gunStrength = 2;  // damage of one hit
  eng::Obj healthBar;      // the target's, while the weapons screen is open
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

float randomOffset(int lo, int hi) {
  return static_cast<float>(E().random.random(lo, hi));
}

void weaponsRestart() {
  setDestroyedTarget(false);
  setTargetHealth(targetHealthOrigin);
  stationClicker()->alpha = 1;
  guns().healthBar->width = kFullBar;
}

// Stores the loot by the cargo rule; the icons show all of it whatever fitted.
void loot(const std::string& title, const std::string& detail, int index) {
  popupHeading(title, detail);
  popupIcons(index, guns().lootNum, 80);
  stowGoods(index, guns().lootNum);
  if (savedData.tonsUsed >= savedData.cargoSpace) popupCargoFull();
}

void mobCarDestroyed() {
  if (rt.soundOn) E().audio.play("audio/victory.mp3", {.onComplete = [](bool) { bgmReturn(); }});
  endAttack();
  setTravel(true);
  ++savedData.statCarsDestroyed;
  applyFightUnlock();
  loot("Mob Car DESTROYED!", "You looted " + std::to_string(guns().lootNum) + " Speed", 6);
  outlined(stationText(layers.topGroup, "Great Work!", sl::pictureX, sl::pictureY + 76, 30,
                       rgb(70, 180, 70)));
  stationText(layers.topGroup, "Restore Health in a City", sl::pictureX, sl::pictureY + 112, 20,
              rgb(0, 0, 0));
}

void junkieRobbed() {
  const std::string n = std::to_string(guns().lootNum);
  if (savedData.upgradeLevels[2] < 3)
    loot("Junkie Robbed!", "You found " + n + " MACHETE(S)", 4);
  else
    loot("Junkie Robbed!", "You found " + n + " RIFLES", 2);
  popupButton("Find New Target", weaponsRestart);
}

void weaponsPopup() {
  playSound("audio/item.mp3");
  guns().lootNum = static_cast<int>(E().random.random(1, 5));
  if (rt.underAttack)
    mobCarDestroyed();
  else
    junkieRobbed();
}

// The first landing clears the explosion and reports the kill; a close has already cleared
// it, and then nothing is reported.
void pieceLanded(const eng::Obj& piece) {
  auto& pieces = lists.debrisArray;
  if (std::find(pieces.begin(), pieces.end(), piece) == pieces.end()) return;
  for (auto* list : {&lists.debrisArray, &lists.debrisArray2}) {
    for (const eng::Obj& p : *list) p->removeSelf();
    list->clear();
  }
  if (!stationPopupOpen()) openStationPopup(weaponsPopup);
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
         std::optional<float> rotation, int spread, void (*landed)(const eng::Obj&)) {
  auto piece = E().newImage(layers.activityGroup, look.file, target->x, target->y);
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
                400, 0, [piece, landed] {
                  if (landed) landed(piece);
                });
}

// The three drawn channels of a piece pick its kind (fire and smoke outnumber the shards), its
// size and its angle.
void flyPiece(const eng::Obj& target, float kind, float size, float angle) {
  const Blast& look = kind <= 115 ? kFire : kind <= 205 ? kSmoke : kShard;
  fly(lists.debrisArray, target, look, 0.7f + size / 255 * 0.6f, angle / 255 * 360, 150,
      pieceLanded);
}

void explode(const eng::Obj& target) {
  playSound("audio/explosionSmall.mp3");
  for (int i = 0; i < 100; ++i) fly(lists.debrisArray2, target, kSpark, 1, {}, 220, nullptr);
  for (int i = 0; i < 200; ++i) {
    const float r = randomOffset(1, 255), g = randomOffset(1, 255), b = randomOffset(1, 255);
    flyPiece(target, r, g, b);
  }
}

// The hit of a jolt that began on `target`; a close, or a new target, since then voids it.
void attackEffect(const eng::Obj& target) {
  if (!weaponsScreenOpen() || target != stationClicker()) return;
  if (rt.targetHealth - guns().gunStrength > 0) {
    playSound("audio/hit.mp3");
    target->alpha = 1;
    setTargetHealth(rt.targetHealth - guns().gunStrength);
    guns().healthBar->width = static_cast<float>(rt.targetHealth / targetHealthOrigin) * kFullBar;
    return;
  }
  E().tweens.to(target, {.alpha = 0}, 100);
  if (rt.destroyedTarget) return;
  explode(target);
  setDestroyedTarget(true);
}

// Measured from the target's home, not from where it is: the jolts of quick taps overlap, and
// each measured from the last would walk the target out of the picture.
void joltTarget() {
  const eng::Obj target = stationClicker();
  E().tweens.to(target, {.x = kHomeX + randomOffset(1, 10), .y = kHomeY + randomOffset(1, 10)}, 50);
  E().tweens.to(target, {.x = kHomeX - randomOffset(1, 10), .y = kHomeY - randomOffset(1, 10)}, 50,
                50);
  E().tweens.to(target, {.x = kHomeX, .y = kHomeY}, 50, 100, [target] { attackEffect(target); });
}

// A bullet's landing: does nothing after a close (cleanUp) or when the bullet is no longer in
// flight; otherwise removes it, the oldest, and jolts the weapons target into a hit.
void bulletLanded(const eng::Obj& bullet) {
  auto& flying = lists.bulletsInFlight;
  const auto landed = std::find(flying.begin(), flying.end(), bullet);
  // The list forgets the bullets of a closed screen, so theirs land on nothing.
  if (rt.cleanUp || landed == flying.end()) return;
  flying.erase(landed);
  bullet->removeSelf();
  if (actionSwitch() == stationName(Station::Weapons)) joltTarget();
}

void attackTap(const eng::TouchEvent& event) {
  playSound("audio/gun.mp3");
  const float gunX = guns().gunSwitch ? kLeftGunX : kRightGunX;
  auto bullet = E().newImage(layers.activityGroup, "images/shot.png", gunX, kGunY);
  guns().gunSwitch = !guns().gunSwitch;
  // Held by its head, so the shot leaves the muzzle and lands on the touch with its trail behind.
  bullet->anchorX = kShotHeadX;
  bullet->rotation = degrees(std::atan2(event.y - kGunY, event.x - gunX));
  lists.bulletsInFlight.push_back(bullet);
  E().tweens.to(bullet, {.x = event.x, .y = event.y}, 400, 0, [bullet] { bulletLanded(bullet); });
}

}  // namespace

void applyWeaponsLevel() {
  constexpr double byLevel[] = {2, 4, 8, 8};
  guns().gunStrength = byLevel[std::clamp(savedData.upgradeLevels[2], 0, 3)];
}

void weaponsScreen() {
  applyWeaponsLevel();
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
  s.staffedBy(savedData.crewTactical.get(), "Tactical: ", tables.aLevelDescription,
              &CrewRecord::aSkill);
  s.noCrewTitle = "NO WEAPONS OFFICER";
  s.noCrewHint = "A weapons officer robs junkies";
  s.clicker = rt.underAttack ? "images/enemy.png" : "images/t1.png";
  s.clickerShown = true;
  s.station = Station::Weapons;
  s.tap = attackTap;
  buildWorkStation(s);
  guns().healthBar = meterBox("Target Health", rgb(255, 0, 0),
                              static_cast<float>(rt.targetHealth / targetHealthOrigin) * kFullBar);
}

void underFire() {
  if (!enemyFire() || !weaponsScreenOpen()) return;
  // The mob car leaves; a junkie van takes its place.
  const eng::Obj clicker = stationClicker();
  if (auto area = clicker->touchbox.lock()) area->removeSelf();
  clicker->removeSelf();
  placeClicker("images/t1.png", true, Station::Weapons, attackTap);
  showStationValue("Junkie Van");
}

double gunStrength() {
  return guns().gunStrength;
}

}  // namespace game
