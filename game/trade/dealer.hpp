// Dealer dialog: buy or sell one goods at the current price, at most one trade per opening.
#pragma once

#include "engine/display.hpp"

namespace game {

// The trade arithmetic, apart from the dialog. Prices are above 0.
// Whole tons the money pays for.
long long goodsAffordable(double money, long long price);
// Free cargo room in tons; none in a hold filled past its space (a damaged save).
int goodsHoldable(int cargoSpace, int tonsUsed);
// The most tons one purchase can take: what the money pays for, up to the free room.
long long goodsPossible(long long affordable, long long holdable);
// Tons the slider's position (0 to 100) picks out of `most`: the share rounded down.
long long sliderQuantity(int position, long long most);

// Why the buy view offers nothing: a full hold is named before a lack of money.
enum class BuyRefusal { None, CargoFull, InsufficientFunds };
BuyRefusal buyRefusal(long long possible, long long affordable, int tonsUsed, int cargoSpace);

// A goods card's touch (the card's id is its goods index): on touch end, unless a dialog is
// open, opens the dialog on the BUY/SELL choice or straight on the view that alone makes sense.
bool buySell(const eng::TouchEvent& event);

// Whether the dealer dialog is open.
bool buySellOn();

}  // namespace game
