// The popup frame that every popup shares, its two ways of closing, and the registry of what
// each type of popup shows.
#pragma once

#include <functional>
#include <string>

#include "engine/display.hpp"

namespace game {

// Builds the frame into notificationGroup, then the content for rt.notificationType. A popup
// opened over another is drawn on top of it in the same layer; one close removes both.
void notificationPopup();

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

// Content builders of the popup types other files own ("Arrived", "courseChange", "Money",
// ...), called by notificationPopup with the popup layer and the panel already in it. A later
// registration replaces an earlier one, and the built-in stand-in for "Money" (it only pauses
// the world and sets moneyScreenOn) with it.
using PopupContent = std::function<void(eng::Obj& group, eng::Obj& panel)>;
void registerPopupContent(const std::string& type, PopupContent content);
// Work closeNotificationNoTouch does for a type while its popup still shows (the hire's
// "HIRED" cover); one step per type, a later registration replaces it.
void registerPopupCloseStep(const std::string& type, std::function<void()> step);

// Whether a popup shows.
bool notificationOpen();

}  // namespace game
