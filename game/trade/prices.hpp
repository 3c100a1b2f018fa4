// Goods prices: the roll of new prices for every goods.
#pragma once

#include "engine/random.hpp"

namespace game {

// The whole dollars a roll draws between, both included: base / 3 to base × 3 in the wide
// range, base / 1.5 to base × 1.5 in the narrow one, truncated toward zero.
struct PriceRange {
  long long low, high;
};
PriceRange priceRange(double base, bool wide);

// One goods' new price: the wide range one time in three, else the narrow one, then a uniform
// draw within it. Nothing of the previous price carries over.
long long rollPrice(double base, eng::Random& random);

// New prices for every goods into goodsCost, and the crew roster shuffled again.
void newValues();

}  // namespace game
