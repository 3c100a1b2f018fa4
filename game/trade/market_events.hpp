// Market events: an outbreak, a crackdown or a convention that drives one city's prices up.
#pragma once

#include <optional>
#include <string>

namespace game {

// World tick: the countdown, then the trigger, on every driving unpaused frame.
void marketEventStep();
// The arrival's last step: the running event's prices and count, in its own city only.
void marketEventArrival();
// A continued game: the top message line shows the running event; one whose type or city
// the game no longer knows ends, and the line reads "No New Messages".
void marketEventContinue();

// What an event's arrival does to the price of goods `index` (1 to 8): a whole number drawn
// from low to high, times factor. Nothing when the event leaves that goods' price alone.
struct EventPriceRule {
  long long low, high, factor;
};
std::optional<EventPriceRule> eventPriceRule(const std::string& eventType, int index);

// The whole days the top message line shows for frames left: halves round up.
long long eventDaysLeft(long long eventTimer);

}  // namespace game
