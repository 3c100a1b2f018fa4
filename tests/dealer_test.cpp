// Dealer dialog: the trade arithmetic, and trades played through the store's goods cards.
#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <random>
#include <string>

#include "game/core/goods.hpp"
#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/trade/dealer.hpp"
#include "game/trade/store.hpp"
#include "tests/harness.hpp"

namespace {

using game::BuyRefusal;
using game::hud;
using game::layers;
using game::lists;
using game::savedGame;

TEST(DealerArithmetic, AffordableHoldableAndPossible) {
  struct Case {
    double money;
    long long price;
    // room is the tons already stowed, not the tons free: a space of 100 with a room of 80 leaves
    // 20 holdable.
    int space, room;
    long long affordable, holdable, possible;
  };
  const Case cases[] = {
      {950, 100, 100, 80, 9, 20, 9},          // the money is short of the room
      {950, 100, 100, 95, 9, 5, 5},           // the room is short of the money
      {500, 100, 100, 95, 5, 5, 5},           // both the same: that number
      {99, 100, 100, 0, 0, 100, 0},           // not one ton
      {1000000, 40000, 100, 100, 25, 0, 0},   // a full hold
      {150.75, 50, 500, 0, 3, 500, 3},        // cents do not buy a ton
      {2400000, 40000, 100, 0, 60, 100, 60},  // exactly sixty rifles
      {1e9, 6, 500, 499, 166666666, 1, 1},    // a fortune and one free ton
      {950, 100, 100, 150, 9, 0, 0},          // a hold filled past its space takes nothing
  };
  for (const Case& c : cases) {
    const long long affordable = game::goodsAffordable(c.money, c.price);
    const int holdable = game::goodsHoldable(c.space, c.room);
    EXPECT_EQ(affordable, c.affordable) << c.money << " at " << c.price;
    EXPECT_EQ(holdable, c.holdable) << c.room << "/" << c.space;
    // The possible purchase is the smaller of the two limits. With 950 at 100 a ton the money buys
    // 9 tons; 20 free tons leave it at 9, while 5 free tons cut it to 5.
    EXPECT_EQ(game::goodsPossible(affordable, holdable), c.possible) << c.money << ", " << c.room;
  }
}

// Position is a percentage from 0 to 100 of the most that can be traded, and part of a ton is
// dropped. 50% of 7 is 3.5 and gives 3; 99% of 500 gives exactly 495. The result must not lose a
// ton to floating point, as 29, 57 and 58% of 100 would show.
TEST(DealerArithmetic, TheSliderTakesItsShareRoundedDown) {
  struct Case {
    int position;
    long long most, tons;
  };
  const Case cases[] = {
      {50, 7, 3},  // 3.5
      {100, 7, 7},   {0, 7, 0},     {1, 99, 0}, {99, 500, 495},
      {100, 0, 0},   {29, 100, 29},  // 29 times 0.01 in floating point comes to 28.999...
      {58, 100, 58}, {57, 100, 57},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::sliderQuantity(c.position, c.most), c.tons) << c.position << "% of " << c.most;
}

// With nothing possible, the full hold is tested first and the money second, so a player who lacks
// both is told about the hold. As soon as one ton is possible there is no refusal.
TEST(DealerArithmetic, AFullHoldIsNamedBeforeALackOfMoney) {
  struct Case {
    long long possible, affordable;
    int room, space;
    BuyRefusal refusal;
  };
  const Case cases[] = {
      {0, 0, 100, 100, BuyRefusal::CargoFull},  // full and broke
      {0, 9, 100, 100, BuyRefusal::CargoFull},
      {0, 0, 20, 100, BuyRefusal::InsufficientFunds},
      {5, 5, 95, 100, BuyRefusal::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::buyRefusal(c.possible, c.affordable, c.room, c.space), c.refusal)
        << c.possible << " possible, " << c.affordable << " affordable, " << c.room << "/"
        << c.space;
}

// The store open on its Supplies tab at known prices.
class DealerTest : public test::PlayTest {
 protected:
  // The prices are fixed before the store opens, since the cards show them. Card n belongs to
  // element n - 1: food costs 100, the rifle 40000, the saw 1000. The tests also count on the 500
  // in money that a game starts with.
  void SetUp() override {
    PlayTest::SetUp();
    game::goodsCost() = {100, 40000, 1000, 20, 5000, 500, 250, 18000};
    ASSERT_TRUE(tapName("radio"));
    ASSERT_TRUE(game::storeSuppliesOn());
  }

  // Keeps the tons used equal to the sum of the goods, as the trades must. It leaves the HUD and
  // the cards alone; their texts are compared after a trade has rewritten them.
  void setCargo(const std::array<int, 8>& have) {
    savedGame().goodsHave = have;
    savedGame().tonsUsed = std::accumulate(have.begin(), have.end(), 0);
  }

  std::optional<eng::SeenObject> object(const std::string& name) {
    for (const auto& o : objects())
      if (o.node->name == name) return o;
    return std::nullopt;
  }

  // Looks at what is on the layer, independently of the buySellOn flag. The tests check both, so
  // that neither a flag left on nor a panel left standing goes unnoticed.
  bool dialogOpen() { return !layers().buysellGroup->children().empty(); }

  // Takes the handle from the right end of the track (where every view starts it) to position.
  void dragSliderTo(int position) {
    const auto slider = object("dealerSlider");
    ASSERT_TRUE(slider);
    const auto& parts = slider->node->children();
    // The track is recognised by its kind, being the rounded rectangle among the slider's parts.
    const auto track = std::find_if(parts.begin(), parts.end(), [](const eng::Obj& part) {
      return part->kind() == eng::Kind::RoundedRect;
    });
    ASSERT_NE(track, parts.end());
    float x, y, w, h;
    eng::contentBounds(**track, x, y, w, h);
    // contentBounds gives the centre and the size, so the left end is half a width back. Position
    // 60 then lies at left plus 0.6 of the width.
    const float left = x - w / 2;
    const int id = nextTouch++;
    // The touch begins on the handle at the right end; a slider already moved would not be caught
    // there. A frame runs after each phase, and the touch ends where it was moved to, so that the
    // release does not change the position.
    touch(eng::TouchPhase::Began, id, left + w, y);
    runFrames(1);
    touch(eng::TouchPhase::Moved, id, left + w * static_cast<float>(position) / 100, y);
    runFrames(1);
    touch(eng::TouchPhase::Ended, id, left + w * static_cast<float>(position) / 100, y);
    runFrames(1);
  }

  // Cards are numbered from 1, the array from 0.
  std::string heldOnCard(int index) {
    return lists().goodCargoTextArray[static_cast<std::size_t>(index - 1)]->text();
  }

  long count(const std::vector<std::string>& all, const std::string& s) {
    return std::count(all.begin(), all.end(), s);
  }

  // Raised with each touch the fixture makes itself, so that no two of them share an id.
  int nextTouch = 900;
};

// With 500 in money at 100 a ton the dialog offers 5 tons, and 60% of 5 is 3. That costs 300,
// which leaves 200. The traded sum follows the money and falls to -300, while the count of tons
// sold does not move on a purchase.
TEST_F(DealerTest, ABuyChangesMoneyCargoHudCardAndStatistics) {
  ASSERT_TRUE(tapName("card1"));
  EXPECT_TRUE(game::buySellOn());
  EXPECT_FALSE(showsText("BUY"));  // nothing held: the buy view at once
  EXPECT_TRUE(showsText("FOOD Dealer"));
  EXPECT_TRUE(showsText("$100 Per Ton"));
  EXPECT_TRUE(showsText("Buy 5 FOOD?"));
  EXPECT_TRUE(showsText("Cost: $500"));
  EXPECT_EQ(soundsPlayed().back(), "audio/menuOpen.mp3");

  dragSliderTo(60);
  EXPECT_TRUE(showsText("Buy 3 FOOD?"));
  EXPECT_TRUE(showsText("Cost: $300"));
  ASSERT_TRUE(tapText("Buy"));

  EXPECT_FALSE(game::buySellOn());
  EXPECT_FALSE(dialogOpen());
  EXPECT_EQ(soundsPlayed().back(), "audio/buy.mp3");
  EXPECT_EQ(savedGame().money, 200);
  EXPECT_EQ(savedGame().goodsHave[0], 3);
  EXPECT_EQ(savedGame().tonsUsed, 3);
  EXPECT_EQ(savedGame().statGoodsTraded, -300);
  EXPECT_EQ(savedGame().statItemNumSold[0], 0);
  EXPECT_EQ(hud().moneyTxt->text(), "$200");
  EXPECT_EQ(hud().cargoText->text(), "3/100");
  EXPECT_EQ(heldOnCard(1), "3");
  EXPECT_TRUE(game::storeSuppliesOn());  // the store stays on its tab
  EXPECT_TRUE(game::worldPaused());
}

// Ten tons are held, and there is money and room for more, so the choice comes first. 45% of 10 is
// 4.5 and sells 4 tons: the money goes from 500 to 900, the traded sum to 400, and 6 tons remain.
TEST_F(DealerTest, ASellChangesMoneyCargoHudCardAndStatistics) {
  setCargo({10, 0, 0, 0, 0, 0, 0, 0});
  const auto sounds = soundsPlayed().size();
  ASSERT_TRUE(tapName("card1"));
  ASSERT_TRUE(showsText("BUY"));
  ASSERT_TRUE(tapText("SELL"));
  EXPECT_TRUE(showsText("Sell 10 FOOD?"));
  EXPECT_TRUE(showsText("Earn: $1,000"));
  EXPECT_EQ(soundsPlayed().size(), sounds);  // the choice and the sell view are silent

  dragSliderTo(45);
  EXPECT_TRUE(showsText("Sell 4 FOOD?"));
  ASSERT_TRUE(tapText("Sell"));

  EXPECT_FALSE(dialogOpen());
  EXPECT_EQ(soundsPlayed().back(), "audio/sell.mp3");
  EXPECT_EQ(savedGame().money, 900);
  EXPECT_EQ(savedGame().goodsHave[0], 6);
  EXPECT_EQ(savedGame().tonsUsed, 6);
  EXPECT_EQ(savedGame().statGoodsTraded, 400);
  EXPECT_EQ(savedGame().statItemNumSold[0], 4);
  EXPECT_EQ(hud().moneyTxt->text(), "$900");
  EXPECT_EQ(hud().cargoText->text(), "6/100");
  EXPECT_EQ(heldOnCard(1), "6");
}

// The choice between buying and selling appears only when both are possible. If just one is, its
// view opens directly, and if neither is, the reason for the refusal shows. Opening and closing
// must leave the record as it was.
TEST_F(DealerTest, TheDialogOpensOnWhatCanBeDone) {
  struct Case {
    const char* what;
    std::array<int, 8> have;
    double money;
    const char* shows;
    const char* charge = "";  // the charge text, for a view that offers a purchase
  };
  const Case cases[] = {
      {"held, room and money", {5, 0, 0, 0, 0, 0, 0, 0}, 500, "BUY"},
      {"held in a full hold", {5, 95, 0, 0, 0, 0, 0, 0}, 500, "Sell 5 FOOD?"},
      {"held without money for a ton", {5, 0, 0, 0, 0, 0, 0, 0}, 99, "Sell 5 FOOD?"},
      {"none in a full hold", {0, 100, 0, 0, 0, 0, 0, 0}, 500, "Cargo Full"},
      {"none in a full hold and broke", {0, 100, 0, 0, 0, 0, 0, 0}, 0, "Cargo Full"},
      {"none and broke", {0, 0, 0, 0, 0, 0, 0, 0}, 99, "Insufficient Funds"},
      {"money short of the room", {0, 80, 0, 0, 0, 0, 0, 0}, 950, "Buy 9 FOOD?", "Cost: $900"},
      {"room short of the money", {0, 95, 0, 0, 0, 0, 0, 0}, 950, "Buy 5 FOOD?", "Cost: $500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setCargo(c.have);
    savedGame().money = c.money;
    ASSERT_TRUE(tapName("card1"));
    EXPECT_TRUE(showsText(c.shows));
    const std::string shows = c.shows;
    if (shows == "Cargo Full" || shows == "Insufficient Funds") {
      EXPECT_FALSE(object("dealerConfirm"));
      EXPECT_FALSE(object("dealerSlider"));
      EXPECT_FALSE(showsText("Buy 0 FOOD?"));
      EXPECT_FALSE(showsText("Cost: $0"));
    }
    // An empty text means that the case offers no purchase and has no cost to check.
    if (*c.charge) {
      EXPECT_TRUE(showsText(c.charge));
    }
    // The cross, or the backdrop around the choice, closes without a sound; nothing changes.
    const auto sounds = soundsPlayed().size();
    // The choice is closed through the backdrop; the views and the refusals are closed by the
    // cross.
    if (shows == "BUY") {
      tapAt(10, 630);
    } else {
      ASSERT_TRUE(tapName("dealerClose"));
    }
    EXPECT_FALSE(dialogOpen());
    EXPECT_FALSE(game::buySellOn());
    EXPECT_EQ(soundsPlayed().size(), sounds);
    EXPECT_EQ(savedGame().money, c.money);
    EXPECT_EQ(savedGame().goodsHave, c.have);
  }
}

// 150 tons in a space of 100 would leave -50 free. The 1000 in money pays for 50 tons at 20, so
// without a floor at zero the smaller limit would be -50, and the dialog would offer to buy -50
// tons for a negative sum.
TEST_F(DealerTest, AHoldFilledPastItsSpaceOffersNoNegativePurchase) {
  savedGame().tonsUsed = savedGame().cargoSpace + 50;  // whatever the record says
  savedGame().money = 1000;
  ASSERT_TRUE(tapName("card4"));
  EXPECT_TRUE(showsText("Cargo Full"));
  EXPECT_FALSE(object("dealerConfirm"));
  for (const std::string& t : texts()) {
    EXPECT_EQ(t.find("Buy -"), std::string::npos) << t;
    EXPECT_EQ(t.find("$-"), std::string::npos) << t;
  }
}

TEST_F(DealerTest, TheChoiceLeadsToOneViewAndItsTouchEndsThere) {
  // Five tons held, with money and room left, are what makes the choice appear.
  setCargo({5, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(tapName("card1"));
  ASSERT_TRUE(tapText("BUY"));  // began builds the view; the ended must not buy
  EXPECT_FALSE(showsText("BUY"));
  EXPECT_FALSE(showsText("SELL"));
  EXPECT_TRUE(showsText("Buy 5 FOOD?"));
  EXPECT_TRUE(dialogOpen());
  // Unchanged money shows that the end of the touch did not press the Buy button of the view that
  // its beginning had built.
  EXPECT_EQ(savedGame().money, 500);
  EXPECT_EQ(soundsPlayed().back(), "audio/menuOpen.mp3");
}

// The handle at 0 still allows a confirmation. It goes through the whole trade with nothing in it,
// so the second side starts from the same 4 tons and 500 in money as the first.
TEST_F(DealerTest, AZeroTonTradePlaysItsSoundClosesAndChangesNothing) {
  setCargo({4, 0, 0, 0, 0, 0, 0, 0});
  for (const char* side : {"BUY", "SELL"}) {
    SCOPED_TRACE(side);
    const auto before = savedGame().goodsHave;
    ASSERT_TRUE(tapName("card1"));
    ASSERT_TRUE(tapText(side));
    dragSliderTo(0);
    const bool buying = std::string(side) == "BUY";
    EXPECT_TRUE(showsText(buying ? "Buy 0 FOOD?" : "Sell 0 FOOD?"));
    ASSERT_TRUE(tapName("dealerConfirm"));
    EXPECT_EQ(soundsPlayed().back(), buying ? "audio/buy.mp3" : "audio/sell.mp3");
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(savedGame().money, 500);
    EXPECT_EQ(savedGame().goodsHave, before);
    EXPECT_EQ(savedGame().tonsUsed, 4);
    EXPECT_EQ(savedGame().statGoodsTraded, 0);
    EXPECT_EQ(savedGame().statItemNumSold[0], 0);
    EXPECT_EQ(heldOnCard(1), "4");
  }
}

TEST_F(DealerTest, SellingEverythingFreesExactlyThatRoom) {
  // 27 tons in all, 7 of them saws at 1000. The slider is left at its starting end, which means
  // the whole lot: 7000 earned and the 20 tons of food still aboard.
  setCargo({20, 0, 7, 0, 0, 0, 0, 0});
  savedGame().money = 0;
  ASSERT_TRUE(tapName("card3"));
  ASSERT_TRUE(showsText("Sell 7 SAW?"));  // no money for a ton: the sell view at once
  ASSERT_TRUE(tapText("Sell"));
  EXPECT_EQ(savedGame().goodsHave[2], 0);
  EXPECT_EQ(savedGame().tonsUsed, 20);
  EXPECT_EQ(savedGame().money, 7000);
  EXPECT_EQ(savedGame().statItemNumSold[2], 7);
  EXPECT_EQ(heldOnCard(3), "0");
  EXPECT_EQ(hud().cargoText->text(), "20/100");
}

TEST_F(DealerTest, LargeAmountsCarryCommasInTheDialogAndPlainDigitsOnTheCard) {
  EXPECT_TRUE(showsText("$40000"));
  EXPECT_FALSE(showsText("$40,000"));
  // Exactly sixty tons at 40000, well within the 100 tons of room, so the purchase must bring the
  // money to 0 with no remainder.
  savedGame().money = 2400000;
  ASSERT_TRUE(tapName("card2"));
  EXPECT_TRUE(showsText("82A1 RIFLE Dealer"));
  EXPECT_TRUE(showsText("$40,000 Per Ton"));
  EXPECT_TRUE(showsText("Buy 60 82A1 RIFLE?"));
  EXPECT_TRUE(showsText("Cost: $2,400,000"));
  ASSERT_TRUE(tapText("Buy"));
  EXPECT_EQ(savedGame().money, 0);
  EXPECT_EQ(hud().moneyTxt->text(), "$0");
  EXPECT_EQ(heldOnCard(2), "60");
  EXPECT_EQ(savedGame().statGoodsTraded, -2400000);
}

TEST_F(DealerTest, ATouchEndingOutsideThePanelClosesAndNoSecondDialogOpens) {
  ASSERT_TRUE(tapName("card1"));
  const auto sounds = soundsPlayed().size();
  tapAt(10, 630);  // where the back button and the HUD lie under the backdrop
  EXPECT_FALSE(dialogOpen());
  EXPECT_FALSE(game::buySellOn());
  EXPECT_TRUE(game::storeSuppliesOn());
  EXPECT_EQ(soundsPlayed().size(), sounds);

  ASSERT_TRUE(tapName("card1"));
  const auto& cards = layers().cardGroup->children();
  const auto card2 = std::find_if(cards.begin(), cards.end(),
                                  [](const eng::Obj& c) { return c->name == "card2"; });
  ASSERT_NE(card2, cards.end());
  float x, y, w, h;
  eng::contentBounds(**card2, x, y, w, h);
  int id = nextTouch++;
  // The point is 5 units inside the edge of card 2, where the dialog's panel covers it. The panel
  // has to keep the touch: it must neither close the dialog nor reach the card and open a second
  // one.
  touch(eng::TouchPhase::Began, id, x, y - h / 2 + 5);  // on the panel, over card 2
  runFrames(1);
  touch(eng::TouchPhase::Ended, id, x, y - h / 2 + 5);
  runFrames(1);
  EXPECT_TRUE(showsText("FOOD Dealer"));
  EXPECT_FALSE(showsText("82A1 RIFLE Dealer"));
  // count compares whole strings, so this is the confirm button alone and not the question above
  // it. Two of them would mean two dialogs on top of each other.
  EXPECT_EQ(count(texts(), "Buy"), 1);
}

// Trades chosen at random through the dialog; after each one the hold and the books add up.
TEST_F(DealerTest, ARandomSessionKeepsTheCargoAndTheBooksInStep) {
  // A fixed seed repeats the same session on every run with the same standard library, so a
  // failing round can be found again by its number.
  std::mt19937 pick(20240611);
  savedGame().money = 300000;
  savedGame().cargoSpace = 200;
  // The space was changed directly in the record, so the HUD's text is refreshed by hand.
  game::refreshCargoText();
  int trades = 0;
  for (int round = 0; round < 160; ++round) {
    const int g = std::uniform_int_distribution<int>(1, 8)(pick);
    const int position = std::uniform_int_distribution<int>(0, 100)(pick);
    // Drawn in every round, even if the dialog then leaves no choice, so each round takes the same
    // three draws.
    const bool wantBuy = std::uniform_int_distribution<int>(0, 1)(pick) == 1;
    const auto i = static_cast<std::size_t>(g - 1);
    const long long price = game::goodsCost()[i];
    // The state before the trade; the checks below compare differences with it. room is again the
    // tons already stowed.
    const double money = savedGame().money, traded = savedGame().statGoodsTraded;
    const auto have = savedGame().goodsHave;
    const auto sold = savedGame().statItemNumSold;
    const int room = savedGame().tonsUsed;

    ASSERT_TRUE(tapName("card" + std::to_string(g)));
    if (showsText("BUY")) {
      ASSERT_TRUE(tapText(wantBuy ? "BUY" : "SELL"));
    }
    // Read from the dialog and not from wantBuy, because without a choice the dialog opens on
    // whichever side is possible.
    const bool selling = showsText("Sell");
    long long expected = 0;  // tons into the hold
    if (showsText("Cargo Full") || showsText("Insufficient Funds")) {
      ASSERT_TRUE(tapName("dealerClose"));
    } else {
      dragSliderTo(position);
      // The expected amount is worked out here without the dealer functions: all that is held when
      // selling, otherwise the smaller of whole tons affordable and tons free.
      const long long most = selling ? have[i]
                                     : std::min<long long>(static_cast<long long>(money) / price,
                                                           savedGame().cargoSpace - room);
      // Rounded down before the sign is applied, so 45% of 10 tons sold is -4 and not -5. A
      // refusal leaves the 0 set above.
      expected = (selling ? -1 : 1) * (position * most / 100);
      ASSERT_TRUE(tapName("dealerConfirm"));
      ++trades;
    }

    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_FALSE(dialogOpen());
    const int sum = std::accumulate(savedGame().goodsHave.begin(), savedGame().goodsHave.end(), 0);
    ASSERT_EQ(savedGame().tonsUsed, sum);
    ASSERT_GE(savedGame().tonsUsed, 0);
    ASSERT_LE(savedGame().tonsUsed, savedGame().cargoSpace);
    ASSERT_GE(savedGame().money, 0);
    ASSERT_EQ(savedGame().goodsHave[i] - have[i], expected);
    ASSERT_EQ(savedGame().tonsUsed - room, expected);
    // Exact comparison of doubles is sound here: money and prices are whole numbers far below the
    // size at which a double loses units. For zero tons the right side is -0.0, which equals 0.
    ASSERT_EQ(savedGame().money - money, -static_cast<double>(price * expected));
    ASSERT_EQ(savedGame().statGoodsTraded - traded, savedGame().money - money);
    // The tons sold grow by the size of a sale and stay put on a purchase or a refusal.
    ASSERT_EQ(savedGame().statItemNumSold[i] - sold[i], expected < 0 ? -expected : 0);
    ASSERT_EQ(hud().moneyTxt->text(), "$" + game::commaFormat(savedGame().money));
    ASSERT_EQ(hud().cargoText->text(), std::to_string(sum) + "/200");
    ASSERT_EQ(heldOnCard(g), std::to_string(savedGame().goodsHave[i]));
  }
  // Guards against a session made up mostly of refusals, which would pass the checks without
  // testing much: more than 100 of the 160 rounds must have reached a confirmation.
  EXPECT_GT(trades, 100);
}

}  // namespace
