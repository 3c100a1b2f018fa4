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

using game::savedData;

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
    cases.push_back({1, bounds[n], 1});
    cases.push_back({1, bounds[n] + 1, band});
    cases.push_back({1, bounds[n] - 1, band - 1});
  }
  const Case special[] = {
      {1, 1e9, 11},     {1, 1e9 - 1, 10},  {1, 5e12, 11},
      {11, 1e9, 11},    {1, 250'001, 4},   {1, 999'999, 4},
      {5, 60'000, 5},   {5, 1'500'000, 5}, {5, 2'000'001, 6},
      {3, 10'001, 3},   {1, 0, 1},         {1, -5'000, 1},
      {2, 10'000.5, 2}, {1, 10'000.5, 2},  {10, 999'999'999, 10},
  };
  cases.insert(cases.end(), std::begin(special), std::end(special));
  for (const Case& c : cases) {
    savedData.playerLevel = c.level;
    savedData.money = c.money;
    game::applyReputation();
    EXPECT_EQ(savedData.playerLevel, c.expected) << "level " << c.level << " with " << c.money;
  }
}

TEST(ReputationRule, EachUnlockOpensItsRowAtItsThreshold) {
  struct Case {
    const char* what;
    void (*set)(long long);
    void (*rule)();
    long long threshold;
    std::size_t row;
  };
  const Case cases[] = {
      {"conventions", [](long long n) { savedData.statBlockadesRan = n; },
       game::applyConventionUnlock, 10, 5},
      {"mob cars", [](long long n) { savedData.statCarsDestroyed = n; }, game::applyFightUnlock, 50,
       8},
      {"meals", [](long long n) { savedData.statMealsMade = n; }, game::applyCookUnlock, 10'000, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    savedData.uniformData.assign(10, {.img = "", .lock = true, .msg = "locked"});
    c.set(c.threshold - 1);
    c.rule();
    EXPECT_TRUE(savedData.uniformData[c.row - 1].lock);
    c.set(c.threshold);
    c.rule();
    EXPECT_FALSE(savedData.uniformData[c.row - 1].lock);
    c.set(0);
    c.rule();
    EXPECT_FALSE(savedData.uniformData[c.row - 1].lock) << "an unlocked row stays unlocked";
  }
}

// Sales through the store's goods cards and the dealer dialog, at known prices.
class ReputationTest : public test::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    game::goodsCost = {100, 40000, 1, 20, 5000, 500, 250, 18000};
    ASSERT_TRUE(tapName("radio"));
  }

  // Sells all of `tons` of goods `index`, held alone, starting from `money`.
  void sell(int index, int tons, double money) {
    savedData.goodsHave = {};
    savedData.goodsHave[static_cast<std::size_t>(index - 1)] = tons;
    savedData.tonsUsed = tons;
    savedData.money = money;
    ASSERT_TRUE(tapName("card" + std::to_string(index)));
    if (showsText("BUY")) {
      ASSERT_TRUE(tapText("SELL"));
    }
    ASSERT_TRUE(tapName("dealerConfirm"));
    ASSERT_EQ(savedData.goodsHave[static_cast<std::size_t>(index - 1)], 0);
  }

  bool locked(std::size_t row) { return savedData.uniformData[row - 1].lock; }
};

TEST_F(ReputationTest, ExactlyTenThousandDoesNotRaiseTheLevelButADollarMoreDoes) {
  sell(1, 10, 9'000);
  EXPECT_EQ(savedData.money, 10'000);
  EXPECT_EQ(savedData.playerLevel, 1);
  sell(3, 1, 10'000);
  EXPECT_EQ(savedData.playerLevel, 2);
}

TEST_F(ReputationTest, OneSaleCanRaiseSeveralLevelsAndNothingLowersThem) {
  sell(2, 10, 5'000);
  EXPECT_EQ(savedData.money, 405'000);
  EXPECT_EQ(savedData.playerLevel, 4);

  savedData.playerLevel = 5;
  sell(2, 1, 20'000);
  EXPECT_EQ(savedData.playerLevel, 5) << "60,000 lies in band 3";
  ASSERT_TRUE(tapName("card1"));
  ASSERT_TRUE(tapName("dealerConfirm"));  // a purchase
  EXPECT_LT(savedData.money, 60'000);
  EXPECT_EQ(savedData.playerLevel, 5);

  sell(2, 1, 1e9 - 40'000);
  EXPECT_EQ(savedData.playerLevel, 11);
}

TEST_F(ReputationTest, TradingMilestonesUnlockTheirOutfitsInTheSaleThatReachesThem) {
  sell(2, 99, 0);
  EXPECT_TRUE(locked(6));
  sell(2, 1, 0);
  EXPECT_FALSE(locked(6)) << "the 100th rifle";

  savedData.uniformData = game::tables.uniformData;
  savedData.statItemNumSold = {};
  sell(2, 100, 0);
  EXPECT_FALSE(locked(6)) << "100 rifles in one sale";

  savedData.statItemNumSold[4] = 148;
  sell(5, 1, 0);
  EXPECT_TRUE(locked(7));
  sell(5, 1, 0);
  EXPECT_FALSE(locked(7)) << "the 150th shotgun";
}

TEST_F(ReputationTest, TheNetTradingResultUnlocksItsOutfitAfterASale) {
  savedData.statGoodsTraded = 999'999'999 - 101;
  sell(1, 1, 0);
  EXPECT_TRUE(locked(10));
  EXPECT_EQ(savedData.statGoodsTraded, 999'999'998);
  savedData.statGoodsTraded = 999'999'999 - 100;
  sell(1, 1, 0);
  EXPECT_FALSE(locked(10));
}

TEST_F(ReputationTest, TheTenThousandthMealUnlocksItsOutfit) {
  ASSERT_TRUE(tapName("storeBack"));
  savedData.statMealsMade = 9'998;
  ASSERT_TRUE(tapName("cookStation"));
  ASSERT_TRUE(tapName("cookTouch"));
  EXPECT_TRUE(locked(9));
  ASSERT_TRUE(tapName("cookTouch"));
  EXPECT_EQ(savedData.statMealsMade, 10'000);
  EXPECT_FALSE(locked(9));
}

}  // namespace
