// The engine handle, the display layers, the state several mechanics ask about, and the start
// of each game's fresh parts.
#pragma once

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
// This game's layers, made anew by resetValues.
Layers& layers();

// Removes a layer with its content and makes it again, empty and in front of every layer.
void recreateLayer(eng::Obj& layer, const char* name);
// Brings layers to the front in the order given, then the day-countdown layer.
void bringToFront(std::initializer_list<eng::Obj*> front);

// The sound setting: on at the start of every game, switched in Settings.
bool soundOn();
void muteSound();
void unmuteSound();

// The world stops while a screen or popup covers the road.
bool worldPaused();
void pauseWorld();
void resumeWorld();

bool newsShowing();  // the Settings news panel, whose portrait bobs
void newsShown();
void newsHidden();

// The RV on the road between two cities.
bool driving();
void startDriving();
void stopDriving();
// Days of driving to the destination, as the trip last measured them.
double tripDaysLeft();
void setTripDaysLeft(double days);

// On-screen objects the screens keep in lists; emptied by resetValues.
struct ObjectLists {
  std::vector<eng::Obj> clouds, scenery, bulletsInFlight, debrisArray, debrisArray2,
      goodCargoTextArray;
};
ObjectLists& lists();

// Makes every layer anew (empty) in the creation order and starts this game's parts afresh.
void resetValues();

}  // namespace game
