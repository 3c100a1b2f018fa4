// The station screens' common frame: opening, panels, the clicker dispatch, closing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "game/core/goods.hpp"
#include "game/core/palette.hpp"
#include "game/core/records.hpp"

namespace game {

// What a screen opened from an RV spot lends the frame. A work station (the kitchen, weapons and
// motor stations, not the travel screen) is named by its spot's type in actionSwitch while open.
struct StationScreen {
  std::function<void()> build{};  // lays its content into the open frame
  bool work = true;
  std::string tapType{};  // its tap area's myType; the tap runs on each touch began there
  std::function<void(const eng::TouchEvent&)> tap{};
  // The result popup's content over the picture, and what its button starts again; empty for
  // a station without a result popup.
  std::function<void()> popup{}, restart{};
};
// Makes the spots of that myType ("travel", "cook", "weapon", "move") open this screen.
void registerStationScreen(const std::string& spotType, StationScreen screen);

// The four RV spots' handler: on touch end opens the screen registered for the spot's myType.
bool activityTouch(const eng::TouchEvent& event);
// Opens the screen registered for a spot's myType, as a tap on that spot does.
void openStationScreen(const std::string& spotType);
// The screen's back button: on touch end closes whatever station screen is open.
bool activityBackBtnFunction(const eng::TouchEvent& event);
// Every tap area's handler: a began is one tap, dispatched by the tap area's myType.
bool clickerTouch(const eng::TouchEvent& event);

// The result popup over the open work station: a white panel (aPopupFg, in topGroup) over the
// station's picture that swallows touches, then the popup content of the station named by
// actionSwitch; nothing for a station without one. Callers call it only while aPopupFg is
// null. Each station's content plays its own sound.
void activityPopup();

// The parts a station's popup content lays out, top to bottom, into topGroup.
void popupHeading(const std::string& title, const std::string& detail);
// n half-size icons "images/i-<index>.png" in a row, `spacing` apart, centred on the popup.
void popupIcons(Good good, int n, float spacing);
void popupCargoFull();  // the red "Cargo Full!" under the icons
// The green button; on touch end (newTarget) it plays the select sound, removes the popup with
// topGroup, makes topGroup again empty with aPopupFg null, and then runs the station's restart,
// which may put a new clicker into the new topGroup.
void popupButton(const std::string& caption);
bool newTarget(const eng::TouchEvent& event);

// Closes the open station screen without a sound and resets the station state; the teardown
// and an accepted course use it.
void discardStationScreen();

// The open work station's objects, which the stations and the world tick update. After a close
// they are removed handles, on which every operation is harmless; they are null only before the
// first work station opens, and win2Description2 while the weapons screen (no caption) is open.
extern eng::Obj clickerImage;  // its touchbox is the tap area
extern eng::Obj win2Text, win2Description, win2Description2;
// A weapons target's health when it appears.
inline constexpr double targetHealthOrigin = 100;
// Null except while their screen is open: other mechanics test them to learn that.
extern eng::Obj targetHealthBar;  // the weapons screen's
extern eng::Obj speedBoostBar;    // the engine screen's
// The result popup's panel while one is open; the guard against a second popup.
extern eng::Obj aPopupFg;

// Where the work-station screens put things, in content coordinates.
namespace stationLayout {
inline constexpr float dividerX = 396;
inline constexpr float pictureX = 672, pictureY = 318;  // the picture's centre
inline constexpr float pictureW = 520, pictureH = 300;
inline constexpr float pictureRight = pictureX + pictureW / 2;
inline constexpr float stripY = pictureY + pictureH / 2 - 8;  // the crew strip's centre line
}  // namespace stationLayout

// A work station's screen content, from its station's slot table.
struct StationSlots {
  eng::Color panelColor;
  std::string description;
  std::string title, windowDescription;
  std::string win2Label;
  float win2LabelSize = 40;
  std::string win2Value;
  const char* win2ValueFont = nullptr;  // mainFont when null
  float win2ValueSize = 20;
  std::string win2Caption;  // "" for none
  std::string picture, caption;
  eng::Color captionColor;
  eng::Color stripColor;
  const CrewRecord* crew = nullptr;  // the member in the station's slot
  std::string crewPrefix, crewLevel;
  std::string noCrewTitle, noCrewHint;
  std::string clicker;
  bool clickerShown = false;
  std::string tapType;
  float tapWidthFactor = 1;

  // A staffed station's crew strip: the member, the role prefix, and the line of the level
  // table for the member's skill. Leaves the strip empty when member is null.
  void staffedBy(const CrewRecord* member, const char* prefix,
                 const std::vector<std::string>& levels, int CrewRecord::*skill);
};

// Builds the work-station layout into the open frame and recolours its panel.
void buildWorkStation(const StationSlots& slots);

// Makes clickerImage and its tap area, centred 10 below the picture's centre. A shown clicker
// goes into activityGroup; a hidden one (fully transparent) into topGroup. The tap area, in
// activityGroup and named by its type, is the image's height and widthFactor times its width.
void placeClicker(const std::string& file, bool shown, const std::string& tapType,
                  float widthFactor = 1);

// A light box near the top right of the divider with a label over a bar 20 high, 220 wide when
// full; the bar grows from its left edge. Returns the bar at the given width.
eng::Obj meterBox(const std::string& label, eng::Color barColor, float barWidth);

// The work station open, or the last one open: "cook", "weapon", "move", or "" before any.
const std::string& actionSwitch();

}  // namespace game
