// Travel: the estimate and step arithmetic, and trips played through the travel screen.
#include <algorithm>
#include <cstdio>
#include <string>

#include "game/core/audio_channels.hpp"
#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/travel.hpp"
#include "game/stations/attack.hpp"
#include "game/stations/motor.hpp"
#include "tests/harness.hpp"

namespace {

using game::Channel;
using game::channelNumber;
using game::hud;
using game::layers;
using game::savedGame;

TEST(EtaDays, TwiceTheDistanceInWholeDaysNeverNegative) {
  struct Case {
    double ship, destination;
    long long days;
  };
  const Case cases[] = {
      {0, 0, 0},          // at the destination
      {0, 2.5, 5},        // ahead
      {4, 0, 8},          // behind reads the same way
      {0, 0.25, 1},       // half a day ahead rounds up
      {0, 0.2, 0},        // less than half a day ahead rounds down
      {0.25, 0, 0},       // half a day behind rounds towards zero
      {0.75, 0, 1},       // one and a half days behind
      {0.8, 0, 2},        // more than one and a half days behind
      {4, 3.9999999, 0},  // just overshot after arriving: still no minus sign
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::etaDays(c.ship, c.destination), c.days) << c.ship << " -> " << c.destination;
}

class TravelTest : public test::PlayTest {
 protected:
  const game::LocationRecord& row(int n) { return game::tables().locData[n - 1]; }

  // The travel screen, a destination and "Let's go!"; the first driving frame runs with the tap.
  void driveTo(int n) {
    ASSERT_TRUE(tapName("nav"));
    ASSERT_TRUE(tapName("loc" + std::to_string(n)));
    ASSERT_TRUE(tapText("Let's go!"));
  }

  // Frames until the Arrived popup shows, at most limit; false when it never does.
  bool runUntilArrived(int limit) {
    for (int i = 0; i < limit; ++i) {
      if (showsText("Welcome to " + row(savedGame().travelDest).name + "!")) return true;
      runFrames(1);
    }
    return false;
  }

  std::string timeText() { return hud().btmTimeText->text(); }
};

TEST_F(TravelTest, StepFollowsSpeedBoostAndOvercharge) {
  struct Case {
    int boostLevel;
    double boostBonus, factor;
  };
  const Case cases[] = {{1, 0, 1}, {11, 0, 2}, {1, 1.2, 1.2}, {11, 1.2, 2.2}, {6, 0, 1.5}};
  savedGame().rvSpeed = 1.0 / 3600;
  for (const Case& c : cases) {
    savedGame().boostLevel = c.boostLevel;
    game::overcharge(c.boostBonus);
    EXPECT_DOUBLE_EQ(game::travelStep(), savedGame().rvSpeed * c.factor)
        << "level " << c.boostLevel << ", bonus " << c.boostBonus;
  }
}

TEST_F(TravelTest, EstimateIsTwiceTheDistanceAtLevelOneAndTheDistanceAtLevelEleven) {
  for (int level : {1, 11}) {
    savedGame().boostLevel = level;
    savedGame().boost = 100;  // a full meter does not drop a level while the trip runs
    savedGame().rvXPos = 0;
    driveTo(3);
    runFrames(10);
    const double distance = row(3).xPos - savedGame().rvXPos;
    EXPECT_NEAR(game::tripDaysLeft(), level == 1 ? 2 * distance : distance, 1e-9) << level;
    game::stopDriving();
    savedGame().currentLoc = 1;
  }
}

TEST_F(TravelTest, TripCountsDownAndArrivesWithTheWelcome) {
  driveTo(3);
  EXPECT_TRUE(game::driving());
  EXPECT_FALSE(game::worldPaused());
  EXPECT_EQ(savedGame().currentLoc, 0);
  EXPECT_EQ(savedGame().travelDest, 3);
  EXPECT_TRUE(layers().travelGroup->children().empty());
  EXPECT_TRUE(layers().activityGroup->children().empty());
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_EQ(mixer().playing(channelNumber(Channel::Driving)),
            std::string(RVH_RESOURCE_DIR) + "/audio/driving.mp3");
  EXPECT_EQ(hud().radioBg->alpha, 0);

  runFrames(60);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%.1f Days Left", game::tripDaysLeft());
  EXPECT_EQ(timeText(), expected);
  const double left = game::tripDaysLeft();
  runFrames(60);
  EXPECT_LT(game::tripDaysLeft(), left);
  EXPECT_EQ(savedGame().statDaysPassed, 121);

  // Most of the road skipped, the last few frames driven.
  savedGame().rvXPos = row(3).xPos - 30 * game::travelStep();
  ASSERT_TRUE(runUntilArrived(40));
  EXPECT_FALSE(game::driving());
  EXPECT_TRUE(game::worldPaused());
  EXPECT_EQ(savedGame().currentLoc, 3);
  EXPECT_EQ(timeText(), "IN " + row(3).name);
  EXPECT_EQ(mixer().playing(channelNumber(Channel::Driving)), "");
  EXPECT_EQ(mixer().volume(channelNumber(Channel::Music)), 0);
  EXPECT_EQ(soundsPlayed().back(), "audio/arrival.mp3");
  EXPECT_EQ(hud().radioBg->alpha, 0.5f);
  EXPECT_EQ(hud().radioIndicator->alpha, 1);

  // Parked with the popup open: no game time passes.
  const auto days = savedGame().statDaysPassed;
  runMs(5000);
  EXPECT_EQ(savedGame().statDaysPassed, days);
  EXPECT_EQ(mixer().volume(channelNumber(Channel::Music)), 1)
      << "the jingle's end brings the music back";

  ASSERT_TRUE(tapName("notificationBack"));
  runMs(400);
  EXPECT_FALSE(game::worldPaused());
  ASSERT_TRUE(tapName("nav"));
  EXPECT_TRUE(showsText("0 Days")) << "the current location's estimate after driving right";
}

TEST_F(TravelTest, TheTradeSpotOnTheRoadSaysForTwoSecondsWhyItDoesNotOpen) {
  game::setCourseTo(2);
  runFrames(1);
  const std::string message = hud().topUiTxt->text();
  ASSERT_TRUE(tapName("radio"));
  EXPECT_TRUE(layers().storeGroup->children().empty());
  EXPECT_EQ(hud().topUiTxt->text(), "Can't trade on the road");
  runMs(1900);
  EXPECT_EQ(hud().topUiTxt->text(), "Can't trade on the road") << "for two seconds";
  runMs(200);
  EXPECT_EQ(hud().topUiTxt->text(), message);
}

TEST_F(TravelTest, TheCurrentLocationsPictureDoesNothing) {
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(tapName("loc1"));
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_TRUE(layers().notificationGroup->children().empty());
  EXPECT_TRUE(showsText("Select Your Destination"));
  EXPECT_TRUE(showsText("Current Destination: " + row(2).name));
}

TEST_F(TravelTest, RejectingTheCourseLeavesTheTravelScreenOpenAndPaused) {
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(tapName("loc4"));
  EXPECT_TRUE(showsText("Drive to " + row(4).name + "?"));
  ASSERT_TRUE(tapText("X"));
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_FALSE(showsText("Let's go!"));
  EXPECT_TRUE(showsText("Select Your Destination"));
  EXPECT_TRUE(game::worldPaused());
  runFrames(30);
  EXPECT_TRUE(game::worldPaused());
  EXPECT_FALSE(game::driving());
  EXPECT_EQ(savedGame().travelDest, 2);
  EXPECT_EQ(savedGame().currentLoc, 1);
}

TEST_F(TravelTest, ShortcutArmedWhileParkedEndsTheNextTripOnItsFirstFrame) {
  ASSERT_TRUE(tapName("nav"));
  // The pixel font draws all of it, its "\u221e" too, none from the fallback.
  const auto shown = eng::visibleTexts(engine());
  const auto gem =
      std::ranges::find(shown, "Use Shortcut Gem? (\u221e left)", &eng::SeenText::text);
  ASSERT_NE(gem, shown.end());
  for (const auto& line : gem->node->lines())
    EXPECT_TRUE(std::ranges::none_of(line.glyphs, &eng::PlacedGlyph::fallback));
  ASSERT_TRUE(tapText("Use Shortcut Gem? (\u221e left)"));
  EXPECT_TRUE(showsText("Shortcut Activated"));
  EXPECT_TRUE(game::shortcutTaken());
  EXPECT_EQ(soundsPlayed().back(), "audio/shortcut.mp3");
  ASSERT_TRUE(tapName("activityBack"));
  runFrames(30);
  EXPECT_TRUE(game::shortcutTaken());

  driveTo(5);
  EXPECT_EQ(savedGame().statDaysPassed, 1);
  EXPECT_EQ(savedGame().rvXPos, row(5).xPos);
  EXPECT_FALSE(game::shortcutTaken());
  EXPECT_FALSE(game::driving());
  EXPECT_EQ(savedGame().currentLoc, 5);
  EXPECT_TRUE(showsText("Welcome to " + row(5).name + "!"));
}

TEST_F(TravelTest, ArrivalDuringAnAttackEndsItAndRestoresHealth) {
  beginMobCarAttack(2);
  savedGame().rvHealth = 35;
  hud().btmHealthBar->width = 70;
  savedGame().statLastAttack = 500;
  // The RV stands while a mob car attacks; setting the course again drives it on.
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(tapName("loc2"));
  ASSERT_TRUE(tapText("Let's go!"));
  ASSERT_TRUE(game::underAttack());
  savedGame().rvXPos = row(2).xPos - 5 * game::travelStep();
  ASSERT_TRUE(runUntilArrived(10));
  EXPECT_FALSE(game::underAttack());
  EXPECT_FALSE(game::battleMusicOn());
  EXPECT_EQ(mixer().playing(channelNumber(Channel::Battle)), "");
  EXPECT_EQ(savedGame().rvHealth, 100);
  EXPECT_EQ(savedGame().statLastAttack, 0);
  runMs(300);
  EXPECT_EQ(hud().btmHealthBar->width, 200);
}

TEST_F(TravelTest, SixtyDaysOfDrivingEndTheGame) {
  savedGame().statDaysPassed = 60 * 1800 - 2;
  driveTo(4);
  EXPECT_EQ(savedGame().statDaysPassed, 60 * 1800 - 1);
  runFrames(1);
  EXPECT_FALSE(showsText("YOU WILL BE REMEMBERED FOREVER AS:"));
  runFrames(1);
  EXPECT_TRUE(showsText("YOU WILL BE REMEMBERED FOREVER AS:"));
  EXPECT_EQ(savedGame().statDaysPassed, 60 * 1800);
}

// The dance loop's step after the popup closed must not undo the pause of a screen opened since.
TEST_F(TravelTest, TravelScreenOpenedAsTheArrivedPopupClosesStaysPaused) {
  driveByShortcut(2);  // arrives in this frame: the dance starts now and steps every 300 ms
  ASSERT_TRUE(game::notificationOpen());
  runFrames(20);
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_FALSE(game::worldPaused());
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(game::worldPaused());
  runMs(1000);
  EXPECT_TRUE(game::worldPaused());
  EXPECT_TRUE(showsText("Select Your Destination"));
}

}  // namespace
