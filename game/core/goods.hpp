// The eight goods: their fixed tables, the prices in force, and the cargo rule.
#pragma once

#include <array>
#include <string>

#include "engine/display.hpp"

namespace game {

constexpr int kGoodsCount = 8;  // goods are indexed 1 to 8; the arrays below by index - 1

extern const std::array<std::string, kGoodsCount> goodsNames;
extern const std::array<double, kGoodsCount> goodsBaseCost;
extern const std::array<eng::Color, kGoodsCount> supplyColors;
// Dollars per ton now in force: rolled by newValues, never saved.
std::array<long long, kGoodsCount>& goodsCost();

// Stows what fits of n tons of goods `index` (1 to 8) from a find, a skid or loot; returns how
// many were stored (0 when the hold is full). The HUD cargo text follows.
int stowGoods(int index, int n);

}  // namespace game
