// Reputation and the unlockable outfits: what trading, fighting, cooking and conventions earn
// beyond their money.
#pragma once

namespace game {

// After a sale, with the money it raised: playerLevel rises to the band that money lies in,
// never down.
void applyReputation();

// After a sale of goods `index` (1 to 8), with the statistics counted: unlocks the outfits whose
// trading milestone is reached.
void applyTradeUnlocks(int index);

// Each right after its statistic has been counted.
void applyFightUnlock();       // a mob car destroyed
void applyCookUnlock();        // a tap on the kitchen
void applyConventionUnlock();  // an arrival at a running convention

}  // namespace game
