// Goods prices: the roll of new prices for every goods.
#pragma once

namespace game {

// New prices for every goods, and the crew roster shuffled again.
void newValues();

}  // namespace game
