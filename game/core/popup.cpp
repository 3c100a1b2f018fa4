// The popup frame every popup shares, its two closes, the pause rules and the content registry.
#include "game/core/popup.hpp"
#include "game/core/palette.hpp"

#include <map>

#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/runtime.hpp"

namespace game {

namespace {

struct PopupFrame {
  bool notificationOpen = false;  // a popup shows
};
Transient<PopupFrame> transient;

bool travelScreenOpen() {
  return !layers().travelGroup->children().empty();
}
bool storeOpen() {
  return !layers().storeGroup->children().empty();
}

// The Money popup's frame-side state until its real content is registered: it holds the
// world still and marks itself open, so the money text cannot open a second one.
void moneyPlaceholder(eng::Obj&, eng::Obj&) {
  pauseWorld();
  repayScreenOpened();
}

std::map<std::string, PopupContent>& contents() {
  static std::map<std::string, PopupContent> table{{"Money", moneyPlaceholder}};
  return table;
}

std::map<std::string, std::function<void()>>& closeSteps() {
  static std::map<std::string, std::function<void()>> table;
  return table;
}

void bringStoreBack() {
  if (notificationType() == "Upgrade" || notificationType() == "Recruit")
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
  transient->notificationOpen = false;
  settingsScreenClosed();
  repayScreenClosed();
  newsHidden();
}

}  // namespace

void notificationPopup() {
  transient->notificationOpen = true;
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

  const std::string& type = notificationType();
  const bool alreadyOpen =
      (type == "Money" && repayScreenOpen()) || (type == "Settings" && settingsScreenOpen());
  auto content = contents().find(type);
  if (content != contents().end() && !alreadyOpen) content->second(group, panel);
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
  auto step = closeSteps().find(notificationType());
  if (step != closeSteps().end()) step->second();
  removePopups();
  bringStoreBack();
}

void settlePause() {
  (travelScreenOpen() || storeOpen()) ? pauseWorld() : resumeWorld();
}

void registerPopupContent(const std::string& type, PopupContent content) {
  contents()[type] = std::move(content);
}

void registerPopupCloseStep(const std::string& type, std::function<void()> step) {
  closeSteps()[type] = std::move(step);
}
bool notificationOpen() {
  return transient->notificationOpen;
}

}  // namespace game
