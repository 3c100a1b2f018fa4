// The store: its Supplies, Crew and Upgrades tabs with their cards.
#pragma once

#include "engine/display.hpp"

#include <vector>

#include "game/core/popup.hpp"
#include "game/core/records.hpp"

namespace game {

// The popups of the crew and upgrade cards, which the opener of the store supplies.
struct StorePopups {
  PopupContent recruit, upgrade;
};

// Opens the store over the play scene on the Supplies tab and pauses the world (the Trade spot,
// parked in a city).
void openStore(const StorePopups& popups);
// Removes the store with every card and clears the tab flags; the world runs again unless a
// screen still open keeps it paused. Nothing when the store is closed.
void closeStore();

// Covers the crew card `index` (1 to 4) with "HIRED", which swallows its touches, while the Crew
// tab shows.
void coverHiredCard(int index);
// Works out the price of track `row` (1 to 4) from its level and rewrites its card while the
// Upgrades tab shows: price and level, or "MAX LEVEL" and "MAXIMUM" with no touches.
void refreshUpgradeCard(int row);

// The price of a track's next level when `level` levels (0 to 2) are bought.
double upgradePrice(const UpgradeRecord& track, int level);

// Whether the open store shows its Supplies tab.
bool storeSuppliesOn();
// Whether the open store shows its Crew tab.
bool storeCrewOn();
// Whether the open store shows its Upgrades tab.
bool storeUpgradeOn();
// The card (1 to 4) whose Recruit or Upgrade popup is open, or was the last one open.
int storeActiveTarget();

}  // namespace game
