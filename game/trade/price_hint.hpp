// Price hints: whether today's price of a goods is cheap or dear against its usual price.
#pragma once

#include "engine/display.hpp"

namespace game {

enum class PriceHint { None, Cheap, Dear };

// Cheap at four fifths of the base price or less, dear at five fourths or more: the same step
// either way, and most rolls of the narrow range fall between.
PriceHint priceHint(long long price, double base);

// The hint for goods `index` (1 to 8) at today's price as a small badge centred on x, y: an
// arrow and a word, none when the price is about usual. The badge is this wide, with room for
// its word at the Large Text size.
inline constexpr float priceHintW = 122;
void showPriceHint(const eng::Obj& parent, float x, float y, int index);

}  // namespace game
