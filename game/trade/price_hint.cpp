// The badge that the store's cards and the dealer show beside a price.
#include "game/trade/price_hint.hpp"

#include <cstddef>

#include "game/core/goods.hpp"
#include "game/core/helpers.hpp"
#include "game/core/palette.hpp"
#include "game/core/runtime.hpp"

namespace game {

// Sorts a price into cheap, dear or neither against its base and draws that verdict as a badge.
// With a base of 100, 80 is still cheap and 125 already dear.
PriceHint priceHint(long long price, double base) {
  const double p = static_cast<double>(price);
  if (p <= base * 0.8) return PriceHint::Cheap;
  if (p >= base * 1.25) return PriceHint::Dear;
  return PriceHint::None;
}

void showPriceHint(const eng::Obj& parent, float x, float y, int index) {
  // Goods count from 1 and both price arrays from 0; an index of 0 would wrap to a huge subscript.
  const auto i = static_cast<std::size_t>(index - 1);
  const PriceHint hint = priceHint(goodsCost()[i], goodsBaseCost[i]);
  if (hint == PriceHint::None) return;
  const bool cheap = hint == PriceHint::Cheap;
  constexpr float w = priceHintW, h = 28;
  auto badge = E().newGroup(parent);
  badge->x = x;
  badge->y = y;
  badge->name = cheap ? "cheap" : "dear";
  auto pill = E().newRoundedRect(badge, 0, 0, w, h, 8);
  pill->fillColor = kWhite;
  pill->strokeColor = rgb(40, 40, 45);
  pill->strokeWidth = 1.5f;
  E().newImage(badge, cheap ? "images/priceDown.png" : "images/priceUp.png", -w / 2 + 14, 0);
  // The word sits 11 right of the middle because the arrow takes the left end.
  stationText(badge, cheap ? "CHEAP" : "DEAR", 11, 0, 18, kBlack);
}

}  // namespace game
