// Reputation and the trading outfits: what a sale earns beyond its money.
#pragma once

namespace game {

// After a sale, with the money it raised: playerLevel rises to the band that money lies in,
// never down.
void applyReputation();

// After a sale of goods `index` (1 to 8), with the statistics counted: unlocks the outfits whose
// trading milestone is reached.
void applyTradeUnlocks(int index);

}  // namespace game
