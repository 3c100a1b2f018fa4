// Goods tables and the cargo rule for everything that is not bought.
#include "game/core/goods.hpp"

#include <algorithm>

#include "game/core/hud.hpp"
#include "game/core/parts.hpp"
#include "game/core/save_record.hpp"

namespace game {

namespace {
// Fixed tables and current prices sit in parallel arrays, where one position means the same goods
// throughout. Stowing changes the saved hold and then the HUD.
constexpr eng::Color rgb255(int r, int g, int b) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}
}  // namespace

const std::array<std::string, kGoodsCount> goodsNames = {
    "FOOD", "82A1 RIFLE", "SAW", "MACHETE", "SHOTGUN", "BERETTA", "AK-47", "MEDKIT"};
const std::array<double, kGoodsCount> goodsBaseCost = {100, 40000, 1000, 20, 5000, 500, 250, 18000};
const std::array<eng::Color, kGoodsCount> supplyColors = {
    rgb255(255, 100, 100), rgb255(200, 100, 250), rgb255(100, 115, 250), rgb255(100, 200, 250),
    rgb255(100, 255, 100), rgb255(185, 180, 90),  rgb255(255, 150, 100), rgb255(0, 0, 0)};
namespace {
// Rolled afresh on every arrival; a game continued from the title keeps them.
struct PricesInForce {
  std::array<long long, kGoodsCount> cost{};
};
}  // namespace

std::array<long long, kGoodsCount>& goodsCost() {
  return thisRun<PricesInForce>().cost;
}

int stowGoods(Good good, int n) {
  if (n <= 0) return 0;
  const int stored = std::min(n, std::max(0, savedGame().cargoSpace - savedGame().tonsUsed));
  savedGame().goodsHave[goodsSlot(good)] += stored;
  savedGame().tonsUsed += stored;
  refreshCargoText();
  return stored;
}

}  // namespace game
