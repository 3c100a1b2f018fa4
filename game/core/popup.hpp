// The popup frame that every popup shares, the kinds of popup, and their two ways of closing.
#pragma once

#include <functional>

#include "engine/display.hpp"

namespace game {

enum class PopupKind {
  None,  // no popup yet in this game
  Settings,
  Money,
  CourseChange,
  Arrived,
  Outbreak,
  Rebellion,
  Blockade,
  Defend,
  MobCarWon,
  Recruit,
  Upgrade,
  CrewSwitch,
};

// The name scripts read for a kind ("" for None).
const char* popupName(PopupKind kind);

// What a popup shows, built into the popup layer with the frame's panel already in it.
using PopupContent = std::function<void(eng::Obj& group, eng::Obj& panel)>;

// Builds the frame into notificationGroup, then the content. A popup opened over another is drawn
// on top of it in the same layer; one close removes both. A Settings or Money popup opened while
// one shows gets the bare frame.
void openPopup(PopupKind kind, const PopupContent& content);

// The kind of the popup in front; once every popup closed, of the last one shown.
PopupKind popupKind();
// Whether a popup shows.
bool notificationOpen();
// Whether a popup of this kind shows, in front or under another.
bool popupShows(PopupKind kind);

// The back button's handler (and every "no" button's): closes the popup on touch end,
// settling the pause.
bool notificationBackBtnFunction(const eng::TouchEvent& event);
// What the back button does, without its sound: for a button that leaves the popups for
// another screen.
void dismissNotifications();
// Closes the popup after its action was carried out, with every popup under it (their flags
// cleared); leaves pauseWorld alone.
void closeNotificationNoTouch();

// The world stays paused while the travel screen or the store is open, and runs otherwise.
void settlePause();

}  // namespace game
