// Price rolls: the ranges and draws of one roll, and when the game rolls prices afresh.
#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "game/core/goods.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/travel.hpp"
#include "game/trade/prices.hpp"
#include "tests/harness.hpp"

namespace {

using game::goodsBaseCost;
using game::goodsCost;

// Zero-based indexes into the goods tables, for example goodsBaseCost[FOOD].
constexpr std::size_t FOOD = 0, MACHETE = 3, AK47 = 6, MEDKIT = 7;

// The expected pairs show the rule: a narrow range runs from two thirds of the base cost to one
// and a half times it, a wide one from a third to three times. MEDKIT, with a base of 18000, gives
// 12000 to 27000 and 6000 to 54000. Fractions are dropped, so MACHETE's wide low of 20 / 3 is 6,
// not 7.
TEST(PriceRange, BoundsAreTruncatedTowardZero) {
  struct Case {
    std::size_t goods;
    bool wide;
    long long low, high;
  };
  const Case cases[] = {
      {FOOD, false, 66, 150},        // 66.7 truncated, not rounded
      {FOOD, true, 33, 300},         // 300 is whole and stays a bound
      {1, true, 13333, 120000},      // 82A1 RIFLE
      {2, false, 666, 1500},         // SAW
      {MACHETE, true, 6, 60},        // the lowest bound of any goods
      {MACHETE, false, 13, 30},      //
      {5, false, 333, 750},          // BERETTA
      {AK47, true, 83, 750},         // 83.3 truncated
      {MEDKIT, true, 6000, 54000},   // three times the base exactly
      {MEDKIT, false, 12000, 27000}  //
  };
  for (const Case& c : cases) {
    const game::PriceRange range = game::priceRange(goodsBaseCost[c.goods], c.wide);
    EXPECT_EQ(range.low, c.low) << game::goodsNames[c.goods] << (c.wide ? " wide" : " narrow");
    EXPECT_EQ(range.high, c.high) << game::goodsNames[c.goods] << (c.wide ? " wide" : " narrow");
  }
}

// How often each price came up in n rolls of one goods.
std::map<long long, int> rollMany(std::size_t goods, int n, std::uint64_t seed) {
  // A fixed seed makes the rolls repeat exactly from run to run, so the statistical checks below
  // cannot fail now and then by chance.
  eng::Random random(seed);
  // The map is sorted by price, so callers read the lowest price from begin(), the highest from
  // rbegin() and the number of distinct prices from size().
  std::map<long long, int> seen;
  for (int i = 0; i < n; ++i) ++seen[game::rollPrice(goodsBaseCost[goods], random)];
  return seen;
}

TEST(RollPrice, DrawsEveryWholePriceOfTheWideRangeBothBoundsIncludedAndNothingElse) {
  // These goods have ranges small enough to be covered in full. AK47 has the most prices, 83 to
  // 750 or 668 values; about 20000 of its 60000 rolls are wide, some 30 for each value. Goods 1
  // has over 100000 wide prices and could never show them all.
  for (std::size_t goods : {FOOD, MACHETE, AK47}) {
    const game::PriceRange wide = game::priceRange(goodsBaseCost[goods], true);
    const auto seen = rollMany(goods, 60000, 7);
    EXPECT_EQ(seen.begin()->first, wide.low) << game::goodsNames[goods];
    EXPECT_EQ(seen.rbegin()->first, wide.high) << game::goodsNames[goods];
    // With the lowest and highest already matched, a count equal to the width of the range proves
    // there are no gaps.
    EXPECT_EQ(static_cast<long long>(seen.size()), wide.high - wide.low + 1)
        << game::goodsNames[goods] << ": some price in the range never came up";
  }
}

TEST(RollPrice, TheWideRangeAppliesOneTimeInThree) {
  // Only a wide roll can fall outside the narrow range, and it does so in a known share.
  const game::PriceRange wide = game::priceRange(goodsBaseCost[FOOD], true);
  const game::PriceRange narrow = game::priceRange(goodsBaseCost[FOOD], false);
  // For FOOD the wide range has 268 values and the narrow one 85, so 183 / 268, about 68%, of wide
  // rolls land outside. Of 90000 rolls, 30000 should be wide and about 20500 of them outside;
  // dividing by that share gets back to one third.
  const int n = 90000;
  int outside = 0;
  for (const auto& [price, count] : rollMany(FOOD, n, 11))
    if (price < narrow.low || price > narrow.high) outside += count;
  // Both bounds can be drawn, hence the + 1. The double keeps the share from being cut to zero by
  // integer division.
  const double wideValues = static_cast<double>(wide.high - wide.low + 1);
  const double outsideShare = (wideValues - (narrow.high - narrow.low + 1)) / wideValues;
  EXPECT_NEAR(outside / outsideShare / n, 1.0 / 3, 0.015);
}

TEST(RollPrice, EveryGoodsStaysWithinItsWideBoundsAndNoPriceIsBelowSix) {
  long long lowest = std::numeric_limits<long long>::max();
  // Expensive goods have far more prices than 5000 rolls can reach, so only the bounds are checked
  // here, not coverage.
  for (std::size_t goods = 0; goods < game::kGoodsCount; ++goods) {
    const game::PriceRange wide = game::priceRange(goodsBaseCost[goods], true);
    const auto seen = rollMany(goods, 5000, 3 + goods);
    EXPECT_GE(seen.begin()->first, wide.low) << game::goodsNames[goods];
    EXPECT_LE(seen.rbegin()->first, wide.high) << game::goodsNames[goods];
    lowest = std::min(lowest, seen.begin()->first);
  }
  // MACHETE has only 55 wide prices, so its roughly 1700 wide rolls are ample to hit the bound of
  // 6 itself.
  EXPECT_EQ(lowest, 6);  // MACHETE in the wide range
}

class PriceRollTest : public test::GameTest {
 protected:
  // A roll is random, so it is recognised only by its range. The caller must clear goodsCost()
  // first, or older prices would pass as a fresh roll.
  void expectFreshRoll(const char* when) {
    for (std::size_t goods = 0; goods < game::kGoodsCount; ++goods) {
      const game::PriceRange wide = game::priceRange(goodsBaseCost[goods], true);
      EXPECT_GE(goodsCost()[goods], wide.low) << game::goodsNames[goods] << " " << when;
      EXPECT_LE(goodsCost()[goods], wide.high) << game::goodsNames[goods] << " " << when;
    }
  }

  // Returns copies of the names, so an order taken earlier is unaffected when the roster is
  // shuffled later.
  std::vector<std::string> rosterOrder() {
    std::vector<std::string> names;
    for (const auto& member : game::roster()) names.push_back(member.name);
    return names;
  }
};

TEST_F(PriceRollTest, PricesHoldWhileParkedAndDrivingAndAreRolledOnEveryArrival) {
  // A copy taken before the new game starts, so the checks that follow compare with the prices
  // rolled at start-up.
  const auto rolled = goodsCost();
  playNewGame();
  EXPECT_EQ(goodsCost(), rolled) << "a new game rolls nothing of its own";
  runFrames(600);
  EXPECT_EQ(goodsCost(), rolled) << "parked";

  game::setCourseTo(4);
  runFrames(120);
  // Proves the drive is still under way after 120 frames; otherwise the price check below would
  // say nothing about driving.
  ASSERT_TRUE(game::driving());
  EXPECT_EQ(goodsCost(), rolled) << "driving";

  const auto roster = rosterOrder();
  shortcutNow();
  // The arrival is handled within a frame, so one has to run before the location and prices are
  // read.
  runFrames(1);
  ASSERT_FALSE(game::driving());
  ASSERT_EQ(game::savedGame().currentLoc, 4);
  EXPECT_NE(goodsCost(), rolled) << "arrival";
  EXPECT_NE(rosterOrder(), roster) << "the roll shuffles the crew roster too";

  const auto arrived = goodsCost();
  ASSERT_TRUE(tapName("notificationBack"));
  runFrames(600);
  EXPECT_EQ(goodsCost(), arrived) << "parked after the arrival";
}

TEST_F(PriceRollTest, StartUpAndTheReturnToTheTitleRollAndAContinuedGameKeepsThatRoll) {
  playNewGame();
  driveByShortcut(2);
  runFrames(1);
  ASSERT_GT(game::savedGame().statDaysPassed, 0);

  // Zero lies below every wide low, the smallest being 6, so expectFreshRoll can pass only if the
  // title really rolled.
  goodsCost() = {};
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  expectFreshRoll("after the return to the title");

  goodsCost() = {};
  restartGame();
  expectFreshRoll("after start-up");
  // Taken after the restart and before continuing, so a price change made by loading the save
  // would show.
  const auto rolled = goodsCost();
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  runFrames(60);
  EXPECT_EQ(goodsCost(), rolled) << "a continued game uses the title's roll, not saved prices";
}

}  // namespace
