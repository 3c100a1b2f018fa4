// The store screen.
#include "game/trade/store.hpp"

namespace game {

void openStore() {}

}  // namespace game
