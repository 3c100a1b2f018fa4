// Debt and repayment.
#include "game/trade/debt.hpp"

namespace game {

void debtInterest() {}

void registerMoneyPopup() {}

}  // namespace game
