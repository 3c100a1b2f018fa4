// The loan: interest on running frames, the debt text, and repayment through the Money popup.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/trade/debt.hpp"
#include "tests/harness.hpp"

namespace {

namespace fs = std::filesystem;
using game::hud;
using game::layers;
using game::savedGame;

// The table pins the pure sum behind the popup: the slider's percentage of the smaller of money
// and debt, rounded half up, then capped at the whole dollars in hand. For position 50, money 5000
// and debt 1001 that is 500.5, so 501.
TEST(RepayAmountFor, AShareOfTheSmallerRoundedHalfUpNeverMoreThanCanBePaid) {
  struct Case {
    int position;
    double money, debt, amount;
  };
  // The cap matters where rounding up would overdraw. Money 1000.8 against debt 1000.7 rounds to
  // 1001, but only 1000 whole dollars are there to hand over.
  const Case cases[] = {
      {100, 500, 20000, 500},       // all the money
      {50, 500, 20000, 250},        //
      {1, 50, 20000, 1},            // 0.5 rounds up
      {0, 500, 20000, 0},           //
      {100, 5000, 1000.3, 1000},    // the whole debt, rounded
      {100, 5000, 1000.7, 1001},    // a remainder of -0.3 counts as paid off
      {50, 5000, 1001, 501},        // 500.5 rounds up
      {100, 1000.8, 1000.7, 1000},  // never more than the whole dollars in hand
      {100, 500.6, 20000, 500},     //
      {100, 0, 20000, 0},           //
      {100, 5000, 0.3, 0},          //
      {100, 5000, -3, 0},           // a debt below nothing offers nothing
  };
  // The case is streamed into the message because a bare mismatch would not tell which row of the
  // table failed.
  for (const Case& c : cases)
    EXPECT_EQ(game::repayAmountFor(c.position, c.money, c.debt), c.amount)
        << c.position << "% of $" << c.money << " against $" << c.debt;
}

using NewLoanTest = test::GameTest;

// Interest on 20000 is 0.20 a frame, so the text is sensitive: a third running frame would make it
// 20000.60 and show $20,001.
TEST_F(NewLoanTest, ANewGameShowsTheWholeLoan) {
  ASSERT_TRUE(tapText("NEW GAME"));
  EXPECT_EQ(hud().debtTxt->text(), "Debt: $20,000");
}

class DebtTest : public test::PlayTest {
 protected:
  // Money and debt as a game would hold them, with the HUD showing them.
  void hold(double money, double debt) {
    // The fields are set directly, so both texts are refreshed by hand; a test can then open the
    // popup or read the HUD without first running a frame that would add interest.
    savedGame().money = money;
    savedGame().debtMoney = debt;
    game::refreshMoneyText();
    game::refreshDebtText();
  }

  // Looks a name up among the objects the harness lists. This is not the same as existing: once
  // the debt is paid off, hud().debtTxt still reads "No Debt" while answers("debtTxt") is false.
  bool answers(const std::string& name) {
    for (const auto& o : objects())
      if (o.node->name == name) return true;
    return false;
  }

  // The Money popup's amount, "" while none shows.
  std::string offered() {
    // The layer test keeps the HUD's own "$500" out of the answer. rfind with position 0 can match
    // only at the start, so it works as a "begins with $" test.
    for (const auto& t : eng::visibleTexts(engine()))
      if (t.layer == "notificationGroup" && t.text.rfind('$', 0) == 0) return t.text;
    return "";
  }

  // A drag on the slider from its middle to a point along it: 0 past its left end, 0.5 its
  // middle, 1 past its right end.
  void slide(float along) {
    // The list is kept in a local because the slider iterator points into it for the rest of the
    // drag.
    const auto all = objects();
    const auto slider = std::find_if(all.begin(), all.end(),
                                     [](const auto& o) { return o.node->name == "repaySlider"; });
    // A fatal assertion in a helper returns from the helper only. The calling test goes on, and
    // usually fails next at its check of offered().
    ASSERT_NE(slider, all.end());
    // The slider's x is its centre, so half of the width is taken off first. With a width of 300,
    // along 0 lands 150 left of the centre and along 1 lands 150 right of it.
    const float x = slider->x + (along - 0.5f) * slider->w;
    // Each drag gets a finger id of its own, the first being 901, and keeps it through all three
    // phases so that they count as one touch.
    const int finger = ++finger_;
    touch(eng::TouchPhase::Began, finger, slider->x, slider->y);
    // A frame runs after each phase, so the game handles press, move and release one at a time.
    // These frames add interest only if the world is running.
    runFrames(1);
    touch(eng::TouchPhase::Moved, finger, x, slider->y);
    runFrames(1);
    touch(eng::TouchPhase::Ended, finger, x, slider->y);
    runFrames(1);
  }

  // Multiplies step by step instead of using pow, so that rounding errors gather as they do frame
  // by frame in the game. EXPECT_DOUBLE_EQ forgives only four units in the last place. One frame
  // on 20000 gives 20000.2.
  static double compounded(double debt, int frames) {
    for (int i = 0; i < frames; ++i) debt *= 1.00001;
    return debt;
  }

 private:
  int finger_ = 900;
};

// A single paused or doubled frame would shift the result by about 0.20, far beyond the tolerance,
// so this also proves that the world ran through the whole day. Growing from 20000 to 20363 is a
// gain of 363, or 1.8 percent.
TEST_F(DebtTest, InterestCompoundsOncePerRunningFrameAndAboutOnePointEightPercentADay) {
  hold(500, 20000);
  runFrames(game::aDay);
  EXPECT_DOUBLE_EQ(savedGame().debtMoney, compounded(20000, game::aDay));
  EXPECT_EQ(hud().debtTxt->text(), "Debt: $20,363");
}

TEST_F(DebtTest, NoInterestWhileSettingsPausesTheWorld) {
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(game::worldPaused());
  // Read after the pause has begun, since the tap that opens Settings may itself run frames. The
  // later comparison is exact because a paused frame must not touch the value at all.
  const double paused = savedGame().debtMoney;
  runFrames(300);
  EXPECT_EQ(savedGame().debtMoney, paused);

  ASSERT_TRUE(tapName("notificationBack"));
  // The closing tap already lets the world run for a while, so the debt has grown by now. A new
  // starting value is needed before counting ten frames exactly.
  const double resumed = savedGame().debtMoney;
  EXPECT_GT(resumed, paused);
  runFrames(10);
  EXPECT_DOUBLE_EQ(savedGame().debtMoney, compounded(resumed, 10));
}

// Showing and growing have different limits at exactly 0.5: it rounds up to "Debt: $1" but earns
// no interest. Below that the text is "No Debt", and a negative debt stays as it is instead of
// growing or being set to zero.
TEST_F(DebtTest, TheDebtTextRoundsHalfUpWithCommasAndOnlyADebtAboveOneHalfGrows) {
  struct Case {
    double debt;
    bool grows;
    const char* text;
  };
  const Case cases[] = {
      {999.99, true, "Debt: $1,000"}, {1234.4, true, "Debt: $1,234"},
      {1234.6, true, "Debt: $1,235"}, {1234567, true, "Debt: $1,234,579"},
      {0.6, true, "Debt: $1"},        {0.5, false, "Debt: $1"},
      {0.49, false, "No Debt"},       {0, false, "No Debt"},
      {-3, false, "No Debt"},
  };
  for (const Case& c : cases) {
    // No refresh is called here, so the one frame must both add the interest and update the text.
    // 1234567 gains 12.35 and shows as $1,234,579, which proves that the text is written after the
    // growth.
    savedGame().debtMoney = c.debt;
    runFrames(1);
    EXPECT_EQ(hud().debtTxt->text(), c.text) << c.debt;
    const double expected = c.grows ? compounded(c.debt, 1) : c.debt;
    EXPECT_DOUBLE_EQ(savedGame().debtMoney, expected) << c.debt;
  }
}

TEST_F(DebtTest, TheMoneyPopupPausesAndOffersNothingUntilTheSliderMoves) {
  hold(500, 20000);
  ASSERT_TRUE(tapName("moneyTxt"));
  EXPECT_TRUE(game::popupShows(game::PopupKind::Money));
  EXPECT_TRUE(game::worldPaused());
  for (const char* text : {"Repay your debt?", "Select your amount:", "Pay"})
    EXPECT_TRUE(showsText(text)) << text;
  EXPECT_EQ(offered(), "$0");
  EXPECT_EQ(soundsPlayed().back(), "audio/menuOpen.mp3");

  // Taken with the popup open and the world paused, so the exact comparison at the end shows that
  // dragging only chooses an amount and moves no money.
  const double debt = savedGame().debtMoney;
  slide(0.5f);
  EXPECT_EQ(offered(), "$250");
  slide(1);
  EXPECT_EQ(offered(), "$500");
  slide(0);
  EXPECT_EQ(offered(), "$0");
  EXPECT_EQ(savedGame().debtMoney, debt);
}

// The whole money box takes a finger, not only the ink of its two texts, and says what it does.
TEST_F(DebtTest, ATapAnywhereOnTheMoneyBoxOpensTheRepayment) {
  EXPECT_TRUE(hud().repayTag->isShown());
  EXPECT_TRUE(showsText("REPAY"));
  EXPECT_GE(hud().moneyArea->height, 44);
  // Right of "$500" and above the debt line, where neither text reaches.
  tapAt(820, 12);
  EXPECT_TRUE(game::popupShows(game::PopupKind::Money));
  EXPECT_TRUE(showsText("Repay your debt?"));
}

// One repayment from start to end. The offer and both HUD texts are compared exactly, the debt
// only closely, because interest runs during the taps.
struct PayCase {
  double money, debt;
  float along;  // where the slider is dragged
  const char* offered;
  double moneyAfter, debtAfter;
  const char* moneyText;
  const char* debtText;
};

// The fixture already descends from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second base.
class PayTest : public DebtTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(PayTest, PayTakesTheOfferFromMoneyAndDebtAndClosesThePopup) {
  const PayCase& c = GetParam();
  hold(c.money, c.debt);
  ASSERT_TRUE(tapName("moneyTxt"));
  slide(c.along);
  EXPECT_EQ(offered(), c.offered);  // plain digits
  ASSERT_TRUE(tapText("Pay"));

  EXPECT_EQ(soundsPlayed().back(), "audio/buy.mp3");
  EXPECT_DOUBLE_EQ(savedGame().money, c.moneyAfter);
  // The running frames of the taps add a little interest.
  EXPECT_NEAR(savedGame().debtMoney, c.debtAfter, 0.5);
  EXPECT_EQ(hud().moneyTxt->text(), c.moneyText);
  EXPECT_EQ(hud().debtTxt->text(), c.debtText);
  EXPECT_TRUE(layers().notificationGroup->children().empty());
  EXPECT_FALSE(game::popupShows(game::PopupKind::Money));
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_FALSE(game::worldPaused());

  // The limit matches the text: a debt below 0.5 rounds to nothing. The HUD then stops offering
  // repayment, and its texts and money box no longer answer.
  const bool paidOff = c.debtAfter < 0.5;
  EXPECT_EQ(answers("moneyTxt"), !paidOff);
  EXPECT_EQ(answers("debtTxt"), !paidOff);
  EXPECT_EQ(answers("moneyArea"), !paidOff);
  EXPECT_EQ(hud().repayTag->isShown(), !paidOff);
  if (paidOff) {
    // A remainder such as 0.3 is left in the record and must stay frozen; if it still earned
    // interest, a debt that was paid off could creep back.
    const double left = savedGame().debtMoney;
    runFrames(60);
    EXPECT_EQ(savedGame().debtMoney, left);
    EXPECT_EQ(hud().debtTxt->text(), "No Debt");
  }
}

// The last two rows cover the rounding of the whole debt. 1000.3 is offered as 1000 and leaves
// 0.3, while 1000.7 is offered as 1001 and leaves -0.3; both count as paid off.
INSTANTIATE_TEST_SUITE_P(
    Repayments, PayTest,
    ::testing::Values(PayCase{500, 20000, 1, "$500", 0, 19500, "$0", "Debt: $19,500"},
                      PayCase{30000, 20000, 0.5f, "$10000", 20000, 10000, "$20,000",
                              "Debt: $10,000"},
                      PayCase{5000, 1000.3, 1, "$1000", 4000, 0.3, "$4,000", "No Debt"},
                      PayCase{5000, 1000.7, 1, "$1001", 3999, -0.3, "$3,999", "No Debt"}));

// Closing with the back button drops the choice of $500, so the reopened popup must start at $0
// again and its Pay button must take nothing.
TEST_F(DebtTest, PayWithoutMovingTheSliderPaysNothingEvenAfterAnEarlierChoice) {
  hold(500, 20000);
  ASSERT_TRUE(tapName("moneyTxt"));
  slide(1);
  ASSERT_EQ(offered(), "$500");
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_EQ(savedGame().money, 500);
  EXPECT_FALSE(game::popupShows(game::PopupKind::Money));

  ASSERT_TRUE(tapName("moneyTxt"));
  EXPECT_EQ(offered(), "$0");
  const double debt = savedGame().debtMoney;
  ASSERT_TRUE(tapText("Pay"));
  EXPECT_EQ(savedGame().money, 500);
  EXPECT_NEAR(savedGame().debtMoney, debt, 0.5);
  EXPECT_EQ(hud().moneyTxt->text(), "$500");
}

// The offer was chosen while there was money to cover it. Pay has to work from the money held at
// that moment; using the earlier $500 would leave the player at -500.
TEST_F(DebtTest, MoneyLostWhileThePopupShowsIsNotPaidAgain) {
  hold(500, 20000);
  ASSERT_TRUE(tapName("moneyTxt"));
  slide(1);
  ASSERT_EQ(offered(), "$500");
  savedGame().money = 0;  // a lost fight goes on behind a popup
  const double debt = savedGame().debtMoney;
  ASSERT_TRUE(tapText("Pay"));
  EXPECT_EQ(savedGame().money, 0);
  EXPECT_NEAR(savedGame().debtMoney, debt, 0.5);
}

// The travel screen holds the world paused for its own sake. Closing the popup above it must not
// lift that pause, which the unchanged debt after 30 frames confirms.
TEST_F(DebtTest, PayOverTheTravelScreenLeavesTheWorldPaused) {
  hold(500, 20000);
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(tapName("moneyTxt"));
  slide(1);
  ASSERT_TRUE(tapText("Pay"));
  EXPECT_EQ(savedGame().money, 0);
  EXPECT_FALSE(layers().travelGroup->children().empty());
  EXPECT_TRUE(game::worldPaused());
  const double debt = savedGame().debtMoney;
  runFrames(30);
  EXPECT_EQ(savedGame().debtMoney, debt);
}

// Each round opens the store and closes it again, so the second starts from a running world like
// the first. The slider is not touched, so Pay acts here only as a way to close.
TEST_F(DebtTest, EitherCloseOverTheStoreLeavesTheWorldPausedUntilTheStoreCloses) {
  for (const char* close : {"Pay", "back"}) {
    ASSERT_TRUE(tapName("radio"));
    ASSERT_TRUE(tapName("moneyTxt"));
    ASSERT_TRUE(game::popupShows(game::PopupKind::Money));
    // The comparison goes through std::string so that the characters are compared and not the two
    // pointers.
    ASSERT_TRUE(close == std::string("Pay") ? tapText("Pay") : tapName("notificationBack"));
    EXPECT_FALSE(game::popupShows(game::PopupKind::Money)) << close;
    EXPECT_TRUE(game::worldPaused()) << close;
    const double debt = savedGame().debtMoney;
    runFrames(30);
    EXPECT_EQ(savedGame().debtMoney, debt) << close;
    ASSERT_TRUE(tapName("storeBack"));
    EXPECT_FALSE(game::worldPaused()) << close;
  }
}

// Unlike the store or the travel screen, Settings does not survive the payment: Pay empties the
// whole notification layer, and no reason to pause remains.
TEST_F(DebtTest, PayOverSettingsClosesBothAndTheWorldRuns) {
  hold(500, 20000);
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapName("moneyTxt"));
  slide(1);
  ASSERT_TRUE(tapText("Pay"));
  EXPECT_TRUE(layers().notificationGroup->children().empty());
  EXPECT_FALSE(game::popupShows(game::PopupKind::Settings));
  EXPECT_FALSE(game::worldPaused());
  EXPECT_FALSE(showsText("Sound On"));
  const double debt = savedGame().debtMoney;
  runFrames(10);
  EXPECT_DOUBLE_EQ(savedGame().debtMoney, compounded(debt, 10));
}

// The debt is text because it is pasted unquoted into the JSON, so it must be a valid JSON number.
struct SavedDebtCase {
  const char* debt;  // as the save file writes it
  const char* text;
  bool answers;
};

// Builds on GameTest directly, because the test itself must start the game from the saved file
// through CONTINUE GAME.
class ContinuedDebtTest : public test::GameTest,
                          public ::testing::WithParamInterface<SavedDebtCase> {
 protected:
  void prepareDocuments(const std::string& folder) override {
    // For "-3" the file holds {"statDaysPassed":5,"debtMoney":-3}, so the game must cope with the
    // other fields being absent. The stream is a temporary, closed at the end of the statement, so
    // the file is complete on return.
    std::ofstream(fs::path(folder) / "savedData.txt", std::ios::binary)
        << R"({"statDaysPassed":5,"debtMoney":)" << GetParam().debt << "}";
  }
};

TEST_P(ContinuedDebtTest, AContinuedGameShowsASaneDebtText) {
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  runFrames(2);
  EXPECT_EQ(hud().debtTxt->text(), GetParam().text);
  const auto all = objects();
  // Both texts must answer or neither: 2 means that each name is listed, 0 that both are gone, and
  // a count of 1 fails either way.
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [](const auto& o) {
                            return o.node->name == "moneyTxt" || o.node->name == "debtTxt";
                          }),
            GetParam().answers ? 2 : 0);
}

// 0.2 and 0.5 lie on either side of the rounding limit, so a loaded debt is judged just as one
// reached in play.
INSTANTIATE_TEST_SUITE_P(SavedDebts, ContinuedDebtTest,
                         ::testing::Values(SavedDebtCase{"-3", "No Debt", false},
                                           SavedDebtCase{"0", "No Debt", false},
                                           SavedDebtCase{"0.2", "No Debt", false},
                                           SavedDebtCase{"0.5", "Debt: $1", true},
                                           SavedDebtCase{"1234.7", "Debt: $1,235", true}));

}  // namespace
