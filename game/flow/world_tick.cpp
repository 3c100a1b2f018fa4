// The world tick: every step of a frame of play, in its fixed order and behind its gates.
#include "game/flow/world_tick.hpp"

#include "game/core/audio_channels.hpp"
#include "game/core/hud.hpp"
#include "game/core/parts.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/crew/character.hpp"
#include "game/crew/crew_board.hpp"
#include "game/flow/save_notice.hpp"
#include "game/flow/settings.hpp"
#include "game/flow/travel.hpp"
#include "game/flow/tutorial.hpp"
#include "game/stations/attack.hpp"
#include "game/stations/motor.hpp"
#include "game/stations/station_frame.hpp"
#include "game/stations/weapons.hpp"
#include "game/trade/debt.hpp"
#include "game/trade/market_events.hpp"
#include "game/trade/store.hpp"

namespace game {

namespace {

struct WorldTick {
  bool bobCycle = false;                     // the player's bob is under way
  bool holdRight = false, holdLeft = false;  // a walk key or button held
  long long walkSteps = 0;                   // frames the player walked in this game
  eng::ListenerId worldTick = 0;             // the registered per-frame function, 0 while none
};
WorldTick& tick() {
  return thisGame<WorldTick>();
}

constexpr float kMoveSpeed = 10;  // units a frame the player walks

void crewPositionSync() {
  const std::size_t n = std::min(savedGame().crewArray.size(), savedGame().crewHolderArray.size());
  for (std::size_t i = 0; i < n; ++i)
    savedGame().crewHolderArray[i]->xPos = savedGame().crewArray[i]->x;
}

// The RV and the near scenery scroll together under the player; the far scenery by f.
void scroll(float by, float farFactor) {
  layers().bGroup->x += by;
  layers().bGroup3->x += by;
  layers().bGroup2->x += by * farFactor;
}

// The footsteps and the bob of every frame in which the player walks.
void playerBob() {
  if (soundOn())
    E().audio.play("audio/move.mp3", {.channel = channelNumber(Channel::Footsteps), .loops = 1});
  if (tick().bobCycle) return;
  tick().bobCycle = true;
  eng::Obj& p = hud().player;
  p->rotation = p->xScale > 0 ? -10.0f : 10.0f;
  p->y -= 10;
  E().tweens.to(p, {.y = p->y + 10, .rotation = 0}, 60, 60, [] { tick().bobCycle = false; });
}

void walking(float farFactor) {
  if (!walkingRight() && !walkingLeft()) return;
  ++tick().walkSteps;
  eng::Node& player = *hud().player;
  const float offset = layers().bGroup->x;
  if (walkingRight()) {
    playerBob();
    player.xScale = 1;
    if (player.x <= screenW - 300 && offset > -930)
      player.x += kMoveSpeed;
    else if (offset > -930)
      scroll(-kMoveSpeed, farFactor);
  } else {
    playerBob();
    player.xScale = -1;
    if (player.x >= 300 && offset < 640)
      player.x -= kMoveSpeed;
    else if (offset < 640)
      scroll(kMoveSpeed, farFactor);
  }
}

// A list of scenery slots: an empty slot is filled (or left for this frame), a picture past
// the right edge leaves and the list closes up, the rest drift right.
template <typename Make>
void driftSlots(std::vector<eng::Obj>& slots, std::size_t count, float step, Make make) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i >= slots.size()) {
      if (eng::Obj made = make()) slots.push_back(made);
    } else if (slots[i]->x > screenW * 2.5f) {
      slots[i]->removeSelf();
      slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      slots[i]->x += step;
    }
  }
}

void clouds() {
  driftSlots(lists().clouds, 30, driving() ? 1.0f : 0.5f, [] {
    // One draw a statement, height first: the order the replays were recorded in.
    const auto y = E().random.random(1, 200);
    const auto x = E().random.random(-2000, -1000);
    return E().newImage(layers().bGroup2, "images/cloud.png", static_cast<float>(x),
                        static_cast<float>(y));
  });
}

void citiesAndMountains() {
  driftSlots(lists().scenery, 6, 3, []() -> eng::Obj {
    const auto roll = E().random.random(1, 3);
    if (roll == 3) return nullptr;
    auto picture =
        E().newImage(layers().bGroup3, roll == 1 ? "images/city.png" : "images/mountain.png",
                     static_cast<float>(E().random.random(-2500, -1500)), 370);
    picture->anchorY = 1;
    return picture;
  });
}

void worldStep() {
  crewPositionSync();
  save(E().files);
  checkSaveWrites(true);
  newsPortraitBob();
  if (underAttack()) underFire();
  if (underAttack() && !tutorialShowing()) walking(0.25f);  // a defeat just now ends the attack
  if (worldPaused()) return;
  debtInterest();
  if (!underAttack() && !tutorialShowing()) walking(0.5f);
  crewFinds();
  if (!tutorialShowing()) crewIdleMoves();
  boostDecay();
  clouds();
  if (!driving()) return;
  citiesAndMountains();
  if (dayLimitAndCount()) return;
  ++savedGame().statLastAttack;
  travelProgress();
  marketEventStep();
  attackTrigger(fightBack);
  arrivalTest();
}

}  // namespace

void fightBack() {
  dismissNotifications();
  closeStore();
  closeCharacterScreen();
  if (weaponsScreenOpen()) return;  // already at the guns
  discardStationScreen();
  openStationScreen(Station::Weapons, weaponsScreen);
}

void updateFrame() {
  worldStep();
  fightStep();  // after every draw of the world's, as the tweens it follows end after them
  showUnlocks();
}

void registerWorldTick() {
  unregisterWorldTick();
  tick().worldTick = E().enterFrame.add(updateFrame);
}

void unregisterWorldTick() {
  if (tick().worldTick) E().enterFrame.remove(tick().worldTick);
  tick().worldTick = 0;
}

bool worldTickRunning() {
  return tick().worldTick != 0;
}

bool walkingRight() {
  return tick().holdRight;
}
bool walkingLeft() {
  return tick().holdLeft;
}
void holdRight(bool held) {
  tick().holdRight = held;
}
void holdLeft(bool held) {
  tick().holdLeft = held;
}

long long walkSteps() {
  return tick().walkSteps;
}

}  // namespace game
