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
};
Transient<Guns> transient;

namespace sl = stationLayout;

constexpr float kGunY = 420;
constexpr float kLeftGunX = sl::dividerX + 20, kRightGunX = sl::pictureRight - 16;
constexpr float kHomeX = sl::pictureX, kHomeY = sl::pictureY + 10;  // where placeClicker puts it
constexpr float kFullBar = 220;
constexpr float kShotHeadX = 32.f / 40;  // the head's centre across shot.png

float randomOffset(int lo, int hi) {
  return static_cast<float>(E().random.random(lo, hi));
}

// The first landing clears the explosion and reports the kill; a close has already cleared
// it, and then nothing is reported.
void pieceLanded(const eng::Obj& piece) {
  auto& pieces = lists().debrisArray;
  if (std::find(pieces.begin(), pieces.end(), piece) == pieces.end()) return;
  for (auto* list : {&lists().debrisArray, &lists().debrisArray2}) {
    for (const eng::Obj& p : *list) p->removeSelf();
    list->clear();
  }
  if (!aPopupFg) activityPopup();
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
                400, 0, [piece, landed] {
                  if (landed) landed(piece);
                });
}

// The three drawn channels of a piece pick its kind (fire and smoke outnumber the shards), its
// size and its angle.
void flyPiece(const eng::Obj& target, float kind, float size, float angle) {
  const Blast& look = kind <= 115 ? kFire : kind <= 205 ? kSmoke : kShard;
  fly(lists().debrisArray, target, look, 0.7f + size / 255 * 0.6f, angle / 255 * 360, 150,
      pieceLanded);
}

void explode(const eng::Obj& target) {
  playSound("audio/explosionSmall.mp3");
  for (int i = 0; i < 100; ++i) fly(lists().debrisArray2, target, kSpark, 1, {}, 220, nullptr);
  for (int i = 0; i < 200; ++i) {
    const float r = randomOffset(1, 255), g = randomOffset(1, 255), b = randomOffset(1, 255);
    flyPiece(target, r, g, b);
  }
}

// The hit of a jolt that began on `target`; a close, or a new target, since then voids it.
void attackEffect(const eng::Obj& target) {
  if (!targetHealthBar || target != clickerImage) return;
  if (targetHealth() - transient->gunStrength > 0) {
    playSound("audio/hit.mp3");
    target->alpha = 1;
    damageTarget(transient->gunStrength);
    targetHealthBar->width = static_cast<float>(targetHealth() / targetHealthOrigin) * kFullBar;
    return;
  }
  E().tweens.to(target, {.alpha = 0}, 100);
  if (targetDestroyed()) return;
  explode(target);
  targetDestroyedNow();
}

// Stores the loot by the cargo rule; the icons show all of it whatever fitted.
void loot(const std::string& title, const std::string& detail, Good good) {
  popupHeading(title, detail);
  popupIcons(good, transient->lootNum, 80);
  stowGoods(good, transient->lootNum);
  if (savedGame().tonsUsed >= savedGame().cargoSpace) popupCargoFull();
}

void mobCarDestroyed() {
  if (soundOn()) E().audio.play("audio/victory.mp3", {.onComplete = [](bool) { bgmReturn(); }});
  endAttack();
  attackEnds();
  battleMusicEnds();
  startDriving();
  ++savedGame().statCarsDestroyed;
  applyFightUnlock();
  loot("Mob Car DESTROYED!", "You looted " + std::to_string(transient->lootNum) + " Speed",
       Good::Beretta);
  outlined(stationText(layers().topGroup, "Great Work!", sl::pictureX, sl::pictureY + 76, 30,
                       rgb(70, 180, 70)));
  stationText(layers().topGroup, "Restore Health in a City", sl::pictureX, sl::pictureY + 112, 20,
              rgb(0, 0, 0));
}

void junkieRobbed() {
  const std::string n = std::to_string(transient->lootNum);
  if (savedGame().upgradeLevel(UpgradeTrack::Weapons) < 3)
    loot("Junkie Robbed!", "You found " + n + " MACHETE(S)", Good::Machete);
  else
    loot("Junkie Robbed!", "You found " + n + " RIFLES", Good::Rifle);
  popupButton("Find New Target");
}

// A bullet's landing: does nothing after a close (cleanUp) or when the bullet is no longer in
// flight; otherwise removes it, the oldest, and jolts the weapons target into a hit.
void bulletLanded(const eng::Obj& bullet) {
  auto& flying = lists().bulletsInFlight;
  const auto landed = std::find(flying.begin(), flying.end(), bullet);
  // The list forgets the bullets of a closed screen, so theirs land on nothing.
  if (stationCleaningUp() || landed == flying.end()) return;
  flying.erase(landed);
  bullet->removeSelf();
  if (actionSwitch() == "weapon") joltTarget();
}

}  // namespace

void applyWeaponsLevel() {
  constexpr double byLevel[] = {2, 4, 8, 8};
  transient->gunStrength =
      byLevel[std::clamp(savedGame().upgradeLevel(UpgradeTrack::Weapons), 0, 3)];
}

void weaponsScreen() {
  applyWeaponsLevel();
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
  s.tapType = "attackTouch";
  buildWorkStation(s);
  targetHealthBar = meterBox("Target Health", rgb(255, 0, 0),
                             static_cast<float>(targetHealth() / targetHealthOrigin) * kFullBar);
}

void attackTap(const eng::TouchEvent& event) {
  playSound("audio/gun.mp3");
  const float gunX = transient->gunSwitch ? kLeftGunX : kRightGunX;
  auto bullet = E().newImage(layers().activityGroup, "images/shot.png", gunX, kGunY);
  transient->gunSwitch = !transient->gunSwitch;
  // Held by its head, so the shot leaves the muzzle and lands on the touch with its trail behind.
  bullet->anchorX = kShotHeadX;
  bullet->rotation = degrees(std::atan2(event.y - kGunY, event.x - gunX));
  lists().bulletsInFlight.push_back(bullet);
  E().tweens.to(bullet, {.x = event.x, .y = event.y}, 400, 0, [bullet] { bulletLanded(bullet); });
}

// Measured from the target's home, not from where it is: the jolts of quick taps overlap, and
// each measured from the last would walk the target out of the picture.
void joltTarget() {
  const eng::Obj target = clickerImage;
  E().tweens.to(target, {.x = kHomeX + randomOffset(1, 10), .y = kHomeY + randomOffset(1, 10)}, 50);
  E().tweens.to(target, {.x = kHomeX - randomOffset(1, 10), .y = kHomeY - randomOffset(1, 10)}, 50,
                50);
  E().tweens.to(target, {.x = kHomeX, .y = kHomeY}, 50, 100, [target] { attackEffect(target); });
}

void weaponsPopup() {
  playSound("audio/item.mp3");
  transient->lootNum = static_cast<int>(E().random.random(1, 5));
  if (underAttack())
    mobCarDestroyed();
  else
    junkieRobbed();
}

void weaponsRestart() {
  freshTarget(targetHealthOrigin);
  clickerImage->alpha = 1;
  targetHealthBar->width = kFullBar;
}

void targetBecomesJunkieVan() {
  if (auto area = clickerImage->touchbox.lock()) area->removeSelf();
  clickerImage->removeSelf();
  placeClicker("images/t1.png", true, "attackTouch");
  win2Description->setText("Junkie Van");
}

int lootNum() {
  return transient->lootNum;
}

double gunStrength() {
  return transient->gunStrength;
}

}  // namespace game
