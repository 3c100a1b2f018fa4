// The popup frame every popup shares, its two closes and the pause rules.
#include "game/core/popup.hpp"
#include "game/core/palette.hpp"

#include <array>
#include <cstddef>

#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/parts.hpp"
#include "game/core/runtime.hpp"

namespace game {

namespace {

constexpr std::size_t kKinds = static_cast<std::size_t>(PopupKind::CrewSwitch) + 1;

struct PopupFrame {
  bool notificationOpen = false;  // a popup shows
  PopupKind kind = PopupKind::None;
  std::array<bool, kKinds> showing{};  // by kind, in front or under another
};
PopupFrame& frame() {
  return thisGame<PopupFrame>();
}

// What scripts read, in the order of PopupKind; a mob car's win keeps its old name.
constexpr std::array<const char*, kKinds> kNames{
    "",         "Settings", "Money",         "courseChange", "Arrived", "Outbreak",   "Rebellion",
    "Blockade", "Defend",   "pirateVictory", "Recruit",      "Upgrade", "crewSwitch",
};

bool travelScreenOpen() {
  return !layers().travelGroup->children().empty();
}
bool storeOpen() {
  return !layers().storeGroup->children().empty();
}

void bringStoreBack() {
  if (frame().kind == PopupKind::Upgrade || frame().kind == PopupKind::Recruit)
    bringToFront({&layers().storeGroup, &layers().cardGroup});
}

// A dark disc with a white X on the panel's top right corner. It dips into the panel only above
// the top of every popup's heading, which may run nearly the panel's width; a finger hits the
// whole square around it.
void closeButton(const eng::Obj& group, const eng::Obj& panel) {
  constexpr float side = 48, inset = 4, dip = 7, radius = 22;
  auto button = E().newGroup(group);
  button->x = panel->x + panel->width / 2 - inset - side / 2;
  button->y = panel->y - panel->height / 2 + dip - side / 2;
  button->name = "popupClose";
  button->setTouch(notificationBackBtnFunction);
  E().newRect(button, 0, 0, side, side)->alpha = 0;
  auto disc = E().newCircle(button, 0, 0, radius);
  disc->fillColor = rgb(45, 45, 45);
  disc->strokeColor = kWhite;
  disc->strokeWidth = 3;
  for (const float angle : {45.0f, -45.0f}) {
    auto stroke = E().newRect(button, 0, 0, 24, 5);
    stroke->rotation = angle;
    stroke->fillColor = kWhite;
  }
}

// Every popup of the layer goes at once, and with them the flags that say they show.
void removePopups() {
  recreateLayer(layers().notificationGroup, "notificationGroup");
  frame().notificationOpen = false;
  frame().showing = {};
  newsHidden();
}

}  // namespace

const char* popupName(PopupKind kind) {
  return kNames[static_cast<std::size_t>(kind)];
}

void openPopup(PopupKind kind, const PopupContent& content) {
  // A second Settings or Money popup over the first would show its content twice.
  const bool alreadyOpen =
      (kind == PopupKind::Money || kind == PopupKind::Settings) && popupShows(kind);
  frame().notificationOpen = true;
  frame().kind = kind;
  frame().showing[static_cast<std::size_t>(kind)] = true;
  eng::Obj& group = layers().notificationGroup;

  // The band leaves strips between itself and the HUD bars; nothing under the popup but the
  // bars may take a touch there.
  namespace hl = hudLayout;
  constexpr float top = hl::topBarY + hl::topBarH / 2, bottom = hl::bottomBarY - hl::bottomBarH / 2;
  auto shield = E().newRect(group, screenHalfW, (top + bottom) / 2, screenW * 3, bottom - top);
  shield->isVisible = false;
  shield->isHitTestable = true;
  shield->setTouch(blankFunction);

  auto panel = screenFrame(group, "notificationBack", notificationBackBtnFunction);
  panel->fillColor = {0, 0, 0, 1};

  if (!alreadyOpen) content(group, panel);
  closeButton(group, panel);

  bringToFront({&layers().notificationGroup});
}

bool notificationBackBtnFunction(const eng::TouchEvent& event) {
  if (touchEnded(event)) {
    playSound("audio/menuClose.mp3");
    dismissNotifications();
  }
  return true;
}

void dismissNotifications() {
  removePopups();
  settlePause();
  bringStoreBack();
}

void closeNotificationNoTouch() {
  removePopups();
  bringStoreBack();
}

void settlePause() {
  (travelScreenOpen() || storeOpen()) ? pauseWorld() : resumeWorld();
}

PopupKind popupKind() {
  return frame().kind;
}
bool popupShows(PopupKind kind) {
  return frame().showing[static_cast<std::size_t>(kind)];
}
bool notificationOpen() {
  return frame().notificationOpen;
}

}  // namespace game
