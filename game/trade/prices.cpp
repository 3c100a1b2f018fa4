// Price rolls. The goods tables come with the store; until then a roll only reshuffles the crew.
#include "game/trade/prices.hpp"

#include "game/shell/helpers.hpp"
#include "game/shell/runtime.hpp"
#include "game/shell/tables.hpp"

namespace game {

void newValues() {
  shuffleRoster(tables.crewData, E().random);
}

}  // namespace game
