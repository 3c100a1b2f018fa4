// The station screens' common frame: opening, panels, the clicker, the result popup, closing.
#pragma once

#include <string>
#include <vector>

#include "engine/display.hpp"
#include "game/core/goods.hpp"
#include "game/core/palette.hpp"
#include "game/core/records.hpp"

namespace game {

// The screens the RV's spots open. The work stations (all but the travel screen) have a clicker
// and stay the last station named after their screen closes.
enum class Station { Travel, Kitchen, Weapons, Engine };
// What a screen, a popup or a restart lays out or does.
using StationAction = void (*)();
using StationTap = void (*)(const eng::TouchEvent&);

// What scripts and the scene see of a station: its spot's myType ("travel", "cook", "weapon",
// "move"), and the name and myType of its tap area ("" for the travel screen).
const char* stationName(Station station);
const char* stationTapName(Station station);

// An RV spot's handler: on touch end opens the station's screen and lays build's content into it.
eng::TouchListener stationSpot(Station station, StationAction build);
// Opens the station's screen as a tap on its spot does.
void openStationScreen(Station station, StationAction build);
// The screen's back button: on touch end closes whatever station screen is open.
bool activityBackBtnFunction(const eng::TouchEvent& event);

// The weapons station's target, put back to a fresh one when a station screen closes.
double targetHealth();
void freshTarget(double health);  // a target not yet hit
void damageTarget(double by);
bool targetDestroyed();
void targetDestroyedNow();
// From a station screen's close to the next tap on a clicker; what scripts print of the frame.
bool stationCleaningUp();

// Whether that screen is open now; none is after a close.
bool weaponsScreenOpen();
bool engineScreenOpen();
// Whether the result popup shows over the open work station.
bool stationPopupOpen();

// The result popup over the open work station: a white panel (in topGroup) over the station's
// picture that swallows touches, then content. Callers call it only while no popup is open.
// Each station's content plays its own sound.
void openStationPopup(StationAction content);

// The parts a station's popup content lays out, top to bottom, into topGroup.
void popupHeading(const std::string& title, const std::string& detail);
// n half-size icons "images/i-<index>.png" in a row, `spacing` apart, centred on the popup.
void popupIcons(Good good, int n, float spacing);
void popupCargoFull();  // the red "Cargo Full!" under the icons
// The green button "newTarget"; on touch end it plays the select sound, removes the popup with
// topGroup, makes topGroup again empty, and then runs restart, which may put a new clicker into
// the new topGroup.
void popupButton(const std::string& caption, StationAction restart);

// Closes the open station screen without a sound and resets the station state; the teardown
// and an accepted course use it.
void discardStationScreen();

// The open work station's clicker, whose touchbox is its tap area. After a close it is a removed
// handle, on which every operation is harmless; null before the first work station opens.
const eng::Obj& stationClicker();
// The second window's label and value of the open work station.
void showStationLabel(const std::string& text);
void showStationValue(const std::string& text);
// A weapons target's health when it appears.
inline constexpr double targetHealthOrigin = 100;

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
  Station station = Station::Kitchen;
  StationTap tap = nullptr;  // runs on each touch began on the tap area
  float tapWidthFactor = 1;

  // A staffed station's crew strip: the member, the role prefix, and the line of the level
  // table for the member's skill. Leaves the strip empty when member is null.
  void staffedBy(const CrewRecord* member, const char* prefix,
                 const std::vector<std::string>& levels, int CrewRecord::*skill);
};

// Builds the work-station layout into the open frame and recolours its panel.
void buildWorkStation(const StationSlots& slots);

// Makes the clicker and its tap area, centred 10 below the picture's centre. A shown clicker
// goes into activityGroup; a hidden one (fully transparent) into topGroup. The tap area, in
// activityGroup and named by the station's tap name, is the image's height and widthFactor times
// its width; tap runs on each touch began there.
void placeClicker(const std::string& file, bool shown, Station station, StationTap tap,
                  float widthFactor = 1);

// A light box near the top right of the divider with a label over a bar 20 high, 220 wide when
// full; the bar, named "meterBar", grows from its left edge. Returns the bar at the given width.
eng::Obj meterBox(const std::string& label, eng::Color barColor, float barWidth);

// The name of the work station open, or of the last one open: "cook", "weapon", "move", or ""
// before any.
std::string actionSwitch();

}  // namespace game
