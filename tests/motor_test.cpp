// The engine station: the boost ladder and its decay as rules, and charging, draining and
// driving faster played through the engine screen.
#include <algorithm>
#include <string>
#include <vector>

#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/flow/travel.hpp"
#include "game/stations/motor.hpp"
#include "game/stations/station_frame.hpp"
#include "tests/harness.hpp"
#include "tests/station_probe.hpp"

namespace {

using game::Charge;
using game::Decay;
using game::layers;
using game::lists;
using game::savedGame;

// A level-up sets the meter to 10 and drops the surplus. From 10 at strength 4, 22 taps reach 98
// and the 23rd would make 102, yet the meter restarts at 10, not 12.
TEST(ChargeBoost, TapsPerLevelUpAndTheMeterRestartsAtTen) {
  struct Case {
    double start, strength;
    int taps;
  };
  const Case cases[] = {
      {0, 1, 100},  // a new game's first level-up
      {0, 2, 50},  {0, 4, 25}, {10, 1, 90}, {10, 2, 45}, {10, 4, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " at strength " << c.strength);
    double boost = c.start;
    // Taps start at 1 because the call that ends the loop is a tap too, and the loop's own count
    // leaves it out.
    int level = 4, taps = 1;
    for (; game::chargeBoost(boost, level, c.strength) == Charge::Filled; ++taps) {
      ASSERT_LT(boost, 100);
      ASSERT_EQ(level, 4);
    }
    EXPECT_EQ(taps, c.taps);
    EXPECT_EQ(level, 5);
    EXPECT_EQ(boost, 10);
  }
}

TEST(ChargeBoost, AGainReachingExactlyOneHundredIsALevelUp) {
  double boost = 98;
  int level = 1;
  EXPECT_EQ(game::chargeBoost(boost, level, 2), Charge::LevelUp);
  EXPECT_EQ(boost, 10);
  // These values are exact in binary, so plain equality holds: 97.5 and 2 make 99.5, just short of
  // a level-up.
  boost = 97.5;
  EXPECT_EQ(game::chargeBoost(boost, level, 2), Charge::Filled);
  EXPECT_EQ(boost, 99.5);
  EXPECT_EQ(level, 2);
}

TEST(ChargeBoost, TheTopLevelGainsOnePerTapUpToAFullMeter) {
  double boost = 10;
  int level = game::kTopBoostLevel;
  for (int tap = 1; tap <= 90; ++tap) {
    // A strength of 4 is passed and makes no difference here: on the top level a tap is worth 1.
    ASSERT_EQ(game::chargeBoost(boost, level, 4), Charge::Overcharged);
    ASSERT_EQ(boost, 10 + tap);
    // Tap 70 brings the meter to 80, which is not yet overcharged; tap 71 makes it 81.
    ASSERT_EQ(game::overcharged(boost, level), tap >= 71) << "overcharged above 80";
  }
  EXPECT_EQ(game::chargeBoost(boost, level, 4), Charge::Full);
  EXPECT_EQ(boost, 100);
  EXPECT_EQ(level, game::kTopBoostLevel);
  // A meter of 95 is not enough by itself; the level has to be the top one.
  EXPECT_FALSE(game::overcharged(95, game::kTopBoostLevel - 1));
}

TEST(DecayBoost, MetersDrainToADropAndTheLevelStopsAtItsFloor) {
  struct Case {
    double start;
    int level, minimumLevel;
    int dropFrame;  // 0: never drops
  };
  // A meter no higher than the drain drops at once. At 0.05 a frame, 10 lasts 200 frames. For 99,
  // exact sums would give 1980, but the rounding of so many subtractions leaves a trace over and
  // costs one more frame.
  const Case cases[] = {
      {10, 5, 1, 200},   // a level just reached
      {99, 5, 1, 1981},  // a level just dropped to
      {0, 2, 1, 1},      // an empty meter drops at once
      {0.05, 3, 1, 1},   // nothing left above the drain
      {0, 1, 1, 0},      // the bottom level
      {0, 4, 4, 0},      // the engineer's floor
      {0, 3, 5, 0},      // below the floor: held, never lowered further
      {0, 1, 0, 0},      // a floor below 1 is 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " at level " << c.level);
    double boost = c.start;
    int level = c.level, frame = 1;
    // The limit lies well above the longest drain of 1981 frames, so getting past it means that
    // the level never drops.
    for (; frame <= 2500; ++frame) {
      const Decay d = game::decayBoost(boost, level, c.minimumLevel, 0.05);
      if (d == Decay::Dropped) break;
      ASSERT_GE(boost, 0);
      ASSERT_EQ(level, c.level);
    }
    if (c.dropFrame == 0) {
      EXPECT_GT(frame, 2500) << "never drops";
      // The rows that never drop all start empty, so the meter has to stay at exactly 0 and not go
      // below.
      EXPECT_EQ(boost, c.start);
    } else {
      EXPECT_EQ(frame, c.dropFrame);
      EXPECT_EQ(level, c.level - 1);
      EXPECT_EQ(boost, 99);
    }
  }
}

class EngineStationTest : public test::PlayTest {
 protected:
  void openEngine() {
    layers().bGroup->x = -500;  // the engine spot lies right of the screen at the start
    ASSERT_TRUE(tapName("engineStation"));
    ASSERT_TRUE(game::engineScreenOpen());
  }

  void tapEngine() { ASSERT_TRUE(tapName("moveTouch")); }

  std::string label() { return test::stationPart("stationValue")->text(); }

  // The list is kept in a local, so that both iterators belong to the same one.
  long count(const std::string& sound) {
    const auto played = soundsPlayed();
    return std::count(played.begin(), played.end(), sound);
  }
};

TEST_F(EngineStationTest, TappingClimbsTheElevenLevelsWithTheirSoundsAndTexts) {
  savedGame().boostStrength = 4;
  game::setBoostDegrade(0);  // the taps alone, as the ladder counts them
  openEngine();
  std::vector<int> tapsPerLevel;
  for (int level = 1; level < game::kTopBoostLevel; ++level) {
    int taps = 0;
    do {
      tapEngine();
      // The limit ends the loop if the level never rises; 25 taps are the most it should take.
      ++taps;
    } while (savedGame().boostLevel == level && taps < 200);
    tapsPerLevel.push_back(taps);
    EXPECT_EQ(savedGame().boostLevel, level + 1);
    EXPECT_EQ(savedGame().boost, 10);
    // The label shows what the boost adds, so level 1 is 0% and the new level, level + 1, is level
    // times 10.
    EXPECT_EQ(label(), std::to_string(level * 10) + "%");
    // The full bar is 220 wide, and a meter of 10 fills a tenth of it.
    EXPECT_FLOAT_EQ(test::stationPart("meterBar")->width, 22);
  }
  // The first level starts from an empty meter, 100 / 4 = 25 taps. Each later one starts from 10
  // and needs 90 / 4, rounded up to 23.
  EXPECT_EQ(tapsPerLevel, std::vector<int>({25, 23, 23, 23, 23, 23, 23, 23, 23, 23}));
  EXPECT_EQ(savedGame().statEngineBoosts, 10);
  EXPECT_EQ(count("audio/boost.mp3"), 10);
  // One click per tap: 25 and nine times 23 make 232. The ten taps that raise the level play the
  // boost sound in place of the zap, which leaves 222.
  EXPECT_EQ(count("audio/switch.mp3"), 232);
  EXPECT_EQ(count("audio/zap.mp3"), 222);

  // The overcharge: one per tap whatever the strength, "120%" from the tap above 80.
  for (int tap = 1; tap <= 70; ++tap) tapEngine();
  EXPECT_EQ(savedGame().boost, 80);
  EXPECT_EQ(label(), "100%");
  EXPECT_EQ(game::overchargeBonus(), 0);
  tapEngine();
  EXPECT_EQ(label(), "120%");
  EXPECT_EQ(game::overchargeBonus(), 1.2);
  EXPECT_EQ(count("audio/engineCharge.mp3"), 71);
  // The meter stands at 81, so 19 of these taps fill it and the last 6 do nothing. With the 71
  // before, that makes 90 charge sounds.
  for (int tap = 1; tap <= 25; ++tap) tapEngine();
  EXPECT_EQ(savedGame().boost, 100);
  EXPECT_EQ(savedGame().boostLevel, game::kTopBoostLevel);
  EXPECT_EQ(savedGame().statEngineBoosts, 10);
  EXPECT_EQ(count("audio/engineCharge.mp3"), 90) << "a full meter takes no more charge";
}

TEST_F(EngineStationTest, TheOpenScreenFollowsTheDrainAndTheDrop) {
  savedGame().boostLevel = 3;
  savedGame().boost = 30;
  openEngine();
  // Read after the screen is open, since the taps that open it may let frames pass and drain the
  // meter.
  const double before = savedGame().boost;
  runFrames(10);
  EXPECT_NEAR(savedGame().boost, before - 0.5, 1e-9);
  EXPECT_FLOAT_EQ(test::stationPart("meterBar")->width,
                  static_cast<float>(savedGame().boost / 100 * 220));
  EXPECT_EQ(label(), "20%");

  // Less than one frame's drain of 0.05, so the next frame drops the level.
  savedGame().boost = 0.03;
  runFrames(1);
  EXPECT_EQ(savedGame().boostLevel, 2);
  EXPECT_EQ(savedGame().boost, 99);
  EXPECT_EQ(label(), "10%");
  EXPECT_FLOAT_EQ(test::stationPart("meterBar")->width, 217.8f);
  EXPECT_EQ(soundsPlayed().back(), "audio/boostDown.mp3");
}

// The stations share one window and one label. A drop in the engine must not write its percentage
// over the kitchen's text.
TEST_F(EngineStationTest, WithTheScreenClosedTheLevelDropsSilentlyAndOtherLabelsStay) {
  ASSERT_TRUE(tapName("cookStation"));  // its label is the same window's
  const std::string kitchenLabel = test::stationPart("stationValue")->text();
  savedGame().boostLevel = 3;
  savedGame().boost = 0.03;
  runFrames(1);
  EXPECT_EQ(savedGame().boostLevel, 2);
  EXPECT_EQ(savedGame().boost, 99);
  EXPECT_EQ(test::stationPart("stationValue")->text(), kitchenLabel);
  EXPECT_EQ(count("audio/boostDown.mp3"), 0);
}

TEST_F(EngineStationTest, TheEngineersFloorHoldsAnEmptyMeter) {
  savedGame().minimumBoostLevel = 4;
  savedGame().boostLevel = 5;
  savedGame().boost = 0.5;
  // The meter is empty after about 10 frames and drops to level 4 with 99; the few frames left
  // drain 0.25 or so, which keeps it above 98.
  runFrames(15);
  EXPECT_EQ(savedGame().boostLevel, 4);
  EXPECT_GT(savedGame().boost, 98) << "dropped to the floor with a fresh meter";
  savedGame().boost = 0.5;
  // Enough to drain 10 in all, twenty times what is left, so the meter runs dry and the floor has
  // to hold. A rest smaller than one drain may remain.
  runFrames(200);
  EXPECT_EQ(savedGame().boostLevel, 4);
  EXPECT_LE(savedGame().boost, 0.05);
  EXPECT_GE(savedGame().boost, 0);
}

TEST_F(EngineStationTest, ThePausedWorldKeepsTheCharge) {
  savedGame().boost = 50;
  ASSERT_TRUE(tapName("nav"));
  const double paused = savedGame().boost;
  runFrames(60);
  EXPECT_EQ(savedGame().boost, paused);
  ASSERT_TRUE(tapName("activityBack"));
  runFrames(20);
  EXPECT_LT(savedGame().boost, paused);
}

TEST_F(EngineStationTest, AnOverchargeOutlivesTheScreenUntilItIsOpenBelowTheTop) {
  savedGame().boostLevel = game::kTopBoostLevel;
  // One tap makes it 81, the first value above the limit of 80.
  savedGame().boost = 80;
  openEngine();
  tapEngine();
  ASSERT_EQ(game::overchargeBonus(), 1.2);
  ASSERT_TRUE(tapName("activityBack"));

  savedGame().boost = 1;  // drains in 20 frames, then the level drops
  runFrames(30);
  EXPECT_EQ(savedGame().boostLevel, game::kTopBoostLevel - 1);
  EXPECT_EQ(game::overchargeBonus(), 1.2) << "only the open screen ends the bonus";

  openEngine();
  EXPECT_EQ(label(), "90%");
  EXPECT_EQ(game::overchargeBonus(), 0);
}

TEST_F(EngineStationTest, TripsGoFasterByTheBoostAndTheOvercharge) {
  struct Case {
    int level;
    double bonus;
    double factor;  // of the base speed
  };
  // Each level above the first adds a tenth of the base speed, and a bonus of 1.2 adds 0.2 more:
  // level 6 gives 1.5, or 1.7 with the bonus.
  const Case cases[] = {{1, 0, 1}, {6, 0, 1.5}, {11, 0, 2}, {6, 1.2, 1.7}, {11, 1.2, 2.2}};
  game::setCourseTo(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", bonus " << c.bonus);
    savedGame().boostLevel = c.level;
    savedGame().boost = 50;  // no drop and no end of the bonus in these frames
    game::overcharge(c.bonus);
    ASSERT_DOUBLE_EQ(game::travelStep(), savedGame().rvSpeed * c.factor);
    double expected = savedGame().rvXPos;
    // Added up step by step, as the drive does it, because 60 times the step could round
    // differently.
    for (int i = 0; i < 60; ++i) expected += game::travelStep();
    runFrames(60);
    ASSERT_TRUE(game::driving());
    EXPECT_DOUBLE_EQ(savedGame().rvXPos, expected);
  }
}

TEST_F(EngineStationTest, SparksFlyFromTheClicker) {
  openEngine();
  tapEngine();
  // One tap throws ten sparks.
  ASSERT_EQ(lists().debrisArray.size(), 10u);
  for (const eng::Obj& spark : lists().debrisArray) {
    EXPECT_EQ(spark->file(), "images/zap.png");
    EXPECT_EQ(spark->parent(), layers().activityGroup.get());
    EXPECT_GE(spark->alpha, 0.1f);
    EXPECT_LE(spark->alpha, 0.8f);
  }
}

TEST_F(EngineStationTest, AFingerHeldAndDraggedChargesOnce) {
  openEngine();
  const auto seen = objects();
  const auto area = std::find_if(seen.begin(), seen.end(),
                                 [](const auto& o) { return o.node->name == "moveTouch"; });
  // Has to come before area is used, as a missing touch area would leave it at the end of the
  // list.
  ASSERT_NE(area, seen.end());
  const float x = area->x, y = area->y;
  // The same touch number, 3, runs through all the phases, so the engine sees one finger and not
  // several taps.
  touch(eng::TouchPhase::Began, 3, x, y);
  runFrames(1);
  for (int i = 1; i <= 5; ++i) {
    touch(eng::TouchPhase::Moved, 3, x + 10 * i, y + 5 * i);
    runFrames(1);
  }
  touch(eng::TouchPhase::Ended, 3, x + 50, y + 25);
  runFrames(1);
  EXPECT_EQ(count("audio/switch.mp3"), 1);
  // Ten sparks are one charge's worth, so neither the drag nor the lift added another.
  EXPECT_EQ(lists().debrisArray.size(), 10u);
}

}  // namespace
