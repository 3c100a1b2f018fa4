// Station screens: the frame the travel, kitchen, weapons and motor screens share.
#include "game/stations/station_frame.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "game/core/helpers.hpp"
#include "game/core/palette.hpp"
#include "game/core/parts.hpp"
#include "game/core/runtime.hpp"

namespace game {

namespace {

// Carries the station screens through one cycle, with its state in a single Frame.
// openStationScreen draws the panel, records the station and runs its build function, which for a
// work station goes through buildWorkStation; that needs the panel in place, and it fills the
// clicker, label and value handles that later updates write to. A popup covers the picture from
// topGroup, and its button clears that layer and runs the stored restart. discardStationScreen
// ends the cycle by emptying the layers and renewing the target, while lastWork outlives it.
struct Frame {
  std::optional<Station> open;      // the screen open now
  std::optional<Station> lastWork;  // the work station open, or the last one open
  bool popupOpen = false;
  StationAction restart = nullptr;  // what the popup's button starts again
  eng::Obj panel;                   // recoloured by the work stations
  eng::Obj clicker, label, value;
  double targetHealth = 100;
  bool targetDestroyed = false;
  bool cleaningUp = false;
};
Frame& frame() {
  return thisGame<Frame>();
}

struct Names {
  const char* spot;
  const char* tap;
};
// Indexed by the Station value, so the rows must keep the enum's order: Engine is 3 and reads
// "move" and "moveTouch".
constexpr Names kNames[] = {
    {"travel", ""}, {"cook", "cookTouch"}, {"weapon", "attackTouch"}, {"move", "moveTouch"}};

const Names& names(Station station) {
  return kNames[static_cast<int>(station)];
}

namespace sl = stationLayout;

constexpr float kColumnX = 230;  // the left column's centre
constexpr float kWindowW = 280;
// The y values are centres: the first window spans 250 to 360 and the second 372 to 512, which
// leaves 12 between them.
constexpr float kWindow1Y = 305, kWindow1H = 110;
constexpr float kWindow2Y = 442, kWindow2H = 140;

void window(float y, float height) {
  auto box = E().newRect(layers().activityGroup, kColumnX, y, kWindowW, height);
  box->strokeColor = kBlack;
  box->strokeWidth = 4;
}

// The member's portrait stands at the strip's left end; name and skill read inside the bar.
void crewStrip(const StationSlots& s) {
  const eng::Obj& g = layers().activityGroup;
  constexpr float left = sl::pictureX - sl::pictureW / 2, barH = 72;
  auto bar = E().newRect(g, sl::pictureX, sl::stripY, sl::pictureW, barH);
  bar->fillColor = {0, 0, 0, 0.75f};
  bar->strokeColor = s.stripColor;
  bar->strokeWidth = 16;
  float textX = left + 16;
  if (s.crew) {
    auto portrait = E().newImage(g, "images/" + s.crew->img + ".png");
    // At half scale the drawn portrait is width / 2 wide, so width / 4 is half of what shows. An
    // image 100 wide is centred at 412 + 12 + 25 = 449 and ends at 474, and the text then starts
    // at 478. The same quarter of the height sets the portrait's foot on the bar's lower edge.
    portrait->xScale = portrait->yScale = 0.5f;
    portrait->x = left + 12 + portrait->width / 4;
    portrait->y = sl::stripY + barH / 2 - portrait->height / 4;
    textX += portrait->width / 2;
  }
  constexpr eng::Color white{1, 1, 1, 1};
  stationText(g, s.crew ? s.crewPrefix + s.crew->name : s.noCrewTitle, textX, sl::stripY - 17, 30,
              white, nullptr, eng::Align::Left);
  stationText(g, s.crew ? s.crewLevel : s.noCrewHint, textX, sl::stripY + 18, 20, white, nullptr,
              eng::Align::Left);
}

}  // namespace

void StationSlots::staffedBy(const CrewRecord* member, const char* prefix,
                             const std::vector<std::string>& levels, int CrewRecord::*skill) {
  if (!member) return;
  crew = member;
  crewPrefix = prefix;
  // Skills count from 1 and the table from 0, so skill 1 reads the first line.
  crewLevel = tableEntry(levels, member->*skill - 1);
}

const char* stationName(Station station) {
  return names(station).spot;
}

const char* stationTapName(Station station) {
  return names(station).tap;
}

eng::TouchListener stationSpot(Station station, StationAction build) {
  return [station, build](const eng::TouchEvent& event) {
    if (event.phase == eng::TouchPhase::Ended) openStationScreen(station, build);
    return true;
  };
}

void openStationScreen(Station station, StationAction build) {
  playSound("audio/menuOpen.mp3");
  Frame& f = frame();
  f.panel = screenFrame(layers().activityGroup, "activityBack", activityBackBtnFunction);
  bringToFront({&layers().activityGroup});
  f.open = station;
  // The travel screen is left out so that actionSwitch goes on naming the work station used before
  // it.
  if (station != Station::Travel) f.lastWork = station;
  build();
}

bool activityBackBtnFunction(const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended) return true;
  playSound("audio/menuClose.mp3");
  discardStationScreen();
  return true;
}

bool weaponsScreenOpen() {
  return frame().open == Station::Weapons;
}

bool engineScreenOpen() {
  return frame().open == Station::Engine;
}

bool stationPopupOpen() {
  return frame().popupOpen;
}

double targetHealth() {
  return frame().targetHealth;
}
// Health and flag are renewed together: with the flag still set, the weapons station's hit() would
// return before exploding the new target.
void freshTarget(double health) {
  frame().targetHealth = health;
  frame().targetDestroyed = false;
}
// Neither stops at zero nor marks the target destroyed; hit() tests first and skips the call for
// the destroying hit. From 100 at strength 8, twelve hits leave 4 and the thirteenth explodes the
// target.
void damageTarget(double by) {
  frame().targetHealth -= by;
}
bool targetDestroyed() {
  return frame().targetDestroyed;
}
void targetDestroyedNow() {
  frame().targetDestroyed = true;
}
bool stationCleaningUp() {
  return frame().cleaningUp;
}

void discardStationScreen() {
  for (eng::Obj* layer : {&layers().activityGroup, &layers().travelGroup, &layers().topGroup})
    if (*layer) (*layer)->removeSelf();
  frame().cleaningUp = true;
  frame().open.reset();
  freshTarget(targetHealthOrigin);
  // The bullets and debris were drawn into activityGroup, but their lists must be emptied too: a
  // bullet's landing takes the front entry, so a leftover would be removed in place of the new
  // shot.
  for (auto* pieces : {&lists().bulletsInFlight, &lists().debrisArray, &lists().debrisArray2}) {
    for (const eng::Obj& piece : *pieces) piece->removeSelf();
    pieces->clear();
  }
  resumeWorld();
  recreateLayer(layers().travelGroup, "travelGroup");
  recreateLayer(layers().activityGroup, "activityGroup");
  recreateLayer(layers().topGroup, "topGroup");
  frame().popupOpen = false;
}

namespace {
// The result popup's rows, from the centre of the picture it covers.
namespace popupLayout {
// With the picture's centre at 318 the rows fall at 228, 258, 310 and 364, and the button at 420
// ends at 450, inside the panel's lower edge at 468.
constexpr float titleY = sl::pictureY - 90, detailY = titleY + 30;
constexpr float iconsY = sl::pictureY - 8, cargoFullY = sl::pictureY + 46;
constexpr float buttonY = sl::pictureY + 102;
}  // namespace popupLayout

// A plain function, not a closure: it removes its own button while it runs.
bool newTarget(const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended) return true;
  playSound("audio/select.mp3");
  recreateLayer(layers().topGroup, "topGroup");
  Frame& f = frame();
  f.popupOpen = false;
  f.restart();
  return true;
}
}  // namespace

// The flag raised here is lowered only by newTarget or discardStationScreen, so a popup without a
// button, such as the destroyed mob car's, stays until the screen closes.
void openStationPopup(StationAction content) {
  frame().popupOpen = true;
  auto panel =
      E().newRect(layers().topGroup, sl::pictureX, sl::pictureY, sl::pictureW, sl::pictureH);
  panel->setTouch(blankFunction);
  bringToFront({&layers().topGroup});
  content();
}

void popupHeading(const std::string& title, const std::string& detail) {
  stationText(layers().topGroup, title, sl::pictureX, popupLayout::titleY, 30, kDarkRed);
  stationText(layers().topGroup, detail, sl::pictureX, popupLayout::detailY, 20, kBlack);
}

void popupIcons(Good good, int n, float spacing) {
  // Half of the n - 1 gaps lie left of the centre: 3 icons spaced 80 stand at 592, 672 and 752,
  // and a single icon at 672.
  const float first = sl::pictureX - spacing * static_cast<float>(n - 1) / 2;
  for (int i = 0; i < n; ++i) {
    auto icon =
        E().newImage(layers().topGroup, "images/i-" + std::to_string(goodsIndex(good)) + ".png",
                     first + spacing * static_cast<float>(i), popupLayout::iconsY);
    icon->xScale = icon->yScale = 0.5f;
  }
}

void popupCargoFull() {
  stationText(layers().topGroup, "Cargo Full!", sl::pictureX, popupLayout::cargoFullY, 20,
              rgb(255, 0, 0));
}

void popupButton(const std::string& caption, StationAction restart) {
  auto button =
      E().newRoundedRect(layers().topGroup, sl::pictureX, popupLayout::buttonY, 400, 60, 12);
  button->fillColor = kButtonGreen;
  button->name = "newTarget";
  // Kept in the frame because newTarget is a plain function and can capture nothing; it calls this
  // without a null test, so restart must be a real function.
  frame().restart = restart;
  button->setTouch(newTarget);
  outlined(stationText(layers().topGroup, caption, button->x, button->y, 30, kWhite));
}

void buildWorkStation(const StationSlots& s) {
  const eng::Obj& g = layers().activityGroup;
  Frame& f = frame();
  f.panel->fillColor = s.panelColor;

  auto description =
      stationText(g, s.description, kColumnX - 150, 152, 30, kBlack, accentFont, eng::Align::Left);
  description->setBox(300, 200);
  // Hung from its top edge, the text keeps its first line in place and wraps downward.
  description->anchorY = 0;

  window(kWindow1Y, kWindow1H);
  constexpr float window1Top = kWindow1Y - kWindow1H / 2;
  stationText(g, s.title, kColumnX, window1Top + 26, 40, kBlack);
  auto level = stationText(g, s.windowDescription, kColumnX, window1Top + 50, 20, rgb(190, 0, 0));
  level->setBox(kWindowW - 20, 0);
  level->anchorY = 0;

  window(kWindow2Y, kWindow2H);
  constexpr float window2Top = kWindow2Y - kWindow2H / 2;
  f.label = stationText(g, s.win2Label, kColumnX, window2Top + 24, s.win2LabelSize, kBlack);
  f.value = outlined(stationText(g, s.win2Value, kColumnX, window2Top + 72, s.win2ValueSize,
                                 rgb(70, 180, 70), s.win2ValueFont));
  f.label->name = "stationLabel";
  f.value->name = "stationValue";
  if (!s.win2Caption.empty()) stationText(g, s.win2Caption, kColumnX, window2Top + 116, 30, kBlack);

  auto divider = E().newRect(g, sl::dividerX, bandY, 4, 360);
  divider->fillColor = kBlack;
  auto picture = E().newImageRect(g, s.picture, sl::pictureW, sl::pictureH);
  picture->x = sl::pictureX;
  picture->y = sl::pictureY;
  // The caption sits on the frame's own bright colour.
  outlined(stationText(g, s.caption, sl::pictureRight, sl::pictureY - sl::pictureH / 2 - 10, 17,
                       s.captionColor, nullptr, eng::Align::Right));
  // The strip and the clicker come after the picture because they lie over it: the picture ends at
  // 468, while the strip spans 424 to 496.
  crewStrip(s);
  placeClicker(s.clicker, s.clickerShown, s.station, s.tap, s.tapWidthFactor);
}

// Overwrites the stored handle without removing the old clicker or its tap area, so a caller that
// swaps targets on an open screen removes both first, as underFire does.
void placeClicker(const std::string& file, bool shown, Station station, StationTap tap,
                  float widthFactor) {
  const float x = sl::pictureX, y = sl::pictureY + 10;
  eng::Obj& clicker = frame().clicker;
  clicker = E().newImage(shown ? layers().activityGroup : layers().topGroup, file, x, y);
  clicker->name = "clicker";
  if (!shown) clicker->alpha = 0;
  // The touches go to a separate area that stays put while the clicker is jolted or faded.
  auto tapArea =
      E().newRect(layers().activityGroup, x, y, clicker->width * widthFactor, clicker->height);
  tapArea->alpha = 0;
  // Keeps the area touchable although it is fully transparent.
  tapArea->isHitTestable = true;
  tapArea->myType = stationTapName(station);
  tapArea->name = stationTapName(station);
  tapArea->setTouch([tap](const eng::TouchEvent& event) {
    if (event.phase != eng::TouchPhase::Began) return true;
    // Cleared before tap runs, so the tap already sees the clean-up as over.
    frame().cleaningUp = false;
    tap(event);
    return true;
  });
  // A weak link, which users must lock: the tap area is held by activityGroup, not by the clicker.
  clicker->touchbox = tapArea;
}

eng::Obj meterBox(const std::string& label, eng::Color barColor, float barWidth) {
  const eng::Obj& g = layers().activityGroup;
  // The box is centred at 542 and spans 412 to 672; a full bar of 220 runs from 432 to 652, 20
  // clear of each side.
  constexpr float boxX = sl::dividerX + 16 + 130, boxY = sl::pictureY - sl::pictureH / 2 + 40;
  auto box = E().newRect(g, boxX, boxY, 260, 64);
  box->fillColor = {1, 1, 1, 0.6f};
  stationText(g, label, boxX, boxY - 14, 22, kBlack);
  auto bar = E().newRect(g, boxX - 110, boxY + 16, barWidth, 20);
  // With the left edge fixed, callers change only the width: at half health 110 leaves the bar
  // ending at 542.
  bar->anchorX = 0;
  bar->fillColor = barColor;
  bar->name = "meterBar";
  return bar;
}

// Refers to the frame's own slot, so it follows placeClicker to the new clicker; a caller that
// needs the old one across a swap copies the handle first.
const eng::Obj& stationClicker() {
  return frame().clicker;
}

// Like showStationValue, needs buildWorkStation to have run, since the handle is null until then.
void showStationLabel(const std::string& text) {
  frame().label->setText(text);
}

void showStationValue(const std::string& text) {
  frame().value->setText(text);
}

std::string actionSwitch() {
  const std::optional<Station> last = frame().lastWork;
  return last ? stationName(*last) : "";
}

}  // namespace game
