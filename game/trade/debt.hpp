// The loan: its interest on every running frame, and the Money popup that repays it.
#pragma once

#include "engine/display.hpp"

namespace game {

// World tick: the first step of the unpaused part. While the debt is above 0.5 it grows by
// one compounding step; the debt text then shows it in its rounded form.
void debtInterest();

// What the slider at a position (0 to 100) offers to repay: that share of the debt when the
// money is more, else of the money, in whole dollars rounded half up. Never below 0 and never
// above the whole dollars in hand or the debt rounded.
double repayAmountFor(int position, double money, double debt);

// The Money popup's content: the slider and the Pay button.
void moneyPopup(eng::Obj& group, eng::Obj& panel);

// What the Money popup's slider picks to repay.
double repayAmount();

}  // namespace game
