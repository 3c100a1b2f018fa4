// Price rolls: one price per goods until the next roll, the same for buying and selling.
#include "game/trade/prices.hpp"

#include <cmath>

#include "game/core/goods.hpp"
#include "game/core/helpers.hpp"
#include "game/core/runtime.hpp"
#include "game/core/tables.hpp"

namespace game {

PriceRange priceRange(double base, bool wide) {
  const double spread = wide ? 3 : 1.5;
  return {static_cast<long long>(std::trunc(base / spread)),
          static_cast<long long>(std::trunc(base * spread))};
}

long long rollPrice(double base, eng::Random& random) {
  const PriceRange range = priceRange(base, random.random(1, 3) == 1);
  return random.random(static_cast<double>(range.low), static_cast<double>(range.high));
}

void newValues() {
  for (std::size_t i = 0; i < goodsCost().size(); ++i)
    goodsCost()[i] = rollPrice(goodsBaseCost[i], E().random);
  shuffleRoster(roster(), E().random);
}

}  // namespace game
