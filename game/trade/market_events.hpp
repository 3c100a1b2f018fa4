// Market events: an outbreak, a crackdown or a convention that drives one city's prices up.
#pragma once

namespace game {

// World tick: the countdown, then the trigger, on every driving unpaused frame.
void marketEventStep();
// The arrival's last step: the running event's prices and count, in its own city only.
void marketEventArrival();
// A continued game: the top message line shows the running event.
void marketEventContinue();

}  // namespace game
