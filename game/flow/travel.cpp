// Travel: picking a destination, the trip's progress and days, the day limit and the arrival.
#include "game/flow/travel.hpp"
#include "game/core/palette.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/lifecycle.hpp"
#include "game/flow/tutorial.hpp"
#include "game/stations/attack.hpp"
#include "game/stations/motor.hpp"
#include "game/stations/station_frame.hpp"
#include "game/trade/market_events.hpp"
#include "game/trade/prices.hpp"

namespace game {

namespace {

struct Trip {
  int activeEvent = 0;                     // the news event the trip shows
  std::vector<eng::Obj> dancingCrewArray;  // the crew dancing on the Arrived popup
};
Transient<Trip> transient;

constexpr eng::Color kRed = rgb(255, 0, 0);
// The destinations stand this far apart on the map, each with its name under it.
constexpr float kCitySpacing = 130;

const LocationRecord& location(int row) {
  return tables.locData[row - 1];
}

bool letsGo(int row, const eng::TouchEvent& event) {
  if (event.phase == eng::TouchPhase::Ended) setCourseTo(row);
  return true;
}

void courseChangePopup(eng::Obj& group, eng::Obj&) {
  playSound("audio/menuOpen.mp3");
  const int row = transient->activeEvent;
  stationText(group, "Drive to " + location(row).name + "?", screenHalfW, 250, 40, kWhite);
  auto go = E().newRoundedRect(group, screenHalfW - 50, 390, 320, 80, 14);
  go->fillColor = kButtonGreen;
  go->name = "courseGo";
  go->setTouch([row](const eng::TouchEvent& event) { return letsGo(row, event); });
  outlined(stationText(group, "Let's go!", go->x, go->y, 30, kWhite));
  auto no = E().newRect(group, go->x + 160 + 70, go->y, 80, 80);
  no->fillColor = kRed;
  no->name = "courseNo";
  no->setTouch(notificationBackBtnFunction);
  outlined(stationText(group, "X", no->x, no->y, 40, kWhite));
}

// setCourse: a destination picture's touch; the current location's own picture does nothing.
bool setCourse(const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended || event.target->id == savedData.currentLoc)
    return true;
  transient->activeEvent = event.target->id;
  setNotificationType("courseChange");
  registerPopupContent("courseChange", courseChangePopup);
  notificationPopup();
  return true;
}

bool shortcutTouch(const eng::Obj& bar, const eng::Obj& text, const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended) return true;
  playSound("audio/shortcut.mp3");
  text->setText("Shortcut Activated");
  bar->fillColor = kButtonGreen;
  setShortcutOn(true);
  return true;
}

// The figures of one Arrived popup; its loop stops once they are gone.
struct Dancers {
  eng::Obj player;
  std::vector<eng::Obj> crew;
};

void dance(const std::shared_ptr<const Dancers>& dancers) {
  if (!notificationOpen()) {
    // Settled rather than cleared: a travel screen or store opened just now keeps its pause.
    settlePause();
    return;
  }
  // Another popup opened after this one closed: its own close settles the pause.
  if (dancers->player->removed()) return;
  for (const eng::Obj& figure : dancers->crew) {
    E().tweens.to(figure, {.y = 450}, 150);
    E().tweens.to(figure, {.y = static_cast<float>(E().random.random(420, 440))}, 150, 150);
  }
  E().tweens.to(dancers->player, {.y = 450}, 150);
  E().tweens.to(dancers->player, {.y = static_cast<float>(E().random.random(410, 430))}, 150, 150,
                [dancers] { dance(dancers); });
}

void arrivedPopup(eng::Obj& group, eng::Obj& panel) {
  setPauseWorld(true);
  panel->fillColor = kWhite;
  // Nothing on the welcome asks for an answer, so a tap anywhere on it dismisses it.
  panel->setTouch(notificationBackBtnFunction);
  const LocationRecord& here = location(savedData.travelDest);
  stationText(group, "Welcome to " + here.name + "!", screenHalfW, 190, 50, kRed);
  auto rep = E().newImage(group, "images/" + here.repImg + ".png", 175, 330);
  rep->xScale = rep->yScale = 1.1f;
  auto picture = E().newImage(group, "images/" + here.img + ".png", 360, 320);
  picture->xScale = picture->yScale = 2;
  picture->alpha = 0.5f;

  // The dancers line up right of the town's badge, clear of it.
  auto dancers = std::make_shared<Dancers>();
  dancers->player = E().newImage(group, "images/" + savedData.playerUniform.img + ".png", 0, 450);
  dancers->player->x =
      picture->x + picture->width * picture->xScale / 2 + 10 + dancers->player->width / 2;
  dancers->player->xScale = -1;
  transient->dancingCrewArray.clear();
  for (std::size_t i = 0; i < savedData.crewHolderArray.size(); ++i) {
    const float x = dancers->player->x + 120 * static_cast<float>(i + 1);
    auto figure =
        E().newImage(group, "images/" + savedData.crewHolderArray[i]->img + ".png", x, 450);
    figure->xScale = -1;
    transient->dancingCrewArray.push_back(figure);
    dancers->crew.push_back(figure);
  }
  dance(dancers);
}

}  // namespace

void travelScreen() {
  setPauseWorld(true);
  const eng::Obj& g = layers.travelGroup;
  auto window = E().newRect(g, 520, bandY, 840, 330);
  window->fillColor = {0, 0, 0, 1};
  auto map = E().newImageRect(g, "images/tb.jpg", 840, 330);
  map->x = 520;
  map->y = bandY;
  map->alpha = 0.4f;
  stationText(g, "Select Your Destination", 520, 192, 30, kWhite);

  for (std::size_t i = 0; i < tables.locData.size(); ++i) {
    const LocationRecord& row = tables.locData[i];
    const float x = 200 + kCitySpacing * static_cast<float>(i);
    auto picture = E().newImage(g, "images/" + row.img + ".png", x, 262);
    picture->id = static_cast<int>(i + 1);
    picture->name = "loc" + std::to_string(i + 1);
    picture->setTouch(setCourse);
    auto name = stationText(g, row.name, x, 330, 15, kWhite);
    name->name = "cityName";
    name->setFitWidth(kCitySpacing - 4);
    stationText(g, "ETA:", x, 350, 18, kWhite);
    // Red reads on the brown map only with an outline.
    outlined(stationText(g, std::to_string(etaDays(savedData.rvXPos, row.xPos)) + " Days", x, 370,
                         18, kRed));
  }
  stationText(g, "Current Destination: " + location(savedData.travelDest).name, 520, 418, 30,
              kWhite);

  auto bar = E().newRoundedRect(g, 520, 470, 640, 50, 12);
  bar->fillColor = rgb(40, 90, 220);
  auto text = stationText(g, "Use Shortcut Gem? (\u221e left)", 520, 470, 30, kWhite);
  bar->setTouch(
      [bar, text](const eng::TouchEvent& event) { return shortcutTouch(bar, text, event); });
  bringToFront({&layers.travelGroup});
}

long long etaDays(double rvXPos, double destinationXPos) {
  const double d = destinationXPos - rvXPos;
  // Whole days either way: the estimate never reads as negative.
  const auto days = static_cast<long long>(roundHalfUp(2 * d));
  return d >= 0 ? days : -days;
}

double travelStep() {
  const double b = boostPercent();
  const double m = rt.boostBonus != 0 ? rt.boostBonus : 1;
  return savedData.rvSpeed * m + savedData.rvSpeed * b / 100;
}

void setCourseTo(int row) {
  setTravel(true);
  // The loop starts whatever the sound setting; its channel's volume carries the setting.
  E().audio.setVolume(31, rt.soundOn ? 1 : 0);
  E().audio.play("audio/driving.mp3", {.channel = 31, .loops = -1});
  savedData.travelDest = row;
  savedData.currentLoc = 0;
  showTradeSign(false);
  closeNotificationNoTouch();
  discardStationScreen();
}

bool dayLimitAndCount() {
  if (static_cast<double>(savedData.statDaysPassed) / aDay >= daysOfPlay) {
    endGameFunction();
    endStoryFunction();
    return true;
  }
  ++savedData.statDaysPassed;
  countdownMilestone();
  return false;
}

void travelProgress() {
  const double destination = location(savedData.travelDest).xPos;
  const double factor = 2 - boostPercent() / 100;
  if (savedData.rvXPos < destination) {
    savedData.rvXPos += travelStep();
    setTimeTravelLeft((destination - savedData.rvXPos) * factor);
  } else {
    savedData.rvXPos -= travelStep();
    setTimeTravelLeft((savedData.rvXPos - destination) * factor);
  }
  char days[32];
  std::snprintf(days, sizeof days, "%.1f", rt.timeTravelLeft);
  hud.btmTimeText->setText(std::string(days) + " Days Left");
}

void arrivalTest() {
  if (rt.timeTravelLeft > 0 && !rt.shortcutOn) return;
  setNotificationType("Arrived");
  setTravel(false);
  E().audio.stop(31);
  savedData.currentLoc = savedData.travelDest;
  const LocationRecord& here = location(savedData.travelDest);
  if (rt.shortcutOn) {
    savedData.rvXPos = here.xPos;
    setShortcutOn(false);
  }
  hud.btmTimeText->setText("IN " + here.name);
  showTradeSign(true);
  savedData.rvHealth = 100;
  endAttack();
  E().tweens.to(hud.btmHealthBar, {.width = 200}, 300);
  newValues();
  // A player who has made a trip has a game worth keeping: the storage is asked to keep it.
  E().files.keepDocumentsForGood();
  if (rt.soundOn) {
    E().audio.setVolume(1, 0);
    E().audio.play("audio/arrival.mp3", {.onComplete = [](bool) { bgmReturn(); }});
  }
  registerPopupContent("Arrived", arrivedPopup);
  notificationPopup();
  marketEventArrival();
}

int activeEvent() {
  return transient->activeEvent;
}

}  // namespace game
