// The kitchen station played through its screen: skids filled tap by tap, stored in the hold
// and reported, "Cook More", and the steam of every tap.
#include <algorithm>
#include <string>
#include <vector>

#include "game/core/goods.hpp"
#include "game/core/hud.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/stations/kitchen.hpp"
#include "game/stations/station_frame.hpp"
#include "tests/harness.hpp"
#include "tests/station_probe.hpp"

namespace {

using game::Good;
using game::goodsSlot;
using game::layers;
using game::lists;
using game::savedGame;
using game::UpgradeTrack;

// Drives the kitchen screen by taps and checks what they leave in the save, the labels, the popup
// and the sounds. A tap adds the meal strength to foodPallet, unless the pallet already stands at
// 100 or more: then the tap tries to store the skid in the hold. The tests set up a situation by
// writing to savedGame(), which the kitchen reads as it runs, and then open the screen and tap.
// Cases within one test share one game, so goods, tons, meals and sounds are compared with values
// taken at the start of the case.
class KitchenTest : public test::PlayTest {
 protected:
  // The ASSERT macros return from the function they stand in, so these helpers must return void,
  // and a failed tap ends the helper but not the test that called it.
  void openKitchen() { ASSERT_TRUE(tapName("cookStation")); }
  void tapKitchen() { ASSERT_TRUE(tapName("cookTouch")); }
  // Writes the save alone: goodsHave keeps its counts, and the cargo text on the HUD is stale
  // until refreshCargoText runs.
  void setFreeRoom(int free) { savedGame().tonsUsed = savedGame().cargoSpace - free; }

  std::string label() { return test::stationPart("stationValue")->text(); }

  // The result points into seen_, so the next call invalidates it. Copy the numbers needed later,
  // as openedWidth does. Null when the area is not among the objects.
  const eng::SeenObject* tapArea() {
    seen_ = objects();
    for (const auto& o : seen_)
      if (o.node->name == "cookTouch") return &o;
    return nullptr;
  }

  // Counts over the whole list of played sounds, so a test with several cases has to subtract the
  // count from before.
  long count(const std::string& sound) {
    const auto played = soundsPlayed();
    return std::count(played.begin(), played.end(), sound);
  }

  std::vector<eng::SeenObject> seen_;
};

TEST_F(KitchenTest, TapsPerSkidFollowTheStrength) {
  struct Case {
    double start, strength;
    int taps;                // the tap that stores the skid
    std::string lastFilled;  // the label before that tap
  };
  // The tap that reaches 100 does not store; the one after it does. From 1 at strength 2, fifty
  // taps give 1 + 50 * 2 = 101 and the 51st stores. From 0 at strength 1, a hundred taps give 100
  // and the 101st stores.
  const Case cases[] = {
      {1, 1, 100, "100%"}, {1, 2, 51, "101%"}, {1, 4, 26, "101%"},
      {0, 1, 101, "100%"}, {0, 2, 51, "100%"}, {0, 4, 26, "100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start << " at strength " << c.strength);
    savedGame().foodPallet = c.start;
    savedGame().mealStrength = c.strength;
    // The hold is not emptied between cases, so it gains one ton with each of them.
    const int food = savedGame().goodsHave[goodsSlot(Good::Food)], room = savedGame().tonsUsed;
    const auto meals = savedGame().statMealsMade;
    openKitchen();
    int taps = 0;
    std::string shown;
    // The limit of 200 ends the loop if no skid is ever stored; the longest case takes 101 taps.
    while (savedGame().goodsHave[goodsSlot(Good::Food)] == food && taps < 200) {
      // Read before the tap, so after the loop it holds the label that the storing tap found, not
      // the "0%" that it left.
      shown = label();
      tapKitchen();
      ++taps;
    }
    EXPECT_EQ(taps, c.taps);
    EXPECT_EQ(shown, c.lastFilled);
    EXPECT_EQ(savedGame().goodsHave[goodsSlot(Good::Food)], food + 1);
    EXPECT_EQ(savedGame().tonsUsed, room + 1);
    EXPECT_EQ(game::hud().cargoText->text(), std::to_string(room + 1) + "/100");
    EXPECT_EQ(savedGame().foodPallet, 0);
    EXPECT_EQ(label(), "0%");
    EXPECT_EQ(savedGame().statMealsMade, meals + c.taps) << "every tap is a meal";
    EXPECT_TRUE(showsText("FOOD SKID COMPLETE"));
    EXPECT_TRUE(showsText("You made 1 FOOD SKID to Sell"));
    ASSERT_TRUE(tapName("activityBack"));
  }
}

TEST_F(KitchenTest, AStoredSkidIsReportedAndCargoFullShowsExactlyWhenTheHoldEndsFull) {
  struct Case {
    int freeRoom, units;
    int stored;
    bool cargoFull;
  };
  // Three units into two free tons store two, and the pallet still returns to 0, so the third is
  // not kept. With no room at all nothing is stored and the pallet stays at 100.
  const Case cases[] = {
      {2, 1, 1, false}, {1, 1, 1, true}, {5, 3, 3, false}, {2, 3, 2, true}, {0, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << " into " << c.freeRoom << " free");
    setFreeRoom(c.freeRoom);
    game::refreshCargoText();
    savedGame().mealPreperationNum = c.units;
    savedGame().foodPallet = 100;
    const int food = savedGame().goodsHave[goodsSlot(Good::Food)];
    const auto buys = count("audio/buy.mp3");
    openKitchen();
    tapKitchen();
    EXPECT_EQ(savedGame().goodsHave[goodsSlot(Good::Food)], food + c.stored);
    EXPECT_EQ(savedGame().cargoSpace - savedGame().tonsUsed, c.freeRoom - c.stored);
    const bool reported = c.stored > 0;
    EXPECT_EQ(game::stationPopupOpen(), reported);
    EXPECT_EQ(showsText("FOOD SKID COMPLETE"), reported);
    EXPECT_EQ(showsText("Cook More"), reported);
    EXPECT_EQ(count("audio/buy.mp3"), buys + (reported ? 1 : 0));
    // The last case ends with a full hold too, but with nothing stored there is no popup to carry
    // the message.
    EXPECT_EQ(showsText("Cargo Full!"), reported && c.cargoFull);
    EXPECT_EQ(savedGame().foodPallet, reported ? 0 : 100) << "a skid without room waits";
    EXPECT_EQ(label(), reported ? "0%" : "100%");
    ASSERT_TRUE(tapName("activityBack"));
  }
}

TEST_F(KitchenTest, AFullHoldStillCountsMealsAndStoresTheSkidOnceThereIsRoom) {
  setFreeRoom(0);
  savedGame().foodPallet = 100;
  openKitchen();
  // The pallet stays at 100 through these taps, yet each one counts as a meal and makes its sound.
  for (int i = 0; i < 3; ++i) tapKitchen();
  EXPECT_EQ(savedGame().statMealsMade, 3);
  EXPECT_EQ(count("audio/bubble.mp3"), 3);
  EXPECT_FALSE(game::stationPopupOpen());
  EXPECT_EQ(savedGame().foodPallet, 100);

  // Room appears while the screen is open, so the next tap has to look at the hold afresh.
  setFreeRoom(10);
  tapKitchen();
  EXPECT_EQ(savedGame().goodsHave[goodsSlot(Good::Food)], 1);
  EXPECT_EQ(savedGame().foodPallet, 0);
  EXPECT_TRUE(showsText("FOOD SKID COMPLETE"));
}

TEST_F(KitchenTest, AFullyUpgradedKitchenMakesMedkitsFromTheVeryNextTap) {
  // The first tap brings the pallet from 99 to 100 as food. The level changes before the storing
  // tap, so the skid goes into the hold as a medkit: the good is chosen when it is stored, not
  // when the pallet was filled.
  savedGame().foodPallet = 99;
  openKitchen();
  tapKitchen();
  EXPECT_EQ(test::stationPart("stationLabel")->text(), "FOOD SKID:");
  savedGame().upgradeLevel(UpgradeTrack::Kitchen) = 3;
  tapKitchen();
  EXPECT_EQ(test::stationPart("stationLabel")->text(), "MEDKIT SKID:");
  EXPECT_EQ(savedGame().goodsHave[goodsSlot(Good::Medkit)], 1);
  EXPECT_EQ(savedGame().goodsHave[goodsSlot(Good::Food)], 0);
  EXPECT_TRUE(showsText("MEDKIT SKID COMPLETE"));
  EXPECT_TRUE(showsText("You made 1 MEDKIT SKID to Sell"));
  const eng::Obj icon = eng::frontMostImage(engine(), "images/i-8.png");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->xScale, 0.5f);
}

TEST_F(KitchenTest, CookMoreGivesANarrowerTapAreaAndTheKitchenCooksOn) {
  savedGame().upgradeLevel(UpgradeTrack::Kitchen) = 3;
  savedGame().foodPallet = 100;
  openKitchen();
  // Kept as a number because later tapArea calls refill the list behind the pointer.
  const float openedWidth = tapArea()->w;
  tapKitchen();
  ASSERT_TRUE(showsText("Cook More"));

  // The popup covers the clicker: a tap on it outside its button does nothing.
  const float x = tapArea()->x, y = tapArea()->y;
  tapAt(x, y);
  // Still 1, from the tap that stored the skid.
  EXPECT_EQ(savedGame().statMealsMade, 1);

  ASSERT_TRUE(tapText("Cook More"));
  EXPECT_EQ(soundsPlayed().back(), "audio/select.mp3");
  EXPECT_FALSE(game::stationPopupOpen());
  EXPECT_FALSE(showsText("MEDKIT SKID COMPLETE"));
  EXPECT_TRUE(showsText("KITCHEN"));
  EXPECT_EQ(test::stationPart("clicker")->file(), "images/cBox.png");
  // The picture is invisible, yet its touch area goes on taking taps.
  EXPECT_EQ(test::stationPart("clicker")->alpha, 0);
  const eng::SeenObject* area = tapArea();
  ASSERT_NE(area, nullptr);
  EXPECT_FLOAT_EQ(area->w, test::stationPart("clicker")->width);
  EXPECT_FLOAT_EQ(openedWidth, 1.8f * area->w);
  // The clicker must refer to the new area, and the count below shows that no second one was left
  // behind to take the same tap.
  EXPECT_EQ(test::stationPart("clicker")->touchbox.lock(), area->node);
  EXPECT_EQ(std::count_if(seen_.begin(), seen_.end(),
                          [](const auto& o) { return o.node->myType == "cookTouch"; }),
            1);

  tapKitchen();
  EXPECT_EQ(savedGame().statMealsMade, 2);
  EXPECT_EQ(label(), "1%");
}

TEST_F(KitchenTest, AHalfMadeSkidSurvivesClosingTheScreen) {
  savedGame().mealStrength = 4;
  openKitchen();
  for (int i = 0; i < 5; ++i) tapKitchen();
  ASSERT_TRUE(tapName("activityBack"));
  openKitchen();
  // The pallet starts at 1 in a new game, and five taps at strength 4 make 1 + 5 * 4 = 21.
  EXPECT_EQ(label(), "21%");
  EXPECT_EQ(savedGame().foodPallet, 21);
}

TEST_F(KitchenTest, SteamFliesInsideThePicture) {
  openKitchen();
  tapKitchen();
  EXPECT_EQ(soundsPlayed().back(), "audio/bubble.mp3");
  ASSERT_EQ(lists().debrisArray.size(), 10u);
  // The copy keeps the puffs reachable after debrisArray is emptied, so their last positions can
  // be checked below.
  const std::vector<eng::Obj> first = lists().debrisArray;
  for (const eng::Obj& puff : first) {
    EXPECT_EQ(puff->file(), "images/steam.png");
    EXPECT_EQ(puff->parent(), layers().activityGroup.get());
    EXPECT_GE(puff->width, 10);
    EXPECT_LE(puff->width, 60);
    // The faintest puff starts at 0.1; a fade of 1.7 % leaves 0.0983, just above the bound of
    // 0.098.
    EXPECT_GE(puff->alpha, 0.1f * 0.98f) << "a frame of at most 1.7 % of its fade has run";
    EXPECT_LE(puff->alpha, 0.8f);
  }
  runMs(1500);
  EXPECT_TRUE(lists().debrisArray.empty());
  namespace sl = game::stationLayout;
  for (const eng::Obj& puff : first) {
    EXPECT_TRUE(puff->removed());
    EXPECT_GE(puff->x, sl::dividerX + 30);
    EXPECT_LE(puff->x, sl::pictureRight - 30);
    EXPECT_GE(puff->y, 200);
    EXPECT_LE(puff->y, sl::stripY);
  }
}

TEST_F(KitchenTest, AFingerHeldAndDraggedCooksOnce) {
  openKitchen();
  const float x = tapArea()->x, y = tapArea()->y;
  touch(eng::TouchPhase::Began, 3, x, y);
  runFrames(1);
  // The finger moves 20 left and 5 down each time, ending 100 left and 25 down, where it is
  // lifted.
  for (int i = 1; i <= 5; ++i) {
    touch(eng::TouchPhase::Moved, 3, x - 20 * i, y + 5 * i);
    runFrames(1);
  }
  touch(eng::TouchPhase::Ended, 3, x - 100, y + 25);
  runFrames(1);
  EXPECT_EQ(savedGame().statMealsMade, 1);
  // One tap at strength 1 on a pallet that started at 1.
  EXPECT_EQ(savedGame().foodPallet, 2);
  EXPECT_EQ(count("audio/bubble.mp3"), 1);
}

}  // namespace
