// The station frame: the work-station screens' panels, the travel screen's pause, the tap
// areas and closing, played through the RV's spots.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/stations/station_frame.hpp"
#include "tests/harness.hpp"
#include "tests/station_probe.hpp"

namespace {

using game::layers;
using game::savedGame;
using game::tables;
using game::UpgradeTrack;

// Opens the work stations and the travel screen by tapping their spots in the RV, then checks
// texts, meters, tap areas, sounds and the state left after closing. Work stations let the world
// run on while the travel screen pauses it, and many cases end with the back button so that the
// next starts from a closed screen. Values that a screen reads when it opens, such as boost, crew
// and upgrades, are set in the saved game before the tap. The panel's own parts are reached
// through test::stationPart, and touch areas through touchable.
class StationFrameTest : public test::PlayTest {
 protected:
  // All three groups have to be empty, since a screen's leftovers could remain in one while the
  // others are cleared.
  bool stationClosed() {
    return layers().activityGroup->children().empty() && layers().travelGroup->children().empty() &&
           layers().topGroup->children().empty();
  }

  // The result points into seen_, so it is valid until the next call replaces that list. It is
  // null when nothing has the name.
  const eng::SeenObject* touchable(const std::string& name) {
    seen_ = objects();
    for (const auto& o : seen_)
      if (o.node->name == name) return &o;
    return nullptr;
  }

  std::vector<eng::SeenObject> seen_;
};

struct StationCase {
  std::string spot, actionSwitch;
  std::vector<std::string> texts;
};

// Built on each call, so the tables are read while a test runs and not during static
// initialisation. Index 0 of the descriptions belongs to a station without upgrades.
std::vector<StationCase> stationCases() {
  return {
      {"cookStation",
       "cook",
       {"Make food to sell or to improve morale & crew performance!", "KITCHEN",
        tables().kWindowDescription[0], "FOOD SKID:", "1%", "COMPLETE", "Cooking Station",
        "NO COOK", "A cook makes food to sell"}},
      {"weaponStation",
       "weapon",
       {"Defend yourself or rob junkies for weapons!", "WEAPONS", tables().wWindowDescription[0],
        "TARGET:", "Junkie Van", "Tactical Station", "Target Health", "NO WEAPONS OFFICER",
        "A weapons officer robs junkies"}},
      {"engineStation",
       "move",
       {"Supercharge your engine & boost speed up to 100%!", "ENGINE",
        tables().eWindowDescription[0], "BOOST:", "0%", "FASTER", "Engineering Station",
        "To Next Boost", "NO ENGINEER", "ENGINEER BOOSTS SPEED"}},
  };
}

TEST_F(StationFrameTest, WorkStationsOpenWithTheirTextsAndTheBackButtonClosesThem) {
  for (const StationCase& c : stationCases()) {
    SCOPED_TRACE(c.spot);
    ASSERT_TRUE(tapName(c.spot));
    EXPECT_EQ(soundsPlayed().back(), "audio/menuOpen.mp3");
    EXPECT_EQ(game::actionSwitch(), c.actionSwitch);
    EXPECT_FALSE(game::worldPaused()) << "work stations leave the world running";
    for (const auto& text : c.texts) EXPECT_TRUE(showsText(text)) << text;
    // Each flag must follow its own station, so the kitchen has to leave both of them false.
    EXPECT_EQ(game::weaponsScreenOpen(), c.actionSwitch == "weapon");
    EXPECT_EQ(game::engineScreenOpen(), c.actionSwitch == "move");

    ASSERT_TRUE(tapName("activityBack"));
    EXPECT_EQ(soundsPlayed().back(), "audio/menuClose.mp3");
    for (const auto& text : c.texts) EXPECT_FALSE(showsText(text)) << text;
    EXPECT_TRUE(stationClosed());
    // This stays true after the closing, unlike the flags below, which must all be back to false.
    EXPECT_TRUE(game::stationCleaningUp());
    EXPECT_FALSE(game::weaponsScreenOpen());
    EXPECT_FALSE(game::engineScreenOpen());
    EXPECT_FALSE(game::stationPopupOpen());
    EXPECT_EQ(game::actionSwitch(), c.actionSwitch) << "closing keeps the last station";
  }
}

TEST_F(StationFrameTest, MetersShowTheCurrentValuesWhenOpened) {
  // The text and the bar show different values. Level 4 reads as 30%, ten for each level above 1,
  // while a boost of 50 out of 100 fills half of the 220 wide bar, which is 110.
  savedGame().boost = 50;
  savedGame().boostLevel = 4;
  ASSERT_TRUE(tapName("engineStation"));
  EXPECT_TRUE(showsText("30%"));
  EXPECT_NEAR(test::stationPart("meterBar")->width, 110, 1)
      << "the meter drains a little each frame";
  ASSERT_TRUE(tapName("activityBack"));

  // A target at full health fills the whole 220.
  game::freshTarget(100);
  ASSERT_TRUE(tapName("weaponStation"));
  EXPECT_FLOAT_EQ(test::stationPart("meterBar")->width, 220);
  ASSERT_TRUE(tapName("activityBack"));

  beginMobCarAttack();  // the target is chosen when the screen opens
  ASSERT_TRUE(tapName("weaponStation"));
  EXPECT_TRUE(showsText("Mob Car"));
  EXPECT_EQ(test::stationPart("clicker")->file(), "images/enemy.png");
}

TEST_F(StationFrameTest, CrewStripsNameTheStationsCrewAndTheirSkill) {
  // The posts are filled with copies of roster records before any screen opens, so changes to them
  // would not reach the roster.
  savedGame().crewCook = std::make_shared<game::CrewRecord>(game::roster()[0]);
  savedGame().crewTactical = std::make_shared<game::CrewRecord>(game::roster()[1]);
  savedGame().crewEngineer = std::make_shared<game::CrewRecord>(game::roster()[2]);
  const auto& cook = *savedGame().crewCook;
  const auto& officer = *savedGame().crewTactical;
  const auto& engineer = *savedGame().crewEngineer;
  // Skills count from 1 and the description tables from 0, so a skill of 1 takes the first entry.
  // The actionSwitch field is left empty because this test does not read it.
  const StationCase cases[] = {
      {"cookStation", "", {"COOK: " + cook.name, tables().cLevelDescription[cook.cSkill - 1]}},
      {"weaponStation",
       "",
       {"Tactical: " + officer.name, tables().aLevelDescription[officer.aSkill - 1]}},
      {"engineStation",
       "",
       {"ENGINEER: " + engineer.name, tables().eLevelDescription[engineer.eSkill - 1]}},
  };
  for (const StationCase& c : cases) {
    SCOPED_TRACE(c.spot);
    ASSERT_TRUE(tapName(c.spot));
    for (const auto& text : c.texts) EXPECT_TRUE(showsText(text)) << text;
    // All three vacancy texts are looked for at each station, so one shown at the wrong station
    // fails as well.
    for (const char* none : {"NO COOK", "NO WEAPONS OFFICER", "NO ENGINEER"})
      EXPECT_FALSE(showsText(none));
    ASSERT_TRUE(tapName("activityBack"));
  }
}

TEST_F(StationFrameTest, FullyUpgradedKitchenShowsMedkitsAndItsLastLevel) {
  // Level 3 is the last one and selects index 3 of the descriptions. It also changes the skid's
  // label and the clicker's picture.
  savedGame().upgradeLevel(UpgradeTrack::Kitchen) = 3;
  // The half has to be rounded up: cutting it off, or rounding to the even number, would show 42%.
  savedGame().foodPallet = 42.5;
  ASSERT_TRUE(tapName("cookStation"));
  EXPECT_TRUE(showsText("MEDKIT SKID:"));
  EXPECT_TRUE(showsText("43%"));
  EXPECT_TRUE(showsText(tables().kWindowDescription[3]));
  EXPECT_EQ(test::stationPart("clicker")->file(), "images/cBox2.png");
}

TEST_F(StationFrameTest, TapAreasTakeTheirTypeAndOnlyTouchDownCountsAsATap) {
  // The kitchen's area is wider than its picture: a clicker 100 wide is touched over 180. The
  // other two match their pictures.
  const struct {
    const char* spot;
    const char* tapType;
    float widthFactor;
  } cases[] = {{"cookStation", "cookTouch", 1.8f},
               {"weaponStation", "attackTouch", 1},
               {"engineStation", "moveTouch", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spot);
    ASSERT_TRUE(tapName(c.spot));
    const eng::SeenObject* area = touchable(c.tapType);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->node->myType, c.tapType);
    // The clicker holds a weak link to its area, so it has to be locked before the two nodes can
    // be compared.
    EXPECT_EQ(test::stationPart("clicker")->touchbox.lock(), area->node);
    EXPECT_FLOAT_EQ(area->w, test::stationPart("clicker")->width * c.widthFactor);
    EXPECT_FLOAT_EQ(area->h, test::stationPart("clicker")->height);
    // The weapon target is drawn from the start, while the other two clickers are invisible until
    // something shows them.
    EXPECT_EQ(test::stationPart("clicker")->alpha, c.tapType == std::string("attackTouch") ? 1 : 0);

    // A finger pressed, dragged and lifted: only its touch-down is a tap.
    touch(eng::TouchPhase::Began, 7, area->x, area->y);
    runFrames(1);
    // Counted after the press, so the sound of the real tap is already included and any further
    // one would come from the drag or the lift.
    const std::size_t heard = soundsPlayed().size();
    touch(eng::TouchPhase::Moved, 7, area->x + 30, area->y + 10);
    runFrames(1);
    touch(eng::TouchPhase::Ended, 7, area->x + 30, area->y + 10);
    runFrames(1);
    EXPECT_EQ(soundsPlayed().size(), heard) << "a drag and a lift are no taps";
    EXPECT_FALSE(stationClosed());
    ASSERT_TRUE(tapName("activityBack"));
  }
}

TEST_F(StationFrameTest, TravelScreenPausesTheWorldAndItsBackButtonResumesIt) {
  // Holding the object itself makes sure the same cloud is measured before, during and after the
  // pause.
  const eng::Obj cloud = game::lists().clouds.front();
  ASSERT_TRUE(tapName("nav"));
  EXPECT_TRUE(game::worldPaused());
  EXPECT_TRUE(showsText("Select Your Destination"));
  EXPECT_EQ(game::actionSwitch(), "") << "the travel screen is no work station";
  const float parked = cloud->x;
  runFrames(30);
  // An exact comparison is right here, because a paused cloud is not moved at all.
  EXPECT_EQ(cloud->x, parked);

  ASSERT_TRUE(tapName("activityBack"));
  EXPECT_FALSE(game::worldPaused());
  EXPECT_TRUE(stationClosed());
  runFrames(30);
  EXPECT_GT(cloud->x, parked);
}

TEST_F(StationFrameTest, TouchesOnTheBackdropAndPanelDoNothingButTheHudStillWorks) {
  ASSERT_TRUE(tapName("cookStation"));
  // None of these points may reach what lies behind the screen: a touch passing through could open
  // the travel screen, pause the world or switch the station.
  for (auto [x, y] : {std::pair{5.f, 333.f}, {480.f, 138.f}, {170.f, 435.f}, {900.f, 520.f}}) {
    tapAt(x, y);
    EXPECT_FALSE(game::worldPaused());
    EXPECT_TRUE(layers().travelGroup->children().empty());
    EXPECT_EQ(game::actionSwitch(), "cook");
    EXPECT_TRUE(showsText("KITCHEN"));
  }
  ASSERT_TRUE(tapName("settings"));
  EXPECT_TRUE(showsText("Sound On"));
}

TEST_F(StationFrameTest, AWorkStationOpenDuringATripLetsItRunOn) {
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(tapName("loc4"));
  ASSERT_TRUE(tapText("Let's go!"));
  // The station is opened after the trip has begun, and the counters are read after that, so the
  // frames used by the taps do not count.
  ASSERT_TRUE(tapName("cookStation"));
  const double left = game::tripDaysLeft();
  const auto days = savedGame().statDaysPassed;
  runFrames(30);
  EXPECT_LT(game::tripDaysLeft(), left);
  // One frame on the road is one day, so 30 frames add exactly 30.
  EXPECT_EQ(savedGame().statDaysPassed, days + 30);
}

TEST_F(StationFrameTest, LeavingForTheMainMenuDiscardsTheOpenStation) {
  ASSERT_TRUE(tapName("weaponStation"));
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  EXPECT_TRUE(showsText("NEW GAME"));
  // The back button is never used here, so leaving the game has to clear the flag and the groups
  // by itself.
  EXPECT_FALSE(game::weaponsScreenOpen());
  EXPECT_TRUE(stationClosed());
}

// The kitchen's bubbles and the motor's sparks fly from a tap and land on their own: the
// flights of a closed screen end on nothing, and never take the reopened screen's.
TEST_F(StationFrameTest, LateLandingsOfAClosedScreenLeaveTheReopenedOneAlone) {
  for (const auto& [spot, tap] :
       {std::pair{"cookStation", "cookTouch"}, std::pair{"engineStation", "moveTouch"}}) {
    SCOPED_TRACE(spot);
    layers().bGroup->x = -500;  // both spots in view
    // A reference to the live list, which changes as pieces start and land. The copies taken below
    // keep the pieces of each opening apart.
    auto& flying = game::lists().debrisArray;
    ASSERT_TRUE(tapName(spot));
    ASSERT_TRUE(tapName(tap));
    const std::vector<eng::Obj> closed = flying;
    ASSERT_FALSE(closed.empty());
    runMs(900);
    ASSERT_TRUE(tapName("activityBack"));
    EXPECT_TRUE(flying.empty());
    // The copy keeps the pieces alive after the screen has dropped them, so they can still be
    // asked whether they were removed.
    for (const eng::Obj& piece : closed) EXPECT_TRUE(piece->removed());

    ASSERT_TRUE(tapName(spot));
    ASSERT_TRUE(tapName(tap));
    const std::vector<eng::Obj> reopened = flying;
    // The first flights are now at least 1600 ms old and the new ones about 700.
    runMs(700);  // every flight of the closed screen has ended, none of this one
    // Both openings share one list, so a late landing that took out an entry without checking
    // whose it was would make it shorter.
    EXPECT_EQ(flying, reopened);
    for (const eng::Obj& piece : reopened) EXPECT_FALSE(piece->removed());
    // Together with the 700 before, this gives the new flights the same 1600 ms, after which they
    // must have landed and removed themselves.
    runMs(900);
    EXPECT_TRUE(flying.empty());
    for (const eng::Obj& piece : reopened) EXPECT_TRUE(piece->removed());
    ASSERT_TRUE(tapName("activityBack"));
  }
}

}  // namespace
