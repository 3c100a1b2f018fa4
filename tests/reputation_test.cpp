// Reputation bands and the outfit unlocks, through real sales and at every threshold.
#include <iterator>
#include <string>
#include <vector>

#include "game/core/goods.hpp"
#include "game/core/reputation.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "tests/harness.hpp"

namespace {

using game::savedGame;

// Each bound is tried exactly, one dollar above and one below, always from level 1. For 50,000
// that gives level 1 at the bound itself, 3 at 50,001 and 2 at 49,999.
TEST(ReputationRule, EveryBoundLiesInNoBandAndOnlyTheTopBandIncludesItsBound) {
  struct Case {
    int level;
    double money;
    int expected;
  };
  // Level n + 2 lies strictly between bounds[n] and bounds[n + 1].
  const double bounds[] = {10'000,     50'000,      250'000,     1'000'000,  2'000'000,
                           10'000'000, 100'000'000, 200'000'000, 500'000'000};
  std::vector<Case> cases;
  for (std::size_t n = 0; n < std::size(bounds); ++n) {
    const int band = static_cast<int>(n) + 2;
    // Money equal to a bound matches no band, so the level is left as it was, even at 200,000,000.
    cases.push_back({1, bounds[n], 1});
    cases.push_back({1, bounds[n] + 1, band});
    cases.push_back({1, bounds[n] - 1, band - 1});
  }
  // The top band starts at 1e9 itself, so 1e9 gives 11 while a dollar less gives 10. Other rows
  // start from a higher level, which money in a lower band must not reduce, and 10,000.5 shows
  // that half a dollar over a bound is enough.
  const Case special[] = {
      {1, 1e9, 11},     {1, 1e9 - 1, 10},  {1, 5e12, 11},
      {11, 1e9, 11},    {1, 250'001, 4},   {1, 999'999, 4},
      {5, 60'000, 5},   {5, 1'500'000, 5}, {5, 2'000'001, 6},
      {3, 10'001, 3},   {1, 0, 1},         {1, -5'000, 1},
      {2, 10'000.5, 2}, {1, 10'000.5, 2},  {10, 999'999'999, 10},
  };
  cases.insert(cases.end(), std::begin(special), std::end(special));
  for (const Case& c : cases) {
    // Set anew for every case, because applyReputation reads the level and also writes it.
    savedGame().playerLevel = c.level;
    savedGame().money = c.money;
    game::applyReputation();
    EXPECT_EQ(savedGame().playerLevel, c.expected) << "level " << c.level << " with " << c.money;
  }
}

TEST(ReputationRule, EachUnlockOpensItsRowAtItsThreshold) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers; each sets the one
    // statistic its rule reads.
    void (*set)(long long);
    void (*rule)();
    long long threshold;
    std::size_t row;
  };
  const Case cases[] = {
      {"conventions", [](long long n) { savedGame().statBlockadesRan = n; },
       game::applyConventionUnlock, 10, 5},
      {"mob cars", [](long long n) { savedGame().statCarsDestroyed = n; }, game::applyFightUnlock,
       50, 8},
      {"meals", [](long long n) { savedGame().statMealsMade = n; }, game::applyCookUnlock, 10'000,
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ten freshly locked rows per case, so an unlock from the previous case cannot leak in. Row
    // numbers count from 1, hence the row - 1 below.
    savedGame().uniformData.assign(10, {.img = "", .lock = true, .msg = "locked"});
    c.set(c.threshold - 1);
    c.rule();
    EXPECT_TRUE(savedGame().uniformData[c.row - 1].lock);
    c.set(c.threshold);
    c.rule();
    EXPECT_FALSE(savedGame().uniformData[c.row - 1].lock);
    c.set(0);
    c.rule();
    EXPECT_FALSE(savedGame().uniformData[c.row - 1].lock) << "an unlocked row stays unlocked";
  }
}

// Sales through the store's goods cards and the dealer dialog, at known prices.
class ReputationTest : public test::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Fixed prices, set once the base class has the game running, so each sale's proceeds are
    // exact: goods 1 sells at 100, goods 2 at 40,000, goods 3 at 1 and goods 5 at 5,000.
    game::goodsCost() = {100, 40000, 1, 20, 5000, 500, 250, 18000};
    ASSERT_TRUE(tapName("radio"));
  }

  // Sells all of `tons` of goods `index`, held alone, starting from `money`.
  void sell(int index, int tons, double money) {
    // Emptied first so that the goods under test are the only cargo, with tonsUsed set to match
    // it.
    savedGame().goodsHave = {};
    savedGame().goodsHave[static_cast<std::size_t>(index - 1)] = tons;
    savedGame().tonsUsed = tons;
    savedGame().money = money;
    ASSERT_TRUE(tapName("card" + std::to_string(index)));
    // When the dialog offers BUY, SELL has to be chosen before confirming, or the confirm would
    // buy instead.
    if (showsText("BUY")) {
      ASSERT_TRUE(tapText("SELL"));
    }
    ASSERT_TRUE(tapName("dealerConfirm"));
    // The sums in the tests count on the whole holding being sold by one confirm.
    ASSERT_EQ(savedGame().goodsHave[static_cast<std::size_t>(index - 1)], 0);
  }

  bool locked(std::size_t row) { return savedGame().uniformData[row - 1].lock; }
};

TEST_F(ReputationTest, ExactlyTenThousandDoesNotRaiseTheLevelButADollarMoreDoes) {
  // 9,000 plus 10 tons at 100 is exactly 10,000; the next sale adds a single dollar.
  sell(1, 10, 9'000);
  EXPECT_EQ(savedGame().money, 10'000);
  EXPECT_EQ(savedGame().playerLevel, 1);
  sell(3, 1, 10'000);
  EXPECT_EQ(savedGame().playerLevel, 2);
}

TEST_F(ReputationTest, OneSaleCanRaiseSeveralLevelsAndNothingLowersThem) {
  // 5,000 plus 10 tons at 40,000 is 405,000, between 250,000 and 1,000,000, so the level goes from
  // 1 straight to 4.
  sell(2, 10, 5'000);
  EXPECT_EQ(savedGame().money, 405'000);
  EXPECT_EQ(savedGame().playerLevel, 4);

  savedGame().playerLevel = 5;
  sell(2, 1, 20'000);
  EXPECT_EQ(savedGame().playerLevel, 5) << "60,000 lies in band 3";
  ASSERT_TRUE(tapName("card1"));
  ASSERT_TRUE(tapName("dealerConfirm"));  // a purchase
  EXPECT_LT(savedGame().money, 60'000);
  EXPECT_EQ(savedGame().playerLevel, 5);

  // The sale brings in 40,000 and lands on exactly 1e9, the one bound that counts as reached.
  sell(2, 1, 1e9 - 40'000);
  EXPECT_EQ(savedGame().playerLevel, 11);
}

TEST_F(ReputationTest, TradingMilestonesUnlockTheirOutfitsInTheSaleThatReachesThem) {
  // Sales add up across calls: 99 rifles leave the row locked and one more makes 100.
  sell(2, 99, 0);
  EXPECT_TRUE(locked(6));
  sell(2, 1, 0);
  EXPECT_FALSE(locked(6)) << "the 100th rifle";

  // Both the locks and the sold counts are reset; otherwise the earlier 100 rifles would already
  // satisfy the milestone.
  savedGame().uniformData = game::tables().uniformData;
  savedGame().statItemNumSold = {};
  sell(2, 100, 0);
  EXPECT_FALSE(locked(6)) << "100 rifles in one sale";

  // Index 4 is goods 5, counted from zero. One sale makes 149, the next 150.
  savedGame().statItemNumSold[4] = 148;
  sell(5, 1, 0);
  EXPECT_TRUE(locked(7));
  sell(5, 1, 0);
  EXPECT_FALSE(locked(7)) << "the 150th shotgun";
}

TEST_F(ReputationTest, TheNetTradingResultUnlocksItsOutfitAfterASale) {
  // One ton of goods 1 adds 100, ending one short of 999,999,999; the second start is a dollar
  // higher and reaches it exactly.
  savedGame().statGoodsTraded = 999'999'999 - 101;
  sell(1, 1, 0);
  EXPECT_TRUE(locked(10));
  EXPECT_EQ(savedGame().statGoodsTraded, 999'999'998);
  savedGame().statGoodsTraded = 999'999'999 - 100;
  sell(1, 1, 0);
  EXPECT_FALSE(locked(10));
}

TEST_F(ReputationTest, TheTenThousandthMealUnlocksItsOutfit) {
  // SetUp leaves the store open, so it is closed before the cook station is tapped.
  ASSERT_TRUE(tapName("storeBack"));
  // Two taps short of the milestone, so the row is seen locked after the first and open after the
  // second.
  savedGame().statMealsMade = 9'998;
  ASSERT_TRUE(tapName("cookStation"));
  ASSERT_TRUE(tapName("cookTouch"));
  EXPECT_TRUE(locked(9));
  ASSERT_TRUE(tapName("cookTouch"));
  EXPECT_EQ(savedGame().statMealsMade, 10'000);
  EXPECT_FALSE(locked(9));
}

}  // namespace
