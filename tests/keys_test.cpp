// Escape and Enter on the desktop: they press the front-most screen's back or go-ahead button.
#include <string>

#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/flow/tutorial.hpp"
#include "game/trade/dealer.hpp"
#include "tests/harness.hpp"

namespace {

using game::layers;
using game::savedGame;

class KeysTest : public test::GameTest {
 protected:
  void press(const std::string& key) {
    engine().pushKey(key, true);
    engine().pushKey(key, false);
    runFrames(3);
  }
  bool storeOpen() { return !layers().storeGroup->children().empty(); }
};

TEST_F(KeysTest, EnterPagesTheTutorialAndEscapeClosesTheFrontMostScreenFirst) {
  ASSERT_TRUE(tapText("NEW GAME"));
  press("escape");  // the tutorial has no way out but its pages
  EXPECT_TRUE(game::tutorialShowing());
  for (int page = 0; page < 3; ++page) press("return");
  EXPECT_FALSE(game::tutorialShowing());

  ASSERT_TRUE(tapName("radio"));
  ASSERT_TRUE(tapName("settings"));  // a popup over the store
  press("escape");
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_TRUE(storeOpen()) << "only the popup closed";
  press("escape");
  EXPECT_FALSE(storeOpen());
  EXPECT_FALSE(game::worldPaused());
  press("escape");  // nothing left to close: the RV stays as it is
  EXPECT_FALSE(game::worldPaused());
}

TEST_F(KeysTest, EnterTakesTheDealersTradeAndStartsTheTrip) {
  playNewGame();
  ASSERT_TRUE(tapName("radio"));
  ASSERT_TRUE(tapName("card1"));  // nothing held: straight to the purchase
  ASSERT_TRUE(game::buySellOn());
  const double money = savedGame().money;
  press("return");
  EXPECT_FALSE(game::buySellOn());
  EXPECT_LT(savedGame().money, money);
  press("escape");
  EXPECT_FALSE(storeOpen());

  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(tapName("loc2"));
  press("return");
  EXPECT_TRUE(game::driving());
}

}  // namespace
