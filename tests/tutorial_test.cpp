// The opening tutorial and the days-left banner: its pages, what it blocks, and the milestones.
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/flow/travel.hpp"
#include "game/flow/tutorial.hpp"
#include "tests/harness.hpp"

namespace {

using game::hud;
using game::layers;
using game::savedGame;

// Driving adds one to statDaysPassed per frame, so a day is 1800 frames, or 30 seconds at the 60
// frames a second the tests run at. The milestones below are set a frame or two before they fall
// due, and so depend on this count being exact.
constexpr long long kDay = 1800;
const char* const kHeading = "WELCOME TO THE BIG SHOW!";

// The banner's number, "" while none shows.
std::string banner() {
  // countdownDays() is empty while no banner stands, so it is tested before its text is read.
  return game::countdownDays() ? game::countdownDays()->text() : "";
}

// A trip that neither arrives nor meets a mob car while the test drives.
void driveOn() {
  game::setCourseTo(6);
  // At this speed even thousands of frames cover almost no road, so days go by without an arrival
  // that would park the RV and stop the count.
  savedGame().rvSpeed = 1e-9;
  savedGame().statLastAttack = 0;
}

using TutorialTest = test::GameTest;

// Plays the tutorial from the menu to its end, then follows the banner through its four-second
// fade to the frame that removes it.
TEST_F(TutorialTest, ThreePagesHandOverToTheSixtyBannerThatFadesAway) {
  ASSERT_TRUE(tapText("NEW GAME"));
  const std::vector<std::vector<std::string>> pages = {
      {"Congrats on your gently used RV purchase! Earn your fortune and don't forget to pay back "
       "your $20,000 RV loan!",
       "Also, the cops will be able to track you after 60 days so that's all the time you got!"},
      {"Drive across country to buy and sell - and hire crew to fight, cook food, or boost your "
       "RV battery to go faster!",
       "Upgrade your RV to be stronger, carry more, and cook new food."},
      {"Use your RV stations to cook food, shakedown junkies, or boost your battery.",
       "Click your character to see stats and what outfits are left to unlock!",
       "It's all up to you now Superstar! Good luck!"},
  };
  for (std::size_t page = 0; page < pages.size(); ++page) {
    EXPECT_TRUE(game::tutorialShowing());
    EXPECT_EQ(game::tutorialPhase(), static_cast<int>(page + 1));
    EXPECT_TRUE(showsText(kHeading)) << "page " << page + 1;
    // Every line of all three pages is looked up on each page. Comparing addresses tells whether a
    // line belongs to the page now showing, so a line left over from an earlier page fails as
    // surely as a missing one.
    for (const auto& other : pages)
      for (const auto& line : other)
        EXPECT_EQ(showsText(line), &other == &pages[page]) << "page " << page + 1 << ": " << line;
    EXPECT_EQ(banner(), "");
    // The third tap has no page left to show: it closes the tutorial and brings up the banner.
    ASSERT_TRUE(tapText("Next"));
  }

  EXPECT_FALSE(game::tutorialShowing());
  EXPECT_TRUE(layers().tutorialGroup->children().empty());
  EXPECT_EQ(banner(), "60");
  ASSERT_TRUE(showsText("Days Left"));
  EXPECT_EQ(game::countdownDays()->parent(), layers().counterGroup.get());
  EXPECT_FLOAT_EQ(game::countdownLabel()->alpha, 1);
  runMs(2000);
  // The fade is linear over 4000 ms, so halfway through alpha is 0.5. One frame changes it by
  // about 0.004, well inside the tolerance.
  EXPECT_NEAR(game::countdownDays()->alpha, 0.5f, 0.01f);
  EXPECT_NEAR(game::countdownLabel()->alpha, 0.5f, 0.01f);
  // Stops one frame short of 4000 ms, so that the next single frame must be the one that removes
  // both texts.
  runMs(2000 - 1000.0 / 60);
  EXPECT_TRUE(showsText("Days Left"));
  runFrames(1);
  EXPECT_FALSE(showsText("Days Left"));
  EXPECT_FALSE(game::countdownDays());
  EXPECT_FALSE(game::countdownLabel());
  EXPECT_TRUE(layers().counterGroup->children().empty());
}

// As the tutorial hands over, arrows point at the two spots where a trip starts, then go.
TEST_F(TutorialTest, TheHandOverPointsAtTheTravelAndTradeSpotsForAFewSeconds) {
  ASSERT_TRUE(tapText("NEW GAME"));
  // Collects the x of each visible pointer in the group's child order. It is called anew for each
  // check because the pointers come and go.
  const auto pointers = [&] {
    std::vector<float> xs;
    for (const auto& child : layers().bGroup->children())
      if (child->file() == "images/pointer.png" && child->isShown()) xs.push_back(child->x);
    return xs;
  };
  for (int page = 1; page <= 3; ++page) {
    EXPECT_TRUE(pointers().empty());
    ASSERT_TRUE(tapText("Next"));
  }
  std::vector<float> spots;
  for (const char* name : {"nav", "radio"})
    for (const auto& child : layers().bGroup->children())
      if (child->name == name) spots.push_back(child->x);
  // Comparing whole vectors checks three things at once: there are exactly two pointers, each has
  // the x of its spot, and the one for "nav" comes before the one for "radio".
  EXPECT_EQ(pointers(), spots);
  runMs(3000);
  EXPECT_TRUE(pointers().empty());
}

// Taps the usual controls, then holds the right-move pad and the right key together for a second.
// Nothing may open and nothing may move, yet the debt must grow, which shows that the world is
// running and not paused.
TEST_F(TutorialTest, OnlyNextTakesATouchWhileTheWorldRuns) {
  ASSERT_TRUE(tapText("NEW GAME"));
  const float playerX = hud().player->x, rvX = layers().bGroup->x;
  const double debt = savedGame().debtMoney;
  for (const char* name : {"settings", "nav", "radio", "cookStation", "moneyTxt", "debtTxt"})
    ASSERT_TRUE(tapName(name)) << name;
  float padX = 0, padY = 0;
  for (const auto& o : objects())
    if (o.node->name == "rightMove") padX = o.x, padY = o.y;
  // padX stays 0 when no pad was found, and the touch below would then land on nothing and prove
  // nothing.
  ASSERT_GT(padX, 0);
  touch(eng::TouchPhase::Began, 1, padX, padY);  // holding the pad and the key
  engine().pushKey("right", true);
  runFrames(60);
  touch(eng::TouchPhase::Ended, 1, padX, padY);
  engine().pushKey("right", false);
  runFrames(1);

  EXPECT_FALSE(game::notificationOpen());
  EXPECT_FALSE(game::worldPaused());
  EXPECT_TRUE(layers().activityGroup->children().empty());
  EXPECT_TRUE(layers().storeGroup->children().empty());
  EXPECT_FLOAT_EQ(hud().player->x, playerX);
  EXPECT_FLOAT_EQ(layers().bGroup->x, rvX);
  EXPECT_EQ(game::tutorialPhase(), 1);
  EXPECT_GT(savedGame().debtMoney, debt);
}

// PlayTest leaves the game just past the tutorial with the "60" banner still up. A due milestone
// waits for a standing banner, so these tests start only after it has faded.
class MilestoneTest : public test::PlayTest {
 protected:
  // Waits out the banner the tutorial left.
  void SetUp() override {
    PlayTest::SetUp();
    runMs(4000);
    ASSERT_EQ(banner(), "");
  }
};

TEST_F(MilestoneTest, EachMilestoneAnnouncesTheDaysLeftAtHalfADayBeforeItsDay) {
  struct Milestone {
    int day;
    const char* banner;
  };
  // The number is the days left, rounded to the nearest whole with halves going up. Day 10 fires
  // at 9.5 days driven, leaving 50.5, hence "51"; day 59 fires at 58.5, leaving 1.5, hence "2".
  const Milestone milestones[] = {{10, "51"}, {20, "41"}, {30, "31"}, {40, "21"}, {50, "11"},
                                  {51, "10"}, {52, "9"},  {53, "8"},  {54, "7"},  {55, "6"},
                                  {56, "5"},  {57, "4"},  {58, "3"},  {59, "2"}};
  driveOn();
  for (std::size_t k = 0; k < std::size(milestones); ++k) {
    const Milestone& m = milestones[k];
    // For day 10 this is 18000 - 900 - 2 = 17098. The first frame makes it 17099 and shows
    // nothing; the second reaches 17100 and fires.
    savedGame().statDaysPassed = m.day * kDay - kDay / 2 - 2;
    savedGame().statLastAttack = 0;
    runFrames(1);
    EXPECT_EQ(banner(), "") << "day " << m.day;
    runFrames(1);  // m.day - 0.5 days driven
    EXPECT_EQ(banner(), m.banner) << "day " << m.day;
    std::array<bool, 14> next{};
    // Just one flag is set at a time: firing milestone k clears its own and sets the next. After
    // the fourteenth there is no next one, so all flags are false.
    if (k + 1 < next.size()) next[k + 1] = true;
    EXPECT_EQ(savedGame().daySwitch, next) << "day " << m.day;
    runMs(4000);
    ASSERT_EQ(banner(), "") << "day " << m.day;
  }
  savedGame().statDaysPassed = 59 * kDay;
  // Drives past 59.5 days, where another milestone would fall if the row went on, but stops well
  // before day 60 ends the game.
  runFrames(kDay / 2 + 10);
  EXPECT_EQ(banner(), "");
}

TEST_F(MilestoneTest, ParkedTimeNeverAdvancesAMilestone) {
  // One frame short of the first milestone, so that a single counted frame while parked would set
  // it off.
  savedGame().statDaysPassed = 10 * kDay - kDay / 2 - 1;
  runFrames(300);
  EXPECT_EQ(banner(), "");
  EXPECT_EQ(savedGame().statDaysPassed, 10 * kDay - kDay / 2 - 1);
  EXPECT_TRUE(savedGame().daySwitch[0]);
  driveOn();
  runFrames(1);
  EXPECT_EQ(banner(), "51");
}

using WaitingMilestoneTest = test::PlayTest;

TEST_F(WaitingMilestoneTest, AMilestoneDueUnderABannerComesWhenItHasGone) {
  ASSERT_EQ(banner(), "60");
  savedGame().statDaysPassed = 10 * kDay - kDay / 2 - 1;
  driveOn();
  runFrames(1);
  EXPECT_EQ(banner(), "60");
  EXPECT_TRUE(savedGame().daySwitch[0]);
  // The limit of 300 frames lies above the 240 the fade takes, so a banner that never goes fails
  // the next check and does not hang the test.
  int frames = 0;
  while (banner() == "60" && frames++ < 300) runFrames(1);
  EXPECT_EQ(banner(), "");
  runFrames(1);
  // Some 9.63 days driven by now: the count is of the days then left.
  EXPECT_EQ(banner(), "50");
  EXPECT_FALSE(savedGame().daySwitch[0]);
  EXPECT_TRUE(savedGame().daySwitch[1]);
}

TEST_F(WaitingMilestoneTest, LeavingTheGameTakesTheBannerWithItAndItsFadeSparesTheNextOne) {
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  EXPECT_FALSE(game::countdownDays());
  EXPECT_FALSE(showsText("Days Left"));
  EXPECT_TRUE(layers().counterGroup->children().empty());

  // The new game's banner outlives the fade of the one just removed.
  playNewGame();
  ASSERT_EQ(banner(), "60");
  runMs(3900);
  // A removal left over from the first banner would fall due before the new one's own 4000 ms are
  // up, and this check would catch it.
  EXPECT_EQ(banner(), "60");
  runMs(100);
  EXPECT_EQ(banner(), "");
}

class ContinuedMilestoneTest : public test::GameTest {
 protected:
  // Writes a save at 59.2 days (106560 frames) with no flag set, the state after the last
  // milestone at 58.5 days. That leaves 1440 frames to day 60, within the loop limit of 2000
  // below.
  void prepareDocuments(const std::string& folder) override {
    std::ofstream(folder + "/savedData.txt", std::ios::binary)
        << R"({"statDaysPassed":)" << 592 * kDay / 10 << R"(,"daySwitch":[)"
        << "false,false,false,false,false,false,false,false,false,false,false,false,false,false]}";
  }
};

TEST_F(ContinuedMilestoneTest, AGamePastItsLastMilestoneAnnouncesNothingUpToItsEnd) {
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  EXPECT_FALSE(showsText(kHeading));
  EXPECT_FALSE(game::tutorialShowing());
  driveOn();
  int frames = 0;
  while (!showsText("RETURN TO MAIN MENU") && frames++ < 2000) {
    runFrames(1);
    ASSERT_EQ(banner(), "") << frames;
  }
  EXPECT_GE(savedGame().statDaysPassed, 60 * kDay);
}

}  // namespace
