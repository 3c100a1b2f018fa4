// The weapons station played through its screen: the two guns, the hits, the explosion, the loot
// and what a closed screen leaves behind.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include "game/core/audio_channels.hpp"
#include "game/core/goods.hpp"
#include "game/core/hud.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/travel.hpp"
#include "game/flow/world_tick.hpp"
#include "game/stations/attack.hpp"
#include "game/stations/station_frame.hpp"
#include "game/stations/weapons.hpp"
#include "tests/harness.hpp"
#include "tests/station_probe.hpp"

namespace {

using game::Channel;
using game::channelNumber;
using game::Good;
using game::goodsSlot;
using game::hud;
using game::layers;
using game::lists;
using game::savedGame;
using game::UpgradeTrack;

// These are the x positions a bullet starts from, and both guns share one height; the turn-taking
// test compares each new bullet with them.
constexpr float kRightGunX = 916, kLeftGunX = 416, kGunY = 420;

// These helpers drive the station through named buttons. Each tap runs one frame, about 16.7 ms,
// which the tests that count frames include in their sums.
class WeaponsTest : public test::PlayTest {
 protected:
  void openWeapons() { ASSERT_TRUE(tapName("weaponStation")); }
  void closeStation() { ASSERT_TRUE(tapName("activityBack")); }

  // Taps on the target; each bullet's hit lands 550 ms after its tap.
  void fire(int taps) {
    // ASSERT_TRUE in a helper returns from that helper only, so after a failed tap the test
    // records the failure and still runs its next line.
    for (int i = 0; i < taps; ++i) ASSERT_TRUE(tapName("attackTouch"));
  }
  // A hit comes 550 ms after its tap (400 ms of flight, 150 ms of jolt), so 600 ms lets the last
  // shot finish. It stays short of the 950 ms at which a destroyed target's loot appears, so tests
  // can look at the explosion in between.
  void settleHits() { runMs(600); }
  // The hits, then the explosion's 400 ms flight to the result popup.
  void settleKill() { runMs(1100); }

  // The harness's list keeps growing within a test, so a test with several rounds must subtract an
  // earlier count or expect a running total.
  int count(const std::string& sound) {
    const auto all = soundsPlayed();
    return static_cast<int>(std::count(all.begin(), all.end(), sound));
  }
  // The loot the result popup reports ("You found 3 ...", "You looted 3 Speed"), or -1.
  int lootShown() {
    // stoi stops at the first character that is no digit: "You found 3 MACHETE(S)" leaves "3
    // MACHETE(S)" after the prefix, which reads as 3.
    for (const std::string& text : texts())
      for (const std::string prefix : {"You found ", "You looted "})
        if (text.starts_with(prefix)) return std::stoi(text.substr(prefix.size()));
    // No popup yields -1, which no real loot equals, so a comparison with the loot fails when the
    // popup is missing.
    return -1;
  }
  // Looks at the direct children of the top group only, and leaves out icons that exist but are
  // hidden.
  int iconsShown(const std::string& file) {
    return static_cast<int>(
        std::count_if(layers().topGroup->children().begin(), layers().topGroup->children().end(),
                      [&](const eng::Obj& o) { return o->file() == file && o->isShown(); }));
  }

  // An attack under way on a long trip, started by the trigger itself.
  void startAttack() {
    game::setCourseTo(4);
    runFrames(1);
    savedGame().statLastAttack = 3400;
    // The trigger may decline many times, so it is called until an attack starts. The bound keeps
    // a trigger that never fires from hanging the run; the assertion after the loop then reports
    // it.
    for (int i = 0; i < 200000 && !game::underAttack(); ++i) game::attackTrigger(game::fightBack);
    ASSERT_TRUE(game::underAttack());
    ASSERT_TRUE(tapName("notificationBack"));
  }
};

// destroyingHit is the number of the hit that destroys the target, and lastHealth is what the hit
// before it leaves. At level 1 a hit takes 4, so 24 hits leave 100 - 96 = 4 and the 25th destroys.
struct KillCase {
  int weaponsLevel;
  int destroyingHit;
  double lastHealth;
  std::string loot;
};

TEST_F(WeaponsTest, TheTargetFallsToTheHitItsWeaponsLevelNeedsAndTheBarNeverShowsZero) {
  // Levels 2 and 3 both take 8 a hit, so 12 hits leave 4 and the 13th destroys; these two rows
  // differ only in the loot.
  const KillCase cases[] = {{0, 50, 2, "MACHETE(S)"},
                            {1, 25, 4, "MACHETE(S)"},
                            {2, 13, 4, "MACHETE(S)"},
                            {3, 13, 4, "RIFLES"}};
  for (const KillCase& c : cases) {
    SCOPED_TRACE("weapons level " + std::to_string(c.weaponsLevel));
    savedGame().upgradeLevel(UpgradeTrack::Weapons) = c.weaponsLevel;
    openWeapons();
    const int hitsBefore = count("audio/hit.mp3");
    // Stops one hit short, so health and bar can be read at their lowest before the target goes.
    fire(c.destroyingHit - 1);
    settleHits();
    EXPECT_EQ(count("audio/hit.mp3") - hitsBefore, c.destroyingHit - 1);
    EXPECT_DOUBLE_EQ(game::targetHealth(), c.lastHealth);
    // The bar is 220 wide at full health, so 2 left gives 4.4 and 4 left gives 8.8.
    const float lastBar = static_cast<float>(c.lastHealth / 100 * 220);
    EXPECT_FLOAT_EQ(test::stationPart("meterBar")->width, lastBar);
    EXPECT_FALSE(game::targetDestroyed());

    fire(1);
    settleHits();
    EXPECT_TRUE(game::targetDestroyed());
    EXPECT_DOUBLE_EQ(game::targetHealth(), c.lastHealth) << "the destroying hit takes nothing";
    EXPECT_FLOAT_EQ(test::stationPart("meterBar")->width, lastBar);
    EXPECT_EQ(soundsPlayed().back(), "audio/explosionSmall.mp3");
    EXPECT_EQ(lists().debrisArray.size(), 200u);
    EXPECT_EQ(lists().debrisArray2.size(), 100u);
    // Sets drop the repeats among the 200 pieces and 100 sparks, so this checks that each picture
    // is used at least once and no other is.
    std::set<std::string> pieces, sparks;
    for (const eng::Obj& piece : lists().debrisArray) pieces.insert(piece->file());
    for (const eng::Obj& spark : lists().debrisArray2) sparks.insert(spark->file());
    EXPECT_EQ(pieces, (std::set<std::string>{"images/fireball.png", "images/shard.png",
                                             "images/smoke.png"}));
    EXPECT_EQ(sparks, std::set<std::string>{"images/spark.png"});

    // The hit came 550 ms after the tap and the explosion ends at 950; with the 600 ms already
    // waited, this passes 1000.
    runMs(400);
    EXPECT_TRUE(lists().debrisArray.empty());
    EXPECT_TRUE(lists().debrisArray2.empty());
    EXPECT_TRUE(showsText("Junkie Robbed!"));
    // The amount is random here, so it is read back from the popup; this line checks the wording
    // and the kind of goods for the level.
    EXPECT_TRUE(showsText("You found " + std::to_string(lootShown()) + " " + c.loot));
    closeStation();
  }
}

TEST_F(WeaponsTest, GunsFireInTurnFromTheRightFirstAlsoAcrossReopening) {
  openWeapons();
  // Sends the touch by hand at the centre of the target's touch area, then reads the newest bullet
  // one frame into its flight, while it is still in the list.
  auto shoot = [&] {
    const eng::Obj area = test::stationPart("clicker")->touchbox.lock();
    touch(eng::TouchPhase::Began, 3, area->x, area->y);
    runFrames(1);
    touch(eng::TouchPhase::Ended, 3, area->x, area->y);
    const eng::Obj bullet = lists().bulletsInFlight.back();
    EXPECT_EQ(soundsPlayed().back(), "audio/gun.mp3");
    EXPECT_EQ(bullet->file(), "images/shot.png");
    EXPECT_FLOAT_EQ(bullet->y, kGunY);
    return bullet->x;
  };
  EXPECT_FLOAT_EQ(shoot(), kRightGunX);
  EXPECT_FLOAT_EQ(shoot(), kLeftGunX);
  EXPECT_FLOAT_EQ(shoot(), kRightGunX);
  closeStation();
  openWeapons();
  EXPECT_FLOAT_EQ(shoot(), kLeftGunX) << "closing the screen does not reset the guns";
  // Only about six frames have passed since the first shot, too few for any bullet to land in 24,
  // so a count of one means closing the screen removed the earlier three.
  EXPECT_EQ(lists().bulletsInFlight.size(), 1u);
  runMs(400);
  EXPECT_TRUE(lists().bulletsInFlight.empty()) << "a landed bullet leaves the list";
}

TEST_F(WeaponsTest, ARobbedVanStoresItsLootAndFindNewTargetBringsAFreshVan) {
  savedGame().upgradeLevel(UpgradeTrack::Weapons) = 2;
  openWeapons();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("van " + std::to_string(round));
    // The second van adds to what the first one left, so the stored loot is checked as a
    // difference.
    const int machetesBefore = savedGame().goodsHave[goodsSlot(Good::Machete)];
    fire(13);
    settleKill();
    ASSERT_TRUE(game::stationPopupOpen());
    const int n = lootShown();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 5);
    // One item sound per robbery, counted over the whole test: one after the first van, two after
    // the second.
    EXPECT_EQ(count("audio/item.mp3"), round);
    EXPECT_TRUE(showsText("You found " + std::to_string(n) + " MACHETE(S)"));
    EXPECT_EQ(iconsShown("images/i-4.png"), n);
    EXPECT_EQ(savedGame().goodsHave[goodsSlot(Good::Machete)], machetesBefore + n);
    EXPECT_EQ(hud().cargoText->text(), std::to_string(savedGame().tonsUsed) + "/100");
    // Each item takes one ton, so two vans add at most 10 to a hold of 100 and it cannot fill up
    // here.
    EXPECT_FALSE(showsText("Cargo Full!"));

    // The popup swallows taps beside its button, also over the target.
    fire(1);
    tapAt(game::stationLayout::pictureX - 240, game::stationLayout::pictureY - 130);
    settleHits();
    EXPECT_TRUE(showsText("Junkie Robbed!"));
    EXPECT_TRUE(lists().bulletsInFlight.empty());

    ASSERT_TRUE(tapText("Find New Target"));
    EXPECT_EQ(soundsPlayed().back(), "audio/select.mp3");
    EXPECT_FALSE(game::stationPopupOpen());
    EXPECT_TRUE(layers().topGroup->children().empty());
    EXPECT_FALSE(game::targetDestroyed());
    EXPECT_DOUBLE_EQ(game::targetHealth(), 100);
    EXPECT_FLOAT_EQ(test::stationPart("meterBar")->width, 220);
    EXPECT_FLOAT_EQ(test::stationPart("clicker")->alpha, 1);
    EXPECT_TRUE(showsText("Junkie Van"));
  }
}

// A seed whose first draw from 1 to 5 is n: the loot of a popup opened right after reseeding.
std::uint64_t seedForLoot(int n) {
  // Each try builds a new generator, so only the first draw of a seed counts. A value outside 1 to
  // 5 would never be found and the loop would not end.
  std::uint64_t seed = 1;
  while (eng::Random(seed).random(1, 5) != n) ++seed;
  return seed;
}

// stored is the smaller of loot and freeRoom, and cargoFull says whether no room is left
// afterwards. Loot 3 with room for 2 stores 2 and fills the hold; loot 3 with room for 4 stores 3
// and leaves 1.
struct LootCase {
  int loot, freeRoom;
  int weaponsLevel;
  int stored;
  bool cargoFull;
};

TEST_F(WeaponsTest, LootIsStoredByTheCargoRuleAndCargoFullShowsExactlyWhenTheHoldEndsFull) {
  const LootCase cases[] = {
      {3, 4, 0, 3, false},  // fits with room to spare
      {3, 3, 0, 3, true},   // fits exactly: the hold is then full
      {3, 2, 0, 2, true},   // what fits is stored, the rest lost
      {3, 0, 0, 0, true},   // a full hold takes nothing
      {5, 100, 3, 5, false}, {5, 5, 3, 5, true},
  };
  for (const LootCase& c : cases) {
    SCOPED_TRACE("loot " + std::to_string(c.loot) + ", free " + std::to_string(c.freeRoom) +
                 ", level " + std::to_string(c.weaponsLevel));
    savedGame().upgradeLevel(UpgradeTrack::Weapons) = c.weaponsLevel;
    // Emptied for each case, so the slot read below holds this case's loot alone.
    savedGame().goodsHave = {};
    savedGame().tonsUsed = savedGame().cargoSpace - c.freeRoom;
    openWeapons();
    game::pauseWorld();  // from the explosion on, the loot is the only draw
    fire(c.weaponsLevel < 3 ? 50 : 13);
    settleHits();
    // The reseeding must fall between the explosion, which has drawn its own numbers by now, and
    // the popup that draws the loot. Any other draw in that gap would change the amount.
    engine().random.reseed(seedForLoot(c.loot));
    runMs(400);
    ASSERT_EQ(lootShown(), c.loot);
    // Picture numbers start at 1 and goodsHave at 0, hence the index - 1 below: i-4.png goes with
    // slot 3.
    const int index = c.weaponsLevel < 3 ? 4 : 2;
    EXPECT_EQ(savedGame().goodsHave[static_cast<std::size_t>(index - 1)], c.stored);
    EXPECT_EQ(savedGame().tonsUsed, savedGame().cargoSpace - c.freeRoom + c.stored);
    EXPECT_EQ(hud().cargoText->text(), std::to_string(savedGame().tonsUsed) + "/100");
    EXPECT_EQ(showsText("Cargo Full!"), c.cargoFull);
    EXPECT_EQ(iconsShown("images/i-" + std::to_string(index) + ".png"), c.loot)
        << "the icons show all the loot";
    closeStation();
  }
}

TEST_F(WeaponsTest, ADestroyedMobCarEndsTheAttackAndTheTripGoesOnEvenWithAFullHold) {
  savedGame().upgradeLevel(UpgradeTrack::Weapons) = 2;
  // A hold that is full before the fight shows that ending the attack does not depend on storing
  // any loot.
  savedGame().tonsUsed = savedGame().cargoSpace;
  startAttack();
  openWeapons();
  EXPECT_TRUE(showsText("Mob Car"));
  fire(13);
  settleKill();
  EXPECT_TRUE(showsText("Mob Car DESTROYED!"));
  EXPECT_TRUE(showsText("You looted " + std::to_string(lootShown()) + " Speed"));
  EXPECT_EQ(iconsShown("images/i-6.png"), lootShown());
  EXPECT_TRUE(showsText("Cargo Full!"));
  EXPECT_EQ(savedGame().goodsHave[goodsSlot(Good::Beretta)], 0);
  EXPECT_TRUE(showsText("Great Work!"));
  EXPECT_TRUE(showsText("Restore Health in a City"));
  EXPECT_FALSE(showsText("Find New Target"));
  EXPECT_EQ(count("audio/victory.mp3"), 1);

  EXPECT_FALSE(game::underAttack());
  EXPECT_FALSE(game::battleMusicOn());
  EXPECT_EQ(mixer().playing(channelNumber(Channel::Battle)), "");
  // The wait after the last tap is 1100 ms, or 66 frames at 60 a second. The attack was set up
  // with 3400, so a value this small means the counter was set back.
  EXPECT_LT(savedGame().statLastAttack, 66) << "restarted at the kill, counting since";
  EXPECT_EQ(savedGame().statCarsDestroyed, 1);
  EXPECT_TRUE(game::driving());
  const double left = game::tripDaysLeft();
  runFrames(10);
  EXPECT_LT(game::tripDaysLeft(), left) << "the trip resumes";
  EXPECT_NE(hud().btmTimeText->text(), "Stopped");
  EXPECT_EQ(mixer().playing(channelNumber(Channel::Driving)), "")
      << "the driving loop waits for the next departure";
  runMs(10000);
  EXPECT_FLOAT_EQ(mixer().volume(channelNumber(Channel::Music)), 1)
      << "the victory jingle gives the music back";

  // The target is chosen when the screen opens, so with the attack over a reopened screen shows
  // the van.
  closeStation();
  openWeapons();
  EXPECT_TRUE(showsText("Junkie Van"));
}

TEST_F(WeaponsTest, AnAttackEndedWhileTheScreenIsOpenTurnsTheKillIntoARobbedVan) {
  savedGame().upgradeLevel(UpgradeTrack::Weapons) = 2;
  startAttack();
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(tapName("loc3"));
  ASSERT_TRUE(tapText("Let's go!"));
  ASSERT_TRUE(game::driving() && game::underAttack()) << "driving on under fire";
  openWeapons();
  // locData counts from 0, so entry 2 is the place tapped as loc3. Moving the RV there spares the
  // test the whole drive.
  savedGame().rvXPos = game::tables().locData[2].xPos;  // at the city: the next frame arrives
  runFrames(1);
  ASSERT_FALSE(game::underAttack()) << "the arrival ended the attack";
  ASSERT_TRUE(tapName("notificationBack"));
  // The open screen keeps the car it was opened with, although the attack is over.
  EXPECT_TRUE(showsText("Mob Car"));
  EXPECT_EQ(test::stationPart("clicker")->file(), "images/enemy.png");

  fire(13);
  settleKill();
  // Whether the kill counts as a mob car or a van follows the state of the attack at the kill, not
  // the picture shown. Hence machetes, no destroyed car counted and the offer of a new target.
  EXPECT_TRUE(showsText("Junkie Robbed!"));
  EXPECT_EQ(savedGame().goodsHave[goodsSlot(Good::Machete)], lootShown());
  EXPECT_EQ(savedGame().statCarsDestroyed, 0);
  EXPECT_TRUE(showsText("Find New Target"));
}

// Each rule falls on the frame its tween ends in, counted from the frame the tap began: the
// bullet lands 400 ms on, its hit follows 150 ms of jolt later, and a destroyed target's loot
// shows once the explosion has flown 400 ms. The whole-game replay depends on these frames.
TEST_F(WeaponsTest, EachRuleFallsOnTheFrameItsTweenEnds) {
  savedGame().upgradeLevel(UpgradeTrack::Weapons) = 2;  // 13 hits of 8 destroy the van
  openWeapons();
  // Twelve hits of 8 leave 4, so the next shot is the destroying one whose frames are counted.
  fire(12);
  settleHits();
  const int hits = count("audio/hit.mp3");
  fire(1);  // began one frame ago
  // The tap's own frame is the first, so this reaches frame 23. Frame 24 is 400 ms, frame 33 is
  // 550 ms and frame 57 is 950 ms.
  runFrames(22);
  EXPECT_EQ(lists().bulletsInFlight.size(), 1u);
  runFrames(1);
  EXPECT_TRUE(lists().bulletsInFlight.empty()) << "landed 24 frames after the tap";
  runFrames(8);
  EXPECT_FALSE(game::targetDestroyed());
  runFrames(1);
  EXPECT_TRUE(game::targetDestroyed()) << "hit 9 frames after landing";
  // The destroying hit plays the explosion instead of the hit sound, so the count stays.
  EXPECT_EQ(count("audio/hit.mp3"), hits);
  runFrames(23);
  EXPECT_FALSE(game::stationPopupOpen());
  EXPECT_EQ(lists().debrisArray.size(), 200u);
  runFrames(1);
  EXPECT_TRUE(game::stationPopupOpen()) << "the loot 24 frames after the hit";
  EXPECT_TRUE(lists().debrisArray.empty());
  EXPECT_TRUE(showsText("Junkie Robbed!"));
}

// A bullet or a hit that belongs to a closed screen touches nothing on the next one.
TEST_F(WeaponsTest, ShotsOfAClosedScreenLandOnNothing) {
  openWeapons();
  fire(1);
  closeStation();
  openWeapons();
  fire(1);  // the first bullet is still in the air
  // Two shots, a close and an open took four frames, so this ends 400 ms after the first tap, when
  // the old bullet would land. The new one has flown only about 350 ms.
  runMs(400 - 4 * 1000.0 / 60);
  EXPECT_EQ(lists().bulletsInFlight.size(), 1u) << "the old bullet took nothing from the list";
  EXPECT_DOUBLE_EQ(game::targetHealth(), 100);
  settleHits();
  EXPECT_DOUBLE_EQ(game::targetHealth(), 98) << "only the new bullet hits";

  // A bullet that has landed, with its jolt under way when the screen closes.
  closeStation();
  openWeapons();
  fire(1);
  // Past the landing at 400 ms and before the hit at 550, so the screen closes in the middle of
  // the jolt.
  runMs(420);
  closeStation();
  openWeapons();
  settleHits();
  EXPECT_DOUBLE_EQ(game::targetHealth(), 100);
}

TEST_F(WeaponsTest, ClosingDuringTheExplosionLosesTheKillAndShowsNoPopup) {
  savedGame().upgradeLevel(UpgradeTrack::Weapons) = 2;
  openWeapons();
  fire(13);
  // This stops after the hit at 550 ms and before the loot at 950, so the close below interrupts
  // the explosion.
  settleHits();
  ASSERT_TRUE(game::targetDestroyed());
  closeStation();
  EXPECT_TRUE(lists().debrisArray.empty());
  EXPECT_TRUE(lists().debrisArray2.empty());
  // Runs well past the moment the popup would have opened, so a leftover callback would show up in
  // the checks that follow.
  runMs(600);
  EXPECT_FALSE(game::stationPopupOpen());
  EXPECT_TRUE(layers().topGroup->children().empty());
  EXPECT_EQ(savedGame().tonsUsed, 0);
  EXPECT_EQ(count("audio/item.mp3"), 0);

  openWeapons();
  EXPECT_FLOAT_EQ(test::stationPart("meterBar")->width, 220);
  EXPECT_FLOAT_EQ(test::stationPart("clicker")->alpha, 1);
}

struct ContinuedCase {
  int weaponsLevel;
  double firstHit;
  int destroyingHit;
};

class ContinuedWeaponsTest : public WeaponsTest,
                             public ::testing::WithParamInterface<ContinuedCase> {
 protected:
  // The weapons level is the third entry of upgradeLevels; the save must be in the folder before
  // the game offers to continue it.
  void prepareDocuments(const std::string& folder) override {
    std::ofstream(folder + "/savedData.txt", std::ios::binary)
        << R"({"statDaysPassed":5,"upgradeLevels":[0,0,)" << GetParam().weaponsLevel << ",0]}";
  }
  // Calls GameTest's set-up directly, because the test needs the title screen with its continue
  // button and not a new game.
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(tapText("CONTINUE GAME"));
  }
};

TEST_P(ContinuedWeaponsTest, AContinuedGameHitsWithItsSavedWeaponsLevel) {
  const ContinuedCase& c = GetParam();
  openWeapons();
  fire(1);
  settleHits();
  EXPECT_DOUBLE_EQ(game::targetHealth(), 100 - c.firstHit);
  // With the first shot this makes destroyingHit - 1 hits: at level 1, 1 + 23 = 24 hits leave 4
  // and the target still stands.
  fire(c.destroyingHit - 2);
  settleHits();
  EXPECT_FALSE(game::targetDestroyed());
  fire(1);
  settleHits();
  EXPECT_TRUE(game::targetDestroyed());
}

// The hits needed are 100 divided by the damage, rounded up: 100 / 8 is 12.5, so 13.
INSTANTIATE_TEST_SUITE_P(SavedLevels, ContinuedWeaponsTest,
                         ::testing::Values(ContinuedCase{0, 2, 50}, ContinuedCase{1, 4, 25},
                                           ContinuedCase{2, 8, 13}, ContinuedCase{3, 8, 13}));

}  // namespace

namespace {

// Quick taps overlap their jolts; the target shakes about its home and never wanders off.
TEST_F(WeaponsTest, QuickTapsShakeTheTargetAboutItsHomeAndNoFurther) {
  openWeapons();
  const eng::Obj target = test::stationPart("clicker");
  const float homeX = target->x, homeY = target->y;
  float furthest = 0;
  // Forty hits of 2 take 80 of 100, so the target survives and no explosion cuts the shaking
  // short. Each tap runs a frame, so early shots already land while later ones are fired.
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(tapName("attackTouch"));
    furthest = std::max({furthest, std::fabs(target->x - homeX), std::fabs(target->y - homeY)});
  }
  // The last shot hits 550 ms after its tap, about 33 frames, so 60 more frames cover every
  // remaining jolt.
  for (int frame = 0; frame < 60; ++frame) {
    runFrames(1);
    furthest = std::max({furthest, std::fabs(target->x - homeX), std::fabs(target->y - homeY)});
  }
  EXPECT_LE(furthest, 10);
}

}  // namespace
