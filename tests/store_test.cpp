// Store screen: opening from the Trade spot, the three tabs and their cards, and closing.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/goods.hpp"
#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/travel.hpp"
#include "game/flow/world_tick.hpp"
#include "game/trade/store.hpp"
#include "tests/harness.hpp"

namespace {

using game::hud;
using game::layers;
using game::savedGame;
using game::tables;

// Plays the store screen through simulated touches and frames, then compares the drawn objects,
// recorded sounds and game state with what a player should find. A typical test prepares the saved
// game or the goods prices, taps "radio" to open the store, picks a tab by its label and reads the
// cards off the card layer. The cards show values as they stood when built, so data that a card
// must show is set before the tap. The store, its popups and the world pause are linked: closing a
// popup must leave the store open and the world still paused.
class StoreTest : public test::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Set after the base set-up, so these eight prices are the ones in force. Card n shows element
    // n - 1: card1 shows $100 and card8 shows $18000.
    game::goodsCost() = {100, 40000, 1000, 20, 5000, 500, 250, 18000};
  }

  bool storeOpen() { return !layers().storeGroup->children().empty(); }

  // Searches the harness's list of objects, not the card layer. A maxed upgrade card is missing
  // here though cardNamed still finds it, so an empty result does not prove that nothing is drawn.
  std::optional<eng::SeenObject> object(const std::string& name) {
    for (const auto& o : objects())
      if (o.node->name == name) return o;
    return std::nullopt;
  }

  // The texts a card holds, top to bottom as built.
  std::vector<std::string> cardTexts(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& child : cardNamed(name)->children())
      if (child->kind() == eng::Kind::Text) out.push_back(child->text());
    return out;
  }

  // Looks at the card layer itself, so it also finds cards that take no touches. A name that
  // matches no card is recorded as a failure before nullptr is returned.
  eng::Obj cardNamed(const std::string& name) {
    for (const auto& card : layers().cardGroup->children())
      if (card->name == name) return card;
    ADD_FAILURE() << "no card " << name;
    return nullptr;
  }

  // Compares whole texts, so "$100" does not match a card that reads "$1000".
  bool cardHas(const std::string& name, const std::string& text) {
    const auto all = cardTexts(name);
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  // Counts over everything recorded so far, so a test that cares about one step compares with a
  // count taken before it.
  long soundCount(const std::string& file) {
    const auto all = soundsPlayed();
    return std::count(all.begin(), all.end(), file);
  }

  // A tab label's colour: white when its tab shows.
  bool labelWhite(const std::string& text) {
    // Only labels on the store's own layer count, so the same word drawn on another layer cannot
    // answer for the tab.
    for (const auto& t : eng::visibleTexts(engine()))
      if (t.text == text && t.layer == "storeGroup")
        return t.node->fillColor.r == 1 && t.node->fillColor.g == 1 && t.node->fillColor.b == 1;
    ADD_FAILURE() << "no label " << text;
    return false;
  }

  // Joins the names of all white labels instead of stopping at the first. Comparing the result
  // with one name therefore also proves that the other two are not white; two lit tabs would give,
  // say, "SuppliesCrew".
  std::string shownTab() {
    std::string shown;
    for (const char* tab : {"Supplies", "Crew", "Upgrades"})
      if (labelWhite(tab)) shown += tab;
    return shown;
  }
};

TEST_F(StoreTest, OpensOnSuppliesWithTheWorldPausedAndTheBackButtonLetsItRun) {
  ASSERT_TRUE(tapName("radio"));
  game::holdRight(true);  // a held walk pad moves the player only while the world runs
  EXPECT_TRUE(storeOpen());
  EXPECT_TRUE(game::worldPaused());
  EXPECT_TRUE(game::storeSuppliesOn());
  EXPECT_FALSE(game::storeCrewOn());
  EXPECT_FALSE(game::storeUpgradeOn());
  EXPECT_EQ(shownTab(), "Supplies");
  EXPECT_EQ(soundsPlayed().back(), "audio/menuOpen.mp3");
  EXPECT_TRUE(object("settings"));  // the top bar stays usable over the store
  EXPECT_TRUE(object("moneyTxt"));

  // Walking may show as the player moving or as the background sliding, so both positions are
  // kept. While paused neither may change; after closing, a change in either one is enough.
  const float x = hud().player->x, offset = layers().bGroup->x;
  const double debt = savedGame().debtMoney;
  runFrames(30);
  EXPECT_EQ(hud().player->x, x);
  EXPECT_EQ(layers().bGroup->x, offset);
  EXPECT_EQ(savedGame().debtMoney, debt);
  EXPECT_TRUE(game::worldPaused());

  ASSERT_TRUE(tapName("storeBack"));
  EXPECT_EQ(soundCount("audio/menuClose.mp3"), 1);
  EXPECT_FALSE(storeOpen());
  EXPECT_TRUE(layers().cardGroup->children().empty());
  EXPECT_FALSE(game::storeSuppliesOn() || game::storeCrewOn() || game::storeUpgradeOn());
  EXPECT_FALSE(game::worldPaused());
  // The list of cargo texts belongs to the goods cards and must be emptied together with them, or
  // it would go on holding texts of cards that are gone.
  EXPECT_TRUE(game::lists().goodCargoTextArray.empty());
  runFrames(5);
  EXPECT_TRUE(hud().player->x != x || layers().bGroup->x != offset);
}

TEST_F(StoreTest, SuppliesShowsEightGoodsCardsInTwoRowsWithPlainPricesAndTonsHeld) {
  // The tons held add up to the 16 set as used (3 + 12 + 1), which keeps the saved game
  // consistent.
  savedGame().goodsHave = {3, 0, 0, 12, 0, 0, 0, 1};
  savedGame().tonsUsed = 16;
  ASSERT_TRUE(tapName("radio"));
  for (int i = 1; i <= game::kGoodsCount; ++i) {
    const std::string name = "card" + std::to_string(i);
    const auto k = static_cast<std::size_t>(i - 1);
    SCOPED_TRACE(name);
    EXPECT_TRUE(eng::frontMostImage(engine(), "images/i-" + std::to_string(i) + ".png"));
    // Comparing the whole list fixes the order (name, price, tons held) and rules out further
    // texts directly on the card. Card1 must give its name, "$100" and "3".
    EXPECT_EQ(cardTexts(name), (std::vector<std::string>{
                                   game::goodsNames[k], "$" + std::to_string(game::goodsCost()[k]),
                                   std::to_string(savedGame().goodsHave[k])}));
    const auto card = object(name);
    ASSERT_TRUE(card);
    // Card5 starts the second row, so it has no left neighbour to compare with; its place is
    // checked against card1 after the loop.
    if (i > 1 && i != 5) {  // left to right in each row
      const auto before = object("card" + std::to_string(i - 1));
      EXPECT_GT(card->x, before->x);
      EXPECT_EQ(card->y, before->y);
    }
  }
  EXPECT_GT(object("card5")->y, object("card1")->y);
  EXPECT_EQ(object("card5")->x, object("card1")->x);
  EXPECT_TRUE(showsText("$40000"));
  EXPECT_TRUE(showsText("$18000"));
}

TEST_F(StoreTest, TabsSwitchAsTheirTouchesSayAndTheShownTabIgnoresItsLabel) {
  ASSERT_TRUE(tapName("radio"));
  // Opening the store has already played this sound, so later checks count from here: each real
  // tab switch adds one, and a tap on the shown tab adds none.
  const long opened = soundCount("audio/menuOpen.mp3");

  // Crew and Upgrades switch when the touch ends.
  const auto crew = object("Crew");
  ASSERT_TRUE(crew);
  // Began and Ended are sent in separate frames because a whole tap would not show which of the
  // two makes the switch.
  touch(eng::TouchPhase::Began, 1, crew->x, crew->y);
  runFrames(1);
  EXPECT_TRUE(game::storeSuppliesOn());
  touch(eng::TouchPhase::Ended, 1, crew->x, crew->y);
  runFrames(1);
  EXPECT_TRUE(game::storeCrewOn());
  EXPECT_FALSE(game::storeSuppliesOn());
  EXPECT_EQ(shownTab(), "Crew");
  EXPECT_FALSE(object("card1"));
  EXPECT_TRUE(object("crew1"));
  EXPECT_EQ(soundCount("audio/menuOpen.mp3"), opened + 1);

  ASSERT_TRUE(tapText("Crew"));  // already shown: nothing
  EXPECT_EQ(soundCount("audio/menuOpen.mp3"), opened + 1);

  ASSERT_TRUE(tapText("Upgrades"));
  EXPECT_TRUE(game::storeUpgradeOn());
  EXPECT_FALSE(game::storeCrewOn());
  EXPECT_EQ(shownTab(), "Upgrades");
  EXPECT_FALSE(object("crew1"));
  EXPECT_TRUE(object("upgrade1"));

  // Supplies switches as soon as the touch begins.
  const auto supplies = object("Supplies");
  ASSERT_TRUE(supplies);
  touch(eng::TouchPhase::Began, 2, supplies->x, supplies->y);
  runFrames(1);
  EXPECT_TRUE(game::storeSuppliesOn());
  EXPECT_FALSE(game::storeUpgradeOn());
  EXPECT_EQ(shownTab(), "Supplies");
  EXPECT_TRUE(object("card8"));
  EXPECT_FALSE(object("upgrade1"));
  touch(eng::TouchPhase::Ended, 2, supplies->x, supplies->y);
  runFrames(1);
  // Three switches in all: Crew, Upgrades, Supplies. Lifting the finger after Supplies has
  // switched must not count as a fourth.
  EXPECT_EQ(soundCount("audio/menuOpen.mp3"), opened + 3);
  // Eight and not sixteen: the list must start afresh when the goods cards are built a second
  // time.
  EXPECT_EQ(game::lists().goodCargoTextArray.size(), 8u);
  EXPECT_EQ(layers().cardGroup->children().size(), 8u) << "the goods cards alone";
}

TEST_F(StoreTest, CrewCardsOfferTheFirstFourOfTheRosterAndCoverThoseOnBoard) {
  // A copy of the roster's third row, shared by the role slot and the crew list so that both hold
  // the same record. This is why only crew3 is expected to be covered.
  auto hired = std::make_shared<game::CrewRecord>(game::roster()[2]);
  savedGame().crewTactical = hired;
  savedGame().crewHolderArray.push_back(hired);
  ASSERT_TRUE(tapName("radio"));
  ASSERT_TRUE(tapText("Crew"));
  EXPECT_FALSE(showsText("HIRED"));  // the covers come a moment after the cards
  runFrames(1);

  const auto all = texts();
  EXPECT_EQ(std::count(all.begin(), all.end(), "HIRED"), 1);
  for (int i = 1; i <= 4; ++i) {
    const game::CrewRecord& member = game::roster()[static_cast<std::size_t>(i - 1)];
    const std::string name = "crew" + std::to_string(i);
    SCOPED_TRACE(name);
    EXPECT_TRUE(cardHas(name, member.name));
    EXPECT_TRUE(cardHas(name, "$" + std::to_string(static_cast<long long>(member.cost))));
    EXPECT_EQ(cardHas(name, "HIRED"), i == 3);
    EXPECT_TRUE(eng::frontMostImage(engine(), "images/" + member.img + ".png"));
    // One icon per skill and one box per skill point.
    std::vector<std::string> icons;
    int boxes = 0;
    for (const auto& part : cardNamed(name)->children()) {
      if (part->kind() == eng::Kind::Image && part->file().find("skill") != std::string::npos)
        icons.push_back(part->file());
      // Skill boxes are recognised by their 18 x 18 size alone, so another rectangle of that size
      // placed directly on the card would be counted too. Skills of 5, 3 and 2 would need ten
      // boxes.
      if (part->kind() == eng::Kind::Rect && part->width == 18 && part->height == 18) ++boxes;
    }
    EXPECT_EQ(icons, (std::vector<std::string>{"images/askill.png", "images/eskill.png",
                                               "images/cskill.png"}));
    EXPECT_EQ(boxes, member.aSkill + member.eSkill + member.cSkill);
  }

  ASSERT_TRUE(tapName("crew3"));  // the cover swallows the touch
  EXPECT_FALSE(game::notificationOpen());

  ASSERT_TRUE(tapName("crew2"));
  EXPECT_TRUE(game::notificationOpen());
  EXPECT_EQ(game::popupKind(), game::PopupKind::Recruit);
  // The target counts from 1, like the card names: crew2 gives 2, which is roster row index 1.
  EXPECT_EQ(game::storeActiveTarget(), 2);
  ASSERT_TRUE(tapText("Upgrades"));  // the popup holds the tabs still
  EXPECT_TRUE(game::storeCrewOn());
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_TRUE(storeOpen());
  EXPECT_TRUE(game::storeCrewOn());
  EXPECT_TRUE(game::worldPaused());
  EXPECT_TRUE(object("crew2"));
}

TEST_F(StoreTest, UpgradeCardsShowTheirPriceAndLevelOrTheMaximumAndTakeOnlyAffordableTouches) {
  // One track at each level from 0 to 3, so a single pass covers three cards on sale and one at
  // its maximum.
  savedGame().upgradeLevels = {0, 1, 2, 3};
  savedGame().money = 1e9;
  ASSERT_TRUE(tapName("radio"));
  ASSERT_TRUE(tapText("Upgrades"));
  for (int row = 1; row <= 4; ++row) {
    const auto r = static_cast<std::size_t>(row - 1);
    const game::UpgradeRecord& track = tables().upgradeData[r];
    const std::string name = "upgrade" + std::to_string(row);
    SCOPED_TRACE(name);
    EXPECT_TRUE(cardHas(name, track.name));
    EXPECT_TRUE(cardHas(name, track.description));
    EXPECT_TRUE(eng::frontMostImage(engine(), "images/" + track.img + ".png"));
    const int level = savedGame().upgradeLevels[r];
    if (level == 3) {
      EXPECT_TRUE(cardHas(name, "MAX LEVEL"));
      EXPECT_TRUE(cardHas(name, "MAXIMUM"));
      EXPECT_FALSE(object(name));  // takes no touches
      continue;
    }
    // Works the price out separately from upgradePrice: level 0 costs the base, level 2 the base
    // times the factor twice. The card shows it cut to whole dollars, beside the level being sold,
    // which is one above the level owned.
    double price = track.baseCost;
    for (int l = 0; l < level; ++l) price *= tables().incrementalCost;
    EXPECT_TRUE(cardHas(name, "$" + std::to_string(static_cast<long long>(price))));
    EXPECT_TRUE(cardHas(name, "Level " + std::to_string(level + 1)));
  }

  const double price = game::upgradePrice(tables().upgradeData[1], savedGame().upgradeLevels[1]);
  // The money changes after the cards are built, so the check must happen at the touch. One dollar
  // short is refused, and exactly the price is enough.
  savedGame().money = price - 1;
  ASSERT_TRUE(tapName("upgrade2"));
  EXPECT_FALSE(game::notificationOpen());
  savedGame().money = price;
  ASSERT_TRUE(tapName("upgrade2"));
  EXPECT_TRUE(game::notificationOpen());
  EXPECT_EQ(game::popupKind(), game::PopupKind::Upgrade);
  EXPECT_EQ(game::storeActiveTarget(), 2);
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_TRUE(game::storeUpgradeOn());
  EXPECT_TRUE(game::worldPaused());
}

TEST_F(StoreTest, ThePriceOfALevelGrowsByTheFactorForEveryLevelBought) {
  const game::UpgradeRecord track{.baseCost = 2500};
  double price = 2500;
  for (int level = 0; level < 3; ++level) {
    // Checked before multiplying, so level 0 must cost the plain base of 2500. The comparison
    // allows for the last-digit rounding of repeated multiplication.
    EXPECT_DOUBLE_EQ(game::upgradePrice(track, level), price) << level;
    price *= tables().incrementalCost;
  }
}

TEST_F(StoreTest, TheTradeSpotDoesNothingWhileDrivingOrStopped) {
  game::setCourseTo(2);
  runFrames(2);
  ASSERT_TRUE(tapName("radio"));
  EXPECT_FALSE(storeOpen());
  EXPECT_FALSE(game::storeSuppliesOn());
  EXPECT_FALSE(game::worldPaused());

  game::stopDriving();
  // The test sets the label itself after ending the drive, so the stopped case does not depend on
  // playing the game up to that point.
  hud().btmTimeText->setText("Stopped");
  ASSERT_TRUE(tapName("radio"));
  EXPECT_FALSE(storeOpen());
  EXPECT_FALSE(game::worldPaused());
}

}  // namespace

namespace {

// The cards reach two units below the popup's band: a tap there must not stack a second popup.
TEST_F(StoreTest, ACardBelowAnOpenPopupOpensNoSecondOne) {
  // Enough money for the first upgrade; without it the first tap would open no popup and the test
  // would have nothing to stack on.
  game::savedGame().money = 1e7;
  ASSERT_TRUE(tapName("radio"));
  ASSERT_TRUE(tapText("Upgrades"));
  const auto card = object("upgrade1");
  ASSERT_TRUE(card);
  ASSERT_TRUE(tapName("upgrade1"));
  ASSERT_TRUE(game::notificationOpen());
  const std::size_t shown = layers().notificationGroup->children().size();
  // The card's y is its middle, so this lands one unit above its lower edge, inside the strip that
  // the popup leaves uncovered.
  tapAt(card->x, card->y + card->h / 2 - 1);
  EXPECT_EQ(layers().notificationGroup->children().size(), shown);
}

// The hint's name ("cheap", "dear") and its arrow, "" when a group shows none.
std::string hintIn(const eng::Obj& group) {
  for (const auto& child : group->children())
    if (child->name == "cheap" || child->name == "dear") {
      // The first part with a picture file supplies the arrow, so the result reads like "cheap
      // images/priceDown.png". Parts without a file are passed over.
      for (const auto& part : child->children())
        if (!part->file().empty()) return child->name + " " + part->file();
    }
  return "";
}

TEST_F(StoreTest, TheCardAndTheDealerSayWhetherTodaysPriceIsCheapOrDear) {
  struct Case {
    long long price;  // of FOOD, whose usual price is $100
    const char* hint;
  };
  // The cases sit on both sides of each limit around the usual $100: 80 is still cheap and 81 is
  // not, 124 is still plain and 125 is dear. 34 and 300 lie well beyond the limits.
  const Case cases[] = {
      {34, "cheap images/priceDown.png"}, {80, "cheap images/priceDown.png"}, {81, ""}, {124, ""},
      {125, "dear images/priceUp.png"},   {300, "dear images/priceUp.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    // The price must be in place before the store opens, because the card gets its hint then. The
    // dealer and the store are both closed at the end so that the next case builds them anew.
    game::goodsCost()[0] = c.price;
    ASSERT_TRUE(tapName("radio"));
    EXPECT_EQ(hintIn(cardNamed("card1")), c.hint);
    ASSERT_TRUE(tapName("card1"));
    EXPECT_EQ(hintIn(layers().buysellGroup), c.hint);
    ASSERT_TRUE(tapName("dealerClose"));
    ASSERT_TRUE(tapName("storeBack"));
  }
}

}  // namespace
