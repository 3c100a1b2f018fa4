// Reputation and trading unlocks: the character screen's issue fills these in.
#include "game/trade/reputation.hpp"

namespace game {

void applyReputation() {}

void applyTradeUnlocks(int) {}

}  // namespace game
