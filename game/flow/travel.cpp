// Travel: picking a destination, the trip's progress and days, the day limit and the arrival.
#include "game/flow/travel.hpp"
#include "game/core/palette.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/core/audio_channels.hpp"
#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/parts.hpp"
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
  bool shortcut = false;                   // the next arrival comes at once
  std::vector<eng::Obj> dancingCrewArray;  // the crew dancing on the Arrived popup
};
Trip& trip() {
  return thisGame<Trip>();
}

constexpr eng::Color kRed = rgb(255, 0, 0);
// The destinations stand this far apart on the map, each with its name under it.
constexpr float kCitySpacing = 130;
constexpr const char* kMap = "images/tb.jpg";

const LocationRecord& location(int row) {
  return tables().locData[row - 1];
}

bool letsGo(int row, const eng::TouchEvent& event) {
  if (event.phase == eng::TouchPhase::Ended) setCourseTo(row);
  return true;
}

void courseChangePopup(eng::Obj& group, eng::Obj&) {
  playSound("audio/menuOpen.mp3");
  const int row = trip().activeEvent;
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
  if (event.phase != eng::TouchPhase::Ended || event.target->id == savedGame().currentLoc)
    return true;
  trip().activeEvent = event.target->id;
  openPopup(PopupKind::CourseChange, courseChangePopup);
  return true;
}

bool shortcutTouch(const eng::Obj& bar, const eng::Obj& text, const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended) return true;
  playSound("audio/shortcut.mp3");
  text->setText("Shortcut Activated");
  bar->fillColor = kButtonGreen;
  trip().shortcut = true;
  return true;
}

// The figures of one Arrived popup; its loop stops once they are gone.
struct Dancers {
  eng::Obj player;
  std::vector<eng::Obj> crew;
};

// One round drops each figure to 450 and then lifts it to a random height; the lift is delayed by
// 150, the length of the drop. The end of the player's lift starts the next round, so one chain
// drives the whole group. The callback holds the shared pointer, which keeps the figures' handles
// alive between rounds.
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
  pauseWorld();
  panel->fillColor = kWhite;
  // Nothing on the welcome asks for an answer, so a tap anywhere on it dismisses it.
  panel->setTouch(notificationBackBtnFunction);
  const LocationRecord& here = location(savedGame().travelDest);
  stationText(group, "Welcome to " + here.name + "!", screenHalfW, 190, 50, kRed);
  auto rep = E().newImage(group, "images/" + here.repImg + ".png", 175, 330);
  rep->xScale = rep->yScale = 1.1f;
  auto picture = E().newImage(group, "images/" + here.img + ".png", 360, 320);
  picture->xScale = picture->yScale = 2;
  picture->alpha = 0.5f;

  // The dancers line up right of the town's badge, clear of it.
  auto dancers = std::make_shared<Dancers>();
  dancers->player = E().newImage(group, "images/" + savedGame().playerUniform.img + ".png", 0, 450);
  dancers->player->x =
      picture->x + picture->width * picture->xScale / 2 + 10 + dancers->player->width / 2;
  dancers->player->xScale = -1;
  trip().dancingCrewArray.clear();
  for (std::size_t i = 0; i < savedGame().crewHolderArray.size(); ++i) {
    const float x = dancers->player->x + 120 * static_cast<float>(i + 1);
    auto figure =
        E().newImage(group, "images/" + savedGame().crewHolderArray[i]->img + ".png", x, 450);
    figure->xScale = -1;
    trip().dancingCrewArray.push_back(figure);
    dancers->crew.push_back(figure);
  }
  dance(dancers);
  // The next destination is picked on the travel screen; a visit in between may have let its
  // pictures go.
  warmTravelScreen();
}

}  // namespace

void warmTravelScreen() {
  E().prepareImage(kMap);
  for (const LocationRecord& row : tables().locData) E().prepareImage("images/" + row.img + ".png");
}

void travelScreen() {
  pauseWorld();
  const eng::Obj& g = layers().travelGroup;
  auto window = E().newRect(g, 520, bandY, 840, 330);
  window->fillColor = {0, 0, 0, 1};
  auto map = E().newImageRect(g, kMap, 840, 330);
  map->x = 520;
  map->y = bandY;
  map->alpha = 0.4f;
  stationText(g, "Select Your Destination", 520, 192, 30, kWhite);

  for (std::size_t i = 0; i < tables().locData.size(); ++i) {
    const LocationRecord& row = tables().locData[i];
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
    outlined(stationText(g, std::to_string(etaDays(savedGame().rvXPos, row.xPos)) + " Days", x, 370,
                         18, kRed));
  }
  stationText(g, "Current Destination: " + location(savedGame().travelDest).name, 520, 418, 30,
              kWhite);

  auto bar = E().newRoundedRect(g, 520, 470, 640, 50, 12);
  bar->fillColor = rgb(40, 90, 220);
  auto text = stationText(g, "Use Shortcut Gem? (\u221e left)", 520, 470, 30, kWhite);
  bar->setTouch(
      [bar, text](const eng::TouchEvent& event) { return shortcutTouch(bar, text, event); });
  bringToFront({&layers().travelGroup});
}

long long etaDays(double rvXPos, double destinationXPos) {
  const double d = destinationXPos - rvXPos;
  // Whole days either way: the estimate never reads as negative.
  const auto days = static_cast<long long>(roundHalfUp(2 * d));
  return d >= 0 ? days : -days;
}

double travelStep() {
  const double b = boostPercent();
  const double m = overchargeBonus() != 0 ? overchargeBonus() : 1;
  return savedGame().rvSpeed * m + savedGame().rvSpeed * b / 100;
}

void setCourseTo(int row) {
  startDriving();
  // The loop starts whatever the sound setting; its channel's volume carries the setting.
  E().audio.setVolume(channelNumber(Channel::Driving), soundOn() ? 1 : 0);
  E().audio.play("audio/driving.mp3", {.channel = channelNumber(Channel::Driving), .loops = -1});
  savedGame().travelDest = row;
  savedGame().currentLoc = 0;
  showTradeSign(false);
  closeNotificationNoTouch();
  discardStationScreen();
}

bool dayLimitAndCount() {
  if (static_cast<double>(savedGame().statDaysPassed) / aDay >= daysOfPlay) {
    endGameFunction();
    endStoryFunction();
    return true;
  }
  ++savedGame().statDaysPassed;
  countdownMilestone();
  return false;
}

void travelProgress() {
  const double destination = location(savedGame().travelDest).xPos;
  const double factor = 2 - boostPercent() / 100;
  if (savedGame().rvXPos < destination) {
    savedGame().rvXPos += travelStep();
    setTripDaysLeft((destination - savedGame().rvXPos) * factor);
  } else {
    savedGame().rvXPos -= travelStep();
    setTripDaysLeft((savedGame().rvXPos - destination) * factor);
  }
  char days[32];
  std::snprintf(days, sizeof days, "%.1f", tripDaysLeft());
  hud().btmTimeText->setText(std::string(days) + " Days Left");
}

void arrivalTest() {
  if (tripDaysLeft() > 0 && !shortcutTaken()) return;
  stopDriving();
  E().audio.stop(channelNumber(Channel::Driving));
  savedGame().currentLoc = savedGame().travelDest;
  const LocationRecord& here = location(savedGame().travelDest);
  if (shortcutTaken()) {
    savedGame().rvXPos = here.xPos;
    trip().shortcut = false;
  }
  hud().btmTimeText->setText("IN " + here.name);
  showTradeSign(true);
  savedGame().rvHealth = 100;
  endAttack();
  E().tweens.to(hud().btmHealthBar, {.width = 200}, 300);
  newValues();
  // A player who has made a trip has a game worth keeping: the storage is asked to keep it.
  E().files.keepDocumentsForGood();
  if (soundOn()) {
    E().audio.setVolume(channelNumber(Channel::Music), 0);
    E().audio.play("audio/arrival.mp3", {.onComplete = [](bool) { bgmReturn(); }});
  }
  openPopup(PopupKind::Arrived, arrivedPopup);
  marketEventArrival();
}

bool shortcutTaken() {
  return trip().shortcut;
}

int activeEvent() {
  return trip().activeEvent;
}

}  // namespace game
