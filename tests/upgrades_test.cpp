// Vehicle upgrades bought through the store: the Upgrade popup, the prices, what each level sets,
// the top level, and the store that stays open and paused around a purchase.
#include <algorithm>
#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/core/goods.hpp"
#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/stations/motor.hpp"
#include "game/stations/weapons.hpp"
#include "game/trade/store.hpp"
#include "tests/harness.hpp"

namespace {

namespace fs = std::filesystem;

using game::Good;
using game::goodsSlot;
using game::hud;
using game::layers;
using game::savedGame;
using game::tables;

// At boost level one a step is rvSpeed per frame, so a unit of road takes 3600 frames, or two days
// of 1800.
constexpr double kBaseSpeed = 1.0 / 3600;

// Shared steps for buying upgrades through the real store screens. Rows count from 1, as in the
// card names "upgrade1" to "upgrade4", while the tables and upgradeLevels count from 0; hence the
// row - 1 in each lookup. The order is cargo, engine, weapons, kitchen.
class UpgradesTest : public test::PlayTest {
 protected:
  // A failed ASSERT here or in buy() ends only the helper: the failure is recorded, but the
  // calling test goes on with its next line.
  void openUpgrades() {
    ASSERT_TRUE(tapName("radio"));
    ASSERT_TRUE(tapText("Upgrades"));
  }

  // The price of the next level, counted out level by level.
  static double price(int row, int level) {
    // level is the number of levels already bought, so level 0 gives the base cost. For row 3,
    // price(3, 2) is the base times the factor twice, which its card shows as $500000.
    double p = tables().upgradeData[static_cast<std::size_t>(row - 1)].baseCost;
    for (int l = 0; l < level; ++l) p *= tables().incrementalCost;
    return p;
  }
  // The cast drops the cents without rounding, and there are no thousands separators, unlike in
  // the popup.
  static std::string cardPrice(double p) { return "$" + std::to_string(static_cast<long long>(p)); }
  static int level(int row) { return savedGame().upgradeLevels[static_cast<std::size_t>(row - 1)]; }
  static std::string card(int row) { return "upgrade" + std::to_string(row); }

  // Buys the next level of a track with exactly its price in hand.
  void buy(int row) {
    // The level is read before the purchase raises it. With exactly the price in hand, money must
    // end at 0, so a store that charged any other amount would be noticed.
    savedGame().money = price(row, level(row));
    ASSERT_TRUE(tapName(card(row)));
    ASSERT_TRUE(game::notificationOpen());
    ASSERT_TRUE(tapText("Upgrade"));
  }

  bool storeOpen() { return !layers().storeGroup->children().empty(); }

  // Looks only at texts that are direct children of the card, and they must match in full. A
  // missing card also gives false, so a check for absence means something only beside one that
  // finds a text on the same card.
  bool cardHas(int row, const std::string& text) {
    for (const auto& c : layers().cardGroup->children())
      if (c->name == card(row))
        for (const auto& part : c->children())
          if (part->kind() == eng::Kind::Text && part->text() == text) return true;
    return false;
  }

  bool touchable(const std::string& name) {
    const auto all = objects();
    return std::any_of(all.begin(), all.end(),
                       [&](const eng::SeenObject& o) { return o.node->name == name; });
  }

  // A layer's place among the stage's children; a higher number is nearer the front. A layer that
  // is not on the stage would get the number of children and so seem to be in front of all of
  // them.
  int depth(const eng::Obj& layer) {
    const auto& stage = engine().stage()->children();
    return static_cast<int>(std::find(stage.begin(), stage.end(), layer) - stage.begin());
  }

  // The list of sounds grows over the whole test, so callers take a count beforehand and compare
  // the difference.
  long count(const std::string& sound) {
    const auto played = soundsPlayed();
    return std::count(played.begin(), played.end(), sound);
  }
};

TEST_F(UpgradesTest, ThePopupNamesTheLevelToBuyWithItsPriceOnAWhitePanel) {
  // Listed in row order, so that row - 1 picks the texts of the right track.
  const std::array<const std::vector<std::string>*, 4> levelTexts{
      &tables().cargoLevelDesc, &tables().engineLevelDesc, &tables().weaponLevelDesc,
      &tables().kitchenLevelDesc};
  // Set before the store opens, so that the cards are built with these levels. The mix of 0, 1 and
  // 2 shows that the popup follows each track's own level, and the large sum keeps every card
  // affordable.
  savedGame().upgradeLevels = {0, 1, 2, 1};
  savedGame().money = 1e9;
  openUpgrades();
  for (int row = 1; row <= 4; ++row) {
    SCOPED_TRACE(card(row));
    const game::UpgradeRecord& track = tables().upgradeData[static_cast<std::size_t>(row - 1)];
    const long opens = count("audio/menuOpen.mp3");
    const int before = level(row);
    ASSERT_TRUE(tapName(card(row)));
    ASSERT_TRUE(game::notificationOpen());
    EXPECT_EQ(game::popupKind(), game::PopupKind::Upgrade);
    EXPECT_EQ(count("audio/menuOpen.mp3"), opens + 1);
    EXPECT_TRUE(showsText("Upgrade " + track.name + " to"));
    // The current level is the index of the next level's text: row 3 has two levels, so entry 2
    // describes the third.
    EXPECT_TRUE(showsText((*levelTexts[static_cast<std::size_t>(row - 1)])[level(row)] + "?"));
    EXPECT_TRUE(showsText("Upgrade"));
    const auto picture = eng::frontMostImage(engine(), "images/" + track.img + ".png");
    ASSERT_NE(picture, nullptr);
    // The layer shows that the picture found is the popup's own and not one from another layer,
    // such as the store's cards.
    EXPECT_EQ(eng::layerOf(*picture), "notificationGroup");
    const auto& parts = layers().notificationGroup->children();
    // The panel has no name to look up, so it is recognised by its shape, its width of the screen
    // less 20 and its white fill.
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const eng::Obj& o) {
      return o->kind() == eng::Kind::Rect && o->width == game::screenW - 20 &&
             o->fillColor.r == 1 && o->fillColor.g == 1 && o->fillColor.b == 1;
    })) << "a white panel";
    ASSERT_TRUE(tapName("notificationBack"));
    EXPECT_EQ(level(row), before);
  }
  // The price with commas in the popup, as the card shows it in plain digits.
  ASSERT_TRUE(tapName(card(3)));
  EXPECT_TRUE(showsText("Cost: $500,000"));
  EXPECT_TRUE(cardHas(3, "$500000"));
  // Five popups have been opened and none confirmed, so not a cent may be missing.
  EXPECT_EQ(savedGame().money, 1e9);
}

// Buys all twelve levels in one visit to the store. Each round first reads the card, so it also
// checks that the purchase before it refreshed the price and level shown.
TEST_F(UpgradesTest, EachLevelCostsTheBaseTimesTheFactorPerLevelBoughtAndExactMoneyLeavesZero) {
  openUpgrades();
  for (int row = 1; row <= 4; ++row) {
    for (int l = 0; l < 3; ++l) {
      SCOPED_TRACE(card(row) + " level " + std::to_string(l));
      const double p = price(row, l);
      EXPECT_TRUE(cardHas(row, cardPrice(p)));
      // The card names the level on sale, one above the level owned.
      EXPECT_TRUE(cardHas(row, "Level " + std::to_string(l + 1)));
      const long buys = count("audio/buy.mp3");
      buy(row);
      EXPECT_EQ(level(row), l + 1);
      EXPECT_EQ(savedGame().money, 0);
      EXPECT_EQ(hud().moneyTxt->text(), "$0");
      EXPECT_EQ(count("audio/buy.mp3"), buys + 1);
    }
  }
}

// The five values that upgrades can change. Every case lists all of them, so that a track which
// touches another's value is caught too.
struct LevelValues {
  int cargoSpace;
  double boostStrength, rvSpeed, gunStrength, mealStrength;
};
constexpr LevelValues kLevel0{100, 1, kBaseSpeed, 2, 1};

struct TrackCase {
  int row;
  std::array<LevelValues, 3> levels;  // after buying levels 1, 2 and 3
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class UpgradeValuesTest : public UpgradesTest, public ::testing::WithParamInterface<TrackCase> {};

// The levels are bought one after another in the same game, so each row of the table holds the
// running result and not the change made by one level.
TEST_P(UpgradeValuesTest, EachLevelSetsItsValuesAndLeavesTheOtherTracksAlone) {
  const TrackCase& c = GetParam();
  openUpgrades();
  for (int l = 0; l < 3; ++l) {
    SCOPED_TRACE("level " + std::to_string(l + 1));
    buy(c.row);
    const LevelValues& want = c.levels[static_cast<std::size_t>(l)];
    EXPECT_EQ(savedGame().cargoSpace, want.cargoSpace);
    EXPECT_DOUBLE_EQ(savedGame().boostStrength, want.boostStrength);
    EXPECT_DOUBLE_EQ(savedGame().rvSpeed, want.rvSpeed);
    EXPECT_DOUBLE_EQ(game::gunStrength(), want.gunStrength);
    EXPECT_DOUBLE_EQ(savedGame().mealStrength, want.mealStrength);
  }
  // Only the bought track may have moved: for row 2 the expected levels are 0, 3, 0, 0.
  std::array<int, 4> levels{};
  levels[static_cast<std::size_t>(c.row - 1)] = 3;
  EXPECT_EQ(savedGame().upgradeLevels, levels);
}

// Third levels differ in kind from the first two. Cargo goes 200, 300, 500, but the engine doubles
// the boost twice and then the speed, while the weapon and kitchen values stop at 8 and 4.
INSTANTIATE_TEST_SUITE_P(Tracks, UpgradeValuesTest,
                         ::testing::Values(TrackCase{1,
                                                     {{{200, 1, kBaseSpeed, 2, 1},
                                                       {300, 1, kBaseSpeed, 2, 1},
                                                       {500, 1, kBaseSpeed, 2, 1}}}},
                                           TrackCase{2,
                                                     {{{100, 2, kBaseSpeed, 2, 1},
                                                       {100, 4, kBaseSpeed, 2, 1},
                                                       {100, 4, 2 * kBaseSpeed, 2, 1}}}},
                                           TrackCase{3,
                                                     {{{100, 1, kBaseSpeed, 4, 1},
                                                       {100, 1, kBaseSpeed, 8, 1},
                                                       {100, 1, kBaseSpeed, 8, 1}}}},
                                           TrackCase{4,
                                                     {{{100, 1, kBaseSpeed, 2, 2},
                                                       {100, 1, kBaseSpeed, 2, 4},
                                                       {100, 1, kBaseSpeed, 2, 4}}}}),
                         [](const ::testing::TestParamInfo<TrackCase>& info) {
                           // A test name may hold only letters, digits and underscores, which
                           // "Track1" to "Track4" do.
                           return "Track" + std::to_string(info.param.row);
                         });

// Checks the starting values twice: in the first game, and in a new game begun from the menu after
// one level of each track was bought, so that nothing carries over within the same run.
TEST_F(UpgradesTest, ANewGameStartsEveryTrackAtLevelZero) {
  EXPECT_EQ(savedGame().upgradeLevels, (std::array<int, 4>{}));
  EXPECT_EQ(savedGame().cargoSpace, kLevel0.cargoSpace);
  EXPECT_DOUBLE_EQ(savedGame().boostStrength, kLevel0.boostStrength);
  EXPECT_DOUBLE_EQ(savedGame().rvSpeed, kLevel0.rvSpeed);
  EXPECT_DOUBLE_EQ(game::gunStrength(), kLevel0.gunStrength);
  EXPECT_DOUBLE_EQ(savedGame().mealStrength, kLevel0.mealStrength);

  openUpgrades();
  for (int row = 1; row <= 4; ++row) buy(row);
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  ASSERT_TRUE(tapText("NEW GAME"));
  EXPECT_EQ(savedGame().upgradeLevels, (std::array<int, 4>{}));
  EXPECT_EQ(savedGame().cargoSpace, kLevel0.cargoSpace);
  EXPECT_DOUBLE_EQ(savedGame().boostStrength, kLevel0.boostStrength);
  EXPECT_DOUBLE_EQ(game::gunStrength(), kLevel0.gunStrength);
  EXPECT_DOUBLE_EQ(savedGame().mealStrength, kLevel0.mealStrength);
}

TEST_F(UpgradesTest, ACargoPurchaseShowsTheNewCapacityWhateverTheCargoHeld) {
  // An amount that stays the same throughout shows that only the capacity half of the readout
  // changes, and that it does so at once, with the store still open.
  savedGame().tonsUsed = 87;
  openUpgrades();
  for (const char* readout : {"87/200", "87/300", "87/500"}) {
    buy(1);
    EXPECT_EQ(hud().cargoText->text(), readout);
  }
}

TEST_F(UpgradesTest, ACardThatCostsMoreThanTheMoneyOpensNothing) {
  openUpgrades();
  // A cent short must be refused like a dollar. The comparison has to use the full amount and not
  // the whole dollars shown on the card.
  for (double short_ : {1.0, 0.01}) {
    savedGame().money = price(2, 0) - short_;
    ASSERT_TRUE(tapName(card(2)));
    EXPECT_FALSE(game::notificationOpen());
  }
  EXPECT_EQ(level(2), 0);
  EXPECT_EQ(savedGame().money, price(2, 0) - 0.01);
}

// The price is tested twice, at the tap on the card and again at the confirming tap. Here the
// money covers the first and falls a dollar short before the second, so nothing is bought or
// charged and no sound plays.
TEST_F(UpgradesTest, MoneyGoneWhileThePopupShowsBuysNothingAndNeverGoesBelowZero) {
  openUpgrades();
  savedGame().money = price(4, 0);
  ASSERT_TRUE(tapName(card(4)));
  savedGame().money = price(4, 0) - 1;
  const long buys = count("audio/buy.mp3");
  ASSERT_TRUE(tapText("Upgrade"));
  EXPECT_EQ(level(4), 0);
  EXPECT_EQ(savedGame().money, price(4, 0) - 1);
  EXPECT_DOUBLE_EQ(savedGame().mealStrength, 1);
  EXPECT_EQ(count("audio/buy.mp3"), buys);
}

TEST_F(UpgradesTest, TheTopLevelShowsMaxLevelAndTakesNoTapsAlsoInTheNextStore) {
  openUpgrades();
  buy(3);
  buy(3);
  // Taken while the third level is still on sale, to compare later with what was charged and to
  // see that the price is gone from the card.
  const std::string shown = cardPrice(price(3, 2));
  ASSERT_TRUE(cardHas(3, shown));
  savedGame().money = price(3, 2) + 7;
  ASSERT_TRUE(tapName(card(3)));
  ASSERT_TRUE(tapText("Upgrade"));
  EXPECT_EQ(savedGame().money, 7);  // the third level charged the price its card showed

  // The first pass looks at the card as the purchase left it. Its last lines close and reopen the
  // store, so the second pass sees a card built from the saved level.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "after the purchase" : "in the store opened again");
    EXPECT_TRUE(cardHas(3, "MAX LEVEL"));
    EXPECT_TRUE(cardHas(3, "MAXIMUM"));
    EXPECT_FALSE(cardHas(3, shown));
    EXPECT_FALSE(touchable(card(3)));
    // With this much money, a price that is too high cannot be the reason why nothing opens.
    savedGame().money = 1e12;
    const auto c =
        std::find_if(layers().cardGroup->children().begin(), layers().cardGroup->children().end(),
                     [](const eng::Obj& o) { return o->name == card(3); });
    ASSERT_NE(c, layers().cardGroup->children().end());
    // The card no longer takes touches, so the tap goes to its position on the screen and not to
    // its name.
    tapAt((*c)->x, (*c)->y);
    EXPECT_FALSE(game::notificationOpen());
    EXPECT_EQ(level(3), 3);
    ASSERT_TRUE(tapName("storeBack"));
    openUpgrades();
  }
}

TEST_F(UpgradesTest, AfterAPurchaseTheStoreStaysOpenPausedAndUsable) {
  openUpgrades();
  buy(2);
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_TRUE(layers().notificationGroup->children().empty());
  EXPECT_TRUE(storeOpen());
  EXPECT_TRUE(game::storeUpgradeOn());
  EXPECT_TRUE(game::worldPaused());
  // While the popup showed, its layer lay over the store. The purchase must put the store back in
  // front, with the cards above it and the days-left banner above everything.
  EXPECT_GT(depth(layers().storeGroup), depth(layers().notificationGroup));
  EXPECT_GT(depth(layers().cardGroup), depth(layers().storeGroup));
  EXPECT_EQ(engine().stage()->children().back(), layers().counterGroup);

  // The debt grows whenever the world runs, so an unchanged amount after 30 frames shows that the
  // pause truly holds.
  const double debt = savedGame().debtMoney;
  runFrames(30);
  EXPECT_EQ(savedGame().debtMoney, debt);
  EXPECT_TRUE(game::worldPaused());

  // The refreshed card takes the next level at its new price.
  EXPECT_TRUE(cardHas(2, cardPrice(price(2, 1))));
  EXPECT_TRUE(cardHas(2, "Level 2"));
  buy(2);
  EXPECT_EQ(level(2), 2);
  ASSERT_TRUE(tapText("Crew"));  // the tabs answer again
  EXPECT_TRUE(game::storeCrewOn());
  ASSERT_TRUE(tapName("storeBack"));
  EXPECT_FALSE(game::worldPaused());
}

// The order of the layers turns round twice: the store covers the HUD, the popup brings the HUD
// and itself over the cards, and closing it puts the cards back on top.
TEST_F(UpgradesTest, TheHudComesForwardOverTheStoreWhileThePopupShows) {
  openUpgrades();
  EXPECT_GT(depth(layers().storeGroup), depth(layers().uiGroup));
  // A card that costs more than the money at hand would open no popup.
  savedGame().money = price(1, 0);
  ASSERT_TRUE(tapName(card(1)));
  EXPECT_GT(depth(layers().uiGroup), depth(layers().cardGroup));
  EXPECT_GT(depth(layers().notificationGroup), depth(layers().cardGroup));
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_GT(depth(layers().cardGroup), depth(layers().uiGroup));
}

TEST_F(UpgradesTest, BoughtLevelsWorkAtTheStations) {
  openUpgrades();
  buy(2);
  // Three kitchen levels raise the meal strength from 1 to 2 and 4, where it stays, and the last
  // one adds medkits.
  for (int l = 0; l < 3; ++l) buy(4);
  ASSERT_TRUE(tapName("storeBack"));

  ASSERT_TRUE(tapName("engineStation"));
  game::setBoostDegrade(0);  // the tap's charge whole, without the decay of its frames
  const double boost = savedGame().boost;
  ASSERT_TRUE(tapName("moveTouch"));
  // One engine level doubles the boost strength from 1 to 2, so a single tap adds 2.
  EXPECT_DOUBLE_EQ(savedGame().boost, boost + 2);
  ASSERT_TRUE(tapName("activityBack"));

  savedGame().foodPallet = 10;
  ASSERT_TRUE(tapName("cookStation"));
  ASSERT_TRUE(tapName("cookTouch"));
  // One tap adds the meal strength: 10 + 4 = 14.
  EXPECT_DOUBLE_EQ(savedGame().foodPallet, 14);
  // A pallet at 100 makes the next tap produce goods, which saves the many taps needed to fill it.
  savedGame().foodPallet = 100;
  ASSERT_TRUE(tapName("cookTouch"));
  EXPECT_EQ(savedGame().goodsHave[goodsSlot(Good::Medkit)],
            1);  // the third kitchen level makes medkits
}

TEST_F(UpgradesTest, LevelsAreSavedAndAContinuedGameHasTheirValues) {
  openUpgrades();
  buy(1);
  buy(3);
  buy(3);
  ASSERT_TRUE(tapName("storeBack"));
  savedGame().statDaysPassed = 1;  // as if it had travelled, so that it can be continued
  runFrames(2);
  // The file is read straight from disk below, so any write still pending has to be finished
  // first.
  engine().files.flush();
  const auto file =
      nlohmann::json::parse(test::readFile((fs::path(documents()) / "savedData.txt").string()));
  EXPECT_EQ(file.at("upgradeLevels"), nlohmann::json({1, 0, 2, 0}));
  EXPECT_EQ(file.at("cargoSpace"), 200);

  restartGame();
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  EXPECT_EQ(savedGame().upgradeLevels, (std::array<int, 4>{1, 0, 2, 0}));
  // Gun strength is checked before the store is opened, so it must come from the loaded levels
  // alone: two weapon levels take it from 2 to 4 to 8.
  EXPECT_DOUBLE_EQ(game::gunStrength(), 8);  // from the first shot
  openUpgrades();
  EXPECT_TRUE(cardHas(3, cardPrice(price(3, 2))));
  EXPECT_TRUE(cardHas(3, "Level 3"));
}

}  // namespace
