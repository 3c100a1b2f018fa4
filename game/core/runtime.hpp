// The transient state several mechanics share, the display layers, and the reset of every
// mechanic's own transient state.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace game {

// The engine the game runs in; set once by start-up.
eng::Engine& E();
void bindEngine(eng::Engine* engine);

// A game lasts this many days of driving, each of aDay frames.
inline constexpr int daysOfPlay = 60;
inline constexpr int aDay = 1800;

inline constexpr float screenW = 960, screenH = 640;
inline constexpr float screenHalfW = screenW / 2, screenHalfH = screenH / 2;
inline constexpr float floorY = screenHalfH + 200;
inline constexpr float bandY = screenHalfH + 13;  // the band between the HUD bars
float screenOriginX();
float screenOriginY();
float sMove();  // a tenth of (viewable content height - screenOriginY)

// In creation order. The play scene stacks its own, front to back: counter, cover, tutorial,
// card, store, ui, f, b, bGroup3, bGroup2, land; a screen or popup brings its layer in front
// when it opens.
struct Layers {
  eng::Obj fGroup;                // the player, in front of the RV
  eng::Obj bGroup;                // the RV interior: spots, signs, crew, bubbles; walks scroll it
  eng::Obj landGroup;             // sky, land and road, behind everything of the play scene
  eng::Obj bGroup2;               // clouds, the far scenery that scrolls slower than the RV
  eng::Obj bGroup3;               // cities and mountains, scrolled with the RV
  eng::Obj uiGroup;               // the HUD's top and bottom bars
  eng::Obj cardGroup;             // the store's cards, in front of its window
  eng::Obj storeGroup;            // the store's window
  eng::Obj buysellGroup;          // the dealer's buy and sell screen
  eng::Obj characterScreenGroup;  // the character screen
  eng::Obj uniformGroup;          // the outfit window over the character screen
  eng::Obj travelGroup;           // the travel screen: map and destinations
  eng::Obj activityGroup;         // a station's work screen: its clicker, shots and pieces
  eng::Obj notificationGroup;     // the popup
  eng::Obj titleGroup;            // the title screen
  eng::Obj tutorialGroup;         // the tutorial's texts
  eng::Obj coverGroup;            // black covers round the content area
  eng::Obj counterGroup;          // the day-countdown banner, kept in front of every layer
  eng::Obj crewItemGroup;         // the strip of what a crew member found, by the cargo icon
  eng::Obj topGroup;              // a station's result popup over its picture
};
extern Layers layers;

// Removes a layer with its content and makes it again, empty and in front of every layer.
void recreateLayer(eng::Obj& layer, const char* name);
// Brings layers to the front in the order given, then the day-countdown layer.
void bringToFront(std::initializer_list<eng::Obj*> front);

struct Runtime {
  bool soundOn = true;
  bool pauseWorld = false;
  bool newsCharacterToggle = false;
  bool tutorialOn = true;
  bool rightMove = false, leftMove = false;
  bool travel = false;
  bool shortcutOn = false;
  double timeTravelLeft = 0;
  double boostBonus = 0;
  double boostDegrade = 0.05;
  bool underAttack = false, battleMusicOn = false;
  double targetHealth = 100;
  bool destroyedTarget = false;
  bool cleanUp = false;
  eng::Obj countDownTextNum, countDownText;  // the day-countdown banner, null while none shows
};
extern const Runtime& rt;  // read anywhere; changed through the setters below

// The shared values change only through these, each named for what it sets.
void setSoundOn(bool value);
void setPauseWorld(bool value);
void setNewsCharacterToggle(bool value);
void setTutorialOn(bool value);
void setRightMove(bool value);
void setLeftMove(bool value);
void setTravel(bool value);
void setShortcutOn(bool value);
void setTimeTravelLeft(double value);
void setBoostBonus(double value);
void setBoostDegrade(double value);
void setUnderAttack(bool value);
void setBattleMusicOn(bool value);
void setTargetHealth(double value);
void setDestroyedTarget(bool value);
void setCleanUp(bool value);
void setCountDownTextNum(const eng::Obj& value);
void setCountDownText(const eng::Obj& value);

// On-screen objects the screens keep in lists; emptied by resetValues.
struct ObjectLists {
  std::vector<eng::Obj> clouds, scenery, bulletsInFlight, debrisArray, debrisArray2,
      goodCargoTextArray;
};
extern ObjectLists lists;

// Makes every layer anew (empty) in the creation order and sets the transient defaults, those
// above and every mechanic's own.
void resetValues();

// Runs reset on every resetValues from now on: how a mechanic's own state is put back.
void onResetValues(std::function<void()> reset);

// Transient state that one mechanic alone writes, kept in that mechanic's file and back at its
// defaults after every resetValues.
template <typename State>
class Transient {
 public:
  Transient() {
    onResetValues([this] { state_ = State{}; });
  }
  State* operator->() { return &state_; }
  State& operator*() { return state_; }

 private:
  State state_{};
};

}  // namespace game
