// The eight goods: their fixed tables, the prices in force, and the cargo rule.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/display.hpp"

namespace game {

constexpr int kGoodsCount = 8;  // goods are indexed 1 to 8; the arrays below by index - 1

enum class Good { Food = 1, Rifle, Saw, Machete, Shotgun, Beretta, Ak47, Medkit };

constexpr int goodsIndex(Good good) {
  return static_cast<int>(good);
}
// Where a good stands in the arrays indexed by goods.
constexpr std::size_t goodsSlot(Good good) {
  return static_cast<std::size_t>(good) - 1;
}

extern const std::array<std::string, kGoodsCount> goodsNames;
extern const std::array<double, kGoodsCount> goodsBaseCost;
extern const std::array<eng::Color, kGoodsCount> supplyColors;
// Dollars per ton now in force: rolled by newValues, never saved.
std::array<long long, kGoodsCount>& goodsCost();

// Stows what fits of n tons of a good from a find, a skid or loot; returns how many were stored
// (0 when the hold is full). The HUD cargo text follows.
int stowGoods(Good good, int n);

}  // namespace game
