// Mob-car attacks: the start, the mob car's fire, the defeat, and the end of an attack.
#include "game/stations/attack.hpp"
#include "game/core/palette.hpp"

#include <functional>
#include <string>
#include <utility>

#include "game/core/audio_channels.hpp"
#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/parts.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/stations/station_frame.hpp"

namespace game {

namespace {

struct MobCarFire {
  bool underAttack = false;  // the battle music plays exactly as long
  eng::Obj shot;             // the shot flash while it shows on the weapons screen
};
MobCarFire& fire() {
  return thisGame<MobCarFire>();
}

// Kept through the games of a run: a shake's last tween may end after the title has come back.
struct Shake {
  float rvRestY = 0;
  int running = 0;  // overlapping shakes all come back to the picture's rest, not to mid-shake
};
Shake& shake() {
  return thisRun<Shake>();
}

constexpr long long kAttackInterval = 3400;  // travel frames after an attack ends
constexpr double kLastStretch = 0.15;        // days before the destination without attacks
constexpr double kMobCarHit = 5;             // the health a mob car's hit takes
constexpr eng::Color kRed{1, 0, 0, 1};

bool shotShowing() {
  const eng::Obj& shot = fire().shot;
  return shot && !shot->removed();
}

// Beside the mob car, a way straight to the guns.
void fightButton(const eng::Obj& group, FightBack fightBack) {
  constexpr float x = 785, y = 300;
  auto button = E().newRoundedRect(group, x, y, 250, 72, 14);
  button->fillColor = kButtonGreen;
  button->strokeColor = kWhite;
  button->strokeWidth = 3;
  button->name = "fightBack";
  button->setTouch(onTouchEnd(fightBack));
  outlined(stationText(group, "FIGHT BACK", x, y, 26, kWhite));
}

// The "Defend" and mob car's win popups share one layout on a dark red panel; the Defend popup
// has a way to the guns beside the mob car (none for the win's).
PopupContent attackPopup(std::string heading, float headingSize, std::string caption,
                         std::string message, FightBack fightBack) {
  return [=](eng::Obj& group, eng::Obj& panel) {
    playSound("audio/aar.mp3");
    panel->fillColor = rgb(200, 0, 0);
    stationText(group, heading, screenHalfW, 190, headingSize, kWhite);
    E().newImage(group, "images/enemy.png", screenHalfW, 300);
    stationText(group, caption, screenHalfW, 388, 20, kWhite);
    auto text = stationText(group, message, screenHalfW, 412, 20, kWhite);
    text->setBox(600, 60);
    text->anchorY = 0;
    if (fightBack) fightButton(group, fightBack);
  };
}

void startAttack(FightBack fightBack) {
  stopDriving();
  auto& audio = E().audio;
  audio.stop(channelNumber(Channel::Driving));
  fire().underAttack = true;
  audio.setVolume(channelNumber(Channel::Battle), soundOn() ? 1 : 0);
  audio.play("audio/battleMusic.mp3", {.channel = channelNumber(Channel::Battle), .loops = -1});
  audio.setVolume(channelNumber(Channel::Music), 0);
  hud().btmTimeText->setText("Stopped");
  openPopup(PopupKind::Defend,
            attackPopup("YOU'RE UNDER ATTACK!", 40, "STANDARD MOB CAR",
                        "DEFEND YOURSELF OR RUSH TO HIDE IN A CITY FOR PROTECTION! GOOD LUCK!",
                        fightBack));
}

void shakeRv() {
  const eng::Obj picture = hud().rvInterior;
  if (!picture || picture->removed()) return;
  Shake& s = shake();
  if (s.running++ == 0) s.rvRestY = picture->y;
  // The picture rests 10 below the centre line; it drops to 109 below and jumps to 100 above.
  E().tweens.to(picture, {.y = s.rvRestY + 99}, 100, 200, [] { playSound("audio/shipHit.mp3"); });
  E().tweens.to(picture, {.y = s.rvRestY - 110}, 100, 300);
  E().tweens.to(picture, {.y = s.rvRestY}, 100, 400, [] { --shake().running; });
}

void showShot() {
  const eng::Obj& clicker = stationClicker();
  const eng::Obj shot = E().newCircle(layers().activityGroup, clicker->x, clicker->y, 3);
  shot->fillColor = kRed;
  shot->name = "enemyShot";
  fire().shot = shot;
  E().tweens.to(shot, {.xScale = 70, .yScale = 70}, 100, 0, [shot] {
    shot->removeSelf();
    if (fire().shot == shot) fire().shot = nullptr;
  });
}

void enemyHit() {
  savedGame().rvHealth -= kMobCarHit;
  if (weaponsScreenOpen()) showShot();
  E().tweens.to(hud().btmHealthBar, {.width = static_cast<float>(savedGame().rvHealth / 100 * 200)},
                300);
  shakeRv();
}

void defeat() {
  endAttack();
  savedGame().money = 0;
  refreshMoneyText();
  savedGame().tonsUsed = 0;
  refreshCargoText();
  savedGame().goodsHave.fill(0);
  for (auto figure = savedGame().crewArray.rbegin(); figure != savedGame().crewArray.rend();
       ++figure)
    (*figure)->removeSelf();
  savedGame().crewArray.clear();
  savedGame().crewHolderArray.clear();
  savedGame().crewCook = savedGame().crewTactical = savedGame().crewEngineer = nullptr;
  openPopup(
      PopupKind::MobCarWon,
      attackPopup("DEFEATED!", 60, "THE Mob BOARD YOUR RV!",
                  "THEY TAKE YOUR MONEY, CARGO, AND YOUR CREW AS SLAVES. BETTER LUCK NEXT TIME.",
                  nullptr));
  if (soundOn()) {
    E().audio.setVolume(channelNumber(Channel::Music), 0);
    E().audio.play("audio/defeat.mp3", {.onComplete = [](bool) { bgmReturn(); }});
  }
}

}  // namespace

bool underAttack() {
  return fire().underAttack;
}
bool battleMusicOn() {
  return fire().underAttack;
}

void endAttack() {
  if (underAttack()) {
    E().audio.stop(channelNumber(Channel::Battle));
    savedGame().statLastAttack = 0;
  }
  fire().underAttack = false;
}

bool enemyFire() {
  if (E().random.random(1, 100) != 1 || shotShowing()) return false;
  if (savedGame().rvHealth - kMobCarHit > 0) {
    enemyHit();
    return false;
  }
  defeat();
  return true;
}

void attackTrigger(FightBack fightBack) {
  if (underAttack() || savedGame().statLastAttack < kAttackInterval ||
      tripDaysLeft() <= kLastStretch || weaponsScreenOpen())
    return;
  if (E().random.random(1, 2200) == 1) startAttack(fightBack);
}

}  // namespace game
