// Market events.
#include "game/trade/market_events.hpp"

namespace game {

void marketEventStep() {}

void marketEventArrival() {}

void marketEventContinue() {}

}  // namespace game
