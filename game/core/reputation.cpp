// Reputation bands and the outfit unlock rules.
#include "game/core/reputation.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "game/core/goods.hpp"
#include "game/core/parts.hpp"
#include "game/core/save_record.hpp"

namespace game {

namespace {

struct Band {
  int level;
  double above, below;  // both strict
};
// Tested in this order. Only the top band includes its bound, so money of exactly a bound lies
// in no band.
constexpr std::array<Band, 9> kBands{{{2, 10'000, 50'000},
                                      {3, 50'000, 250'000},
                                      {4, 250'000, 1'000'000},
                                      {5, 1'000'000, 2'000'000},
                                      {6, 2'000'000, 10'000'000},
                                      {7, 10'000'000, 100'000'000},
                                      {8, 100'000'000, 200'000'000},
                                      {9, 200'000'000, 500'000'000},
                                      {10, 500'000'000, 1'000'000'000}}};
constexpr double kTopBandFrom = 1'000'000'000;
constexpr int kTopLevel = 11;

// Unlocking only ever opens a row; a save with fewer rows has nothing there to open.
void unlockWhen(bool reached, std::size_t row) {
  if (!reached || savedGame().uniformData.size() < row) return;
  bool& lock = savedGame().uniformData[row - 1].lock;
  if (!lock) return;
  lock = false;
}

}  // namespace

void applyReputation() {
  const double money = savedGame().money;
  if (money >= kTopBandFrom) {
    savedGame().playerLevel = std::max(savedGame().playerLevel, kTopLevel);
    return;
  }
  for (const Band& band : kBands)
    if (money > band.above && money < band.below && band.level > savedGame().playerLevel) {
      savedGame().playerLevel = band.level;
      return;
    }
}

void applyTradeUnlocks(int index) {
  if (index == goodsIndex(Good::Rifle))
    unlockWhen(savedGame().statItemNumSold[goodsSlot(Good::Rifle)] >= 100, 6);
  if (index == goodsIndex(Good::Shotgun))
    unlockWhen(savedGame().statItemNumSold[goodsSlot(Good::Shotgun)] >= 150, 7);
  unlockWhen(savedGame().statGoodsTraded >= 999'999'999, 10);
}

void applyFightUnlock() {
  unlockWhen(savedGame().statCarsDestroyed >= 50, 8);
}

void applyCookUnlock() {
  unlockWhen(savedGame().statMealsMade >= 10'000, 9);
}

void applyConventionUnlock() {
  unlockWhen(savedGame().statBlockadesRan >= 10, 5);
}

}  // namespace game
