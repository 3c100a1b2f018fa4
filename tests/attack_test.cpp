// Mob-car attacks: when one may start, how it starts, the mob car's fire, and the defeat.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/audio_channels.hpp"
#include "game/core/goods.hpp"
#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/travel.hpp"
#include "game/flow/world_tick.hpp"
#include "game/stations/attack.hpp"
#include "game/stations/station_frame.hpp"
#include "tests/harness.hpp"
#include "tests/station_probe.hpp"

namespace {

using game::Channel;
using game::channelNumber;
using game::Good;
using game::goodsSlot;
using game::hud;
using game::layers;
using game::savedGame;

// Enough tries that a trigger able to fire (1 in 2200 each) certainly would.
constexpr int kTries = 30000;

// Fixture for the attack tests. Its helpers build on each other: drive() makes an attack possible,
// triggerUntilAttack() forces one without running frames, and startAttack() does both and closes
// the popup. Tests that need the popup open call the first two themselves.
class AttackTest : public test::PlayTest {
 protected:
  // On a long trip, with the attack counter past its wait.
  void drive() {
    // The counter stays at 0 through the course change and its frame, so the world tick cannot
    // start an attack before the test is ready. 3400 is the lowest count that allows one; 3399 is
    // still too early.
    savedGame().statLastAttack = 0;
    game::setCourseTo(4);
    runFrames(1);
    savedGame().statLastAttack = 3400;
  }
  // Calls the trigger directly and stops at the first attack. At 1 in 2200 a try, 30000 tries all
  // miss about once in a million runs. On a miss it returns quietly, so callers check
  // underAttack() themselves.
  void triggerUntilAttack() {
    for (int i = 0; i < kTries && !game::underAttack(); ++i) game::attackTrigger(game::fightBack);
  }
  // A failed ASSERT here leaves just this helper, and the calling test goes on.
  void startAttack() {
    drive();
    triggerUntilAttack();
    ASSERT_TRUE(game::underAttack());
    ASSERT_TRUE(tapName("notificationBack"));
  }
  // Runs frames until the condition holds, at most `limit`; false when it never did.
  bool runUntil(const std::function<bool()>& condition, int limit = 20000) {
    // The condition is checked before each frame and once more after the last, so one that already
    // holds costs no frame. A condition with side effects may therefore run limit + 1 times.
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      runFrames(1);
    }
    return condition();
  }
  // Measures from the health at the moment of the call, so calls in a row each wait for a new hit.
  bool healthFalls() {
    const double before = savedGame().rvHealth;
    return runUntil([&] { return savedGame().rvHealth < before; });
  }
  // The file a channel plays, as the game names it; "" when it is quiet.
  std::string playing(Channel channel) {
    // The mixer reports the full path in the resource folder; cutting it at "audio/" lets tests
    // compare with the short name.
    const std::string path = mixer().playing(channelNumber(channel));
    const auto at = path.find("audio/");
    return at == std::string::npos ? path : path.substr(at);
  }
  int count(const std::string& sound) {
    const auto all = soundsPlayed();
    return static_cast<int>(std::count(all.begin(), all.end(), sound));
  }
};

// The parameter says whether sound is on.
class AttackStartTest : public AttackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AttackStartTest, AnAttackStopsTheRvAndSwitchesToBattleMusic) {
  const bool soundOn = GetParam();
  (soundOn ? game::unmuteSound() : game::muteSound());
  // No trigger is called by hand here: the attack has to come out of the running frames, which
  // shows that the world tick is wired to it.
  drive();
  // Holds with sound off too: muting leaves the channels playing at volume 0. One-shot effects
  // differ, as a muted one is not played at all, hence the count of 0 for aar.mp3 below.
  ASSERT_EQ(playing(Channel::Driving), "audio/driving.mp3");
  ASSERT_TRUE(runUntil([] { return game::underAttack(); })) << "the world tick starts one";
  EXPECT_FALSE(game::driving());
  EXPECT_EQ(playing(Channel::Driving), "");
  EXPECT_EQ(playing(Channel::Battle), "audio/battleMusic.mp3");
  // Searched from the newest entry back, so that the latest start on the channel is the one
  // judged.
  const auto& played = mixer().played();
  const auto battle =
      std::find_if(played.rbegin(), played.rend(), [](const auto& p) { return p.channel == 32; });
  ASSERT_NE(battle, played.rend());
  EXPECT_EQ(battle->loops, -1) << "the battle music loops without end";
  EXPECT_FLOAT_EQ(mixer().volume(channelNumber(Channel::Battle)), soundOn ? 1 : 0);
  EXPECT_TRUE(game::battleMusicOn());
  EXPECT_FLOAT_EQ(mixer().volume(channelNumber(Channel::Music)), 0);
  EXPECT_EQ(hud().btmTimeText->text(), "Stopped");
  EXPECT_EQ(game::popupKind(), game::PopupKind::Defend);
  EXPECT_TRUE(showsText("YOU'RE UNDER ATTACK!"));
  EXPECT_TRUE(showsText("STANDARD MOB CAR"));
  EXPECT_TRUE(showsText("DEFEND YOURSELF OR RUSH TO HIDE IN A CITY FOR PROTECTION! GOOD LUCK!"));
  EXPECT_EQ(count("audio/aar.mp3"), soundOn ? 1 : 0);
  EXPECT_FALSE(game::worldPaused()) << "the Defend popup leaves the world running";
  // As the world is not paused, an unchanged position over 60 frames shows that the attack itself
  // holds the RV.
  const double travelled = savedGame().rvXPos;
  runFrames(60);
  EXPECT_DOUBLE_EQ(savedGame().rvXPos, travelled) << "the RV stands";
}

INSTANTIATE_TEST_SUITE_P(Sound, AttackStartTest, ::testing::Bool());

// One way to keep attacks away. arrange runs after drive() and with 0.16 days left, when an attack
// could start, so each case breaks a single condition.
struct QuietCase {
  const char* name;
  std::function<void()> arrange;
};

TEST_F(AttackTest, NoAttackStartsUnlessEveryConditionHolds) {
  const QuietCase cases[] = {
      {"in the last 0.15 days", [] { game::setTripDaysLeft(0.15); }},
      {"before 3400 travel frames", [] { savedGame().statLastAttack = 3399; }},
      {"with the weapons screen open",
       [this] {
         savedGame().statLastAttack = 0;  // no start while the tap runs its frames
         ASSERT_TRUE(tapName("weaponStation"));
         savedGame().statLastAttack = 3400;
         game::setTripDaysLeft(0.16);
       }},
      {"during another attack", [this] { triggerUntilAttack(); }},
  };
  for (const QuietCase& c : cases) {
    SCOPED_TRACE(c.name);
    drive();
    // Just above the limit: 0.15 days left blocks an attack, 0.16 allows it.
    game::setTripDaysLeft(0.16);
    c.arrange();
    // Taken after arrange, because the last case starts an attack of its own. Its sound and music
    // belong to the starting point, and the tries must add nothing to them.
    const bool attacked = game::underAttack();
    const int aars = count("audio/aar.mp3");
    const std::string music = playing(Channel::Battle);
    for (int i = 0; i < kTries; ++i) game::attackTrigger(game::fightBack);
    EXPECT_EQ(game::driving(), !attacked);
    EXPECT_EQ(count("audio/aar.mp3"), aars);
    EXPECT_EQ(playing(Channel::Battle), music) << "the music of the one attack goes on";
    // Cases share one game, so an attack or an open weapons screen left behind would block the
    // following cases and the final check for the wrong reason.
    if (attacked) {
      game::endAttack();
      game::dismissNotifications();
    }
    if (game::weaponsScreenOpen()) {
      ASSERT_TRUE(tapName("activityBack"));
    }
  }
  // The counter-check: without it the cases above would also pass if the trigger never fired at
  // all.
  drive();
  game::setTripDaysLeft(0.16);
  triggerUntilAttack();
  EXPECT_TRUE(game::underAttack()) << "with every condition met the same tries start one";
}

TEST_F(AttackTest, NoAttackStartsWhileThePausedOrParkedWorldStandsStill) {
  // Counter and trip length are both well past their limits, so standing still is all that can
  // hold the attack back.
  savedGame().statLastAttack = 5000;
  game::setTripDaysLeft(5);
  runFrames(kTries / 2);
  EXPECT_FALSE(game::underAttack()) << "parked";
  EXPECT_EQ(savedGame().statLastAttack, 5000) << "parked frames are no travel frames";

  drive();
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(game::worldPaused());
  // Read after the tap, since frames run before the pause may still have advanced the counter.
  const long long counted = savedGame().statLastAttack;
  runFrames(kTries / 2);
  EXPECT_FALSE(game::underAttack()) << "paused";
  EXPECT_EQ(savedGame().statLastAttack, counted);
}

TEST_F(AttackTest, FromFullHealthTheTwentiethShotIsTheDefeat) {
  savedGame().money = 123456;
  savedGame().goodsHave[goodsSlot(Good::Rifle)] = 7;
  savedGame().tonsUsed = 7;
  const double debt = savedGame().debtMoney;
  savedGame().upgradeLevels = {1, 2, 3, 1};
  const auto& roster = game::roster();
  savedGame().crewCook = std::make_shared<game::CrewRecord>(roster[0]);
  savedGame().crewTactical = std::make_shared<game::CrewRecord>(roster[1]);
  // Keeps its own hold on the crew pictures, so that their removal can be checked after the defeat
  // has emptied crewArray.
  std::vector<eng::Obj> figures;
  for (const auto& member : {savedGame().crewCook, savedGame().crewTactical}) {
    figures.push_back(
        engine().newImage(layers().bGroup, "images/" + member->img + ".png", 300, 500));
    savedGame().crewArray.push_back(figures.back());
    savedGame().crewHolderArray.push_back(member);
  }
  startAttack();

  std::vector<double> healths;
  // Logs each new health value before looking for the end of the attack, so a hit in the last
  // frame is not lost. The starting 100 is not logged: the list runs 95, 90 and so on down to 5,
  // where entry 18 is 95 - 5 * 18 = 5.
  ASSERT_TRUE(runUntil([&] {
    if (savedGame().rvHealth != (healths.empty() ? 100 : healths.back()))
      healths.push_back(savedGame().rvHealth);
    return !game::underAttack();
  }));
  ASSERT_EQ(healths.size(), 19u) << "19 hits, then the 20th shot boards the RV";
  for (std::size_t i = 0; i < healths.size(); ++i)
    EXPECT_DOUBLE_EQ(healths[i], 95 - 5.0 * static_cast<double>(i));

  EXPECT_DOUBLE_EQ(savedGame().rvHealth, 5) << "the last health stays";
  EXPECT_EQ(game::popupKind(), game::PopupKind::MobCarWon);
  EXPECT_TRUE(showsText("DEFEATED!"));
  EXPECT_TRUE(showsText("THE Mob BOARD YOUR RV!"));
  EXPECT_TRUE(
      showsText("THEY TAKE YOUR MONEY, CARGO, AND YOUR CREW AS SLAVES. BETTER LUCK NEXT TIME."));
  EXPECT_FALSE(game::battleMusicOn());
  EXPECT_EQ(playing(Channel::Battle), "");
  EXPECT_EQ(savedGame().statLastAttack, 0);
  EXPECT_DOUBLE_EQ(savedGame().money, 0);
  EXPECT_EQ(hud().moneyTxt->text(), "$0");
  EXPECT_EQ(savedGame().tonsUsed, 0);
  EXPECT_EQ(hud().cargoText->text(), "0/100");
  EXPECT_EQ(savedGame().goodsHave, (std::array<int, 8>{}));
  EXPECT_TRUE(savedGame().crewArray.empty());
  EXPECT_TRUE(savedGame().crewHolderArray.empty());
  EXPECT_FALSE(savedGame().crewCook || savedGame().crewTactical || savedGame().crewEngineer);
  for (const eng::Obj& figure : figures) EXPECT_TRUE(figure->removed());
  // A lower bound, so a debt that grows during the fight still passes.
  EXPECT_GE(savedGame().debtMoney, debt) << "the debt stays";
  EXPECT_EQ(savedGame().upgradeLevels, (std::array<int, 4>{1, 2, 3, 1}));
  EXPECT_EQ(count("audio/defeat.mp3"), 1);
  EXPECT_FLOAT_EQ(mixer().volume(channelNumber(Channel::Music)), 0)
      << "the defeat jingle plays alone";

  // The bar is two units wide per point of health, so 5 gives 10. It is given 400 ms to settle
  // before it is read.
  runMs(400);
  EXPECT_FLOAT_EQ(hud().btmHealthBar->width, 10);
  runFrames(3000);
  EXPECT_DOUBLE_EQ(savedGame().rvHealth, 5) << "no more fire";
  EXPECT_FALSE(game::driving());
  EXPECT_EQ(hud().btmTimeText->text(), "Stopped") << "stranded until a new course";
  // Being stranded is not travel: 3000 frames later the counter is still 0.
  EXPECT_EQ(savedGame().statLastAttack, 0);
  EXPECT_FLOAT_EQ(mixer().volume(channelNumber(Channel::Music)), 1)
      << "the jingle gives the music back";

  // Stranded, the Trade spot says what to do instead of opening the store.
  ASSERT_TRUE(tapName("notificationBack"));
  ASSERT_TRUE(tapName("radio"));
  EXPECT_TRUE(layers().storeGroup->children().empty());
  EXPECT_EQ(hud().topUiTxt->text(), "Pick a destination to drive on");
}

// From full health 19 hits pass before the defeat, which leaves ample room for the three hits
// awaited here.
TEST_F(AttackTest, EnemyFireGoesOnBehindPausingScreensAndPopups) {
  drive();
  triggerUntilAttack();
  ASSERT_TRUE(showsText("YOU'RE UNDER ATTACK!"));
  EXPECT_TRUE(healthFalls()) << "behind the Defend popup";
  ASSERT_TRUE(tapName("notificationBack"));
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(game::worldPaused());
  EXPECT_TRUE(healthFalls()) << "behind the travel screen";
  ASSERT_TRUE(tapName("settings"));
  EXPECT_TRUE(healthFalls()) << "behind the Settings popup";
}

TEST_F(AttackTest, AShotOnTheWeaponsScreenFlashesAndShakesTheRv) {
  startAttack();
  ASSERT_TRUE(tapName("weaponStation"));
  ASSERT_TRUE(runUntil([] { return test::stationPart("enemyShot") != nullptr; }));
  const eng::Obj shot = test::stationPart("enemyShot");
  EXPECT_EQ(shot->parent(), layers().activityGroup.get());
  EXPECT_FLOAT_EQ(shot->x, test::stationPart("clicker")->x);
  EXPECT_FLOAT_EQ(shot->y, test::stationPart("clicker")->y);
  const int hits = count("audio/shipHit.mp3");
  // Read while the flash shows, when this hit is already taken off: with 95 left the bar must
  // settle at 190. A second shot within the next 420 ms would break the exact comparison.
  const double health = savedGame().rvHealth;
  runMs(120);
  EXPECT_TRUE(shot->removed());
  EXPECT_EQ(test::stationPart("enemyShot"), nullptr);
  runMs(300);
  EXPECT_EQ(count("audio/shipHit.mp3"), hits + 1);
  EXPECT_FLOAT_EQ(hud().btmHealthBar->width, static_cast<float>(health * 2));
}

TEST_F(AttackTest, ClosingTheWeaponsScreenMidFlashLeavesTheFireGoing) {
  startAttack();
  ASSERT_TRUE(tapName("weaponStation"));
  ASSERT_TRUE(runUntil([] { return test::stationPart("enemyShot") != nullptr; }));
  ASSERT_TRUE(tapName("activityBack"));
  // The hit of the interrupted flash is already in the health, so a further fall can only come
  // from a later shot.
  EXPECT_TRUE(healthFalls());
}

// Fire that waited for the lost completion would stay silent in the next game, if the waiting
// state outlived the first one.
TEST_F(AttackTest, QuittingMidFlashLeavesTheNextGamesFireGoing) {
  startAttack();
  ASSERT_TRUE(tapName("weaponStation"));
  ASSERT_TRUE(runUntil([] { return test::stationPart("enemyShot") != nullptr; }));
  restartGame();  // the flash's completion never comes
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  startAttack();
  EXPECT_TRUE(healthFalls());
}

TEST_F(AttackTest, ADefeatOnTheWeaponsScreenLeavesAJunkieVanThatOneTapShootsOnce) {
  startAttack();
  ASSERT_TRUE(tapName("weaponStation"));
  ASSERT_TRUE(tapName("attackTouch"));
  // Gives the player's own shot time to finish, so that it does not change the target's health
  // after it is read.
  runMs(600);
  const double targetHealth = game::targetHealth();
  // At 5 health the next enemy shot is the defeat, which saves waiting for the nineteen before it.
  savedGame().rvHealth = 5;
  ASSERT_TRUE(runUntil([] { return !game::underAttack(); }));
  EXPECT_EQ(test::stationPart("clicker")->file(), "images/t1.png");
  EXPECT_TRUE(showsText("Junkie Van"));
  EXPECT_FALSE(showsText("Mob Car"));
  EXPECT_DOUBLE_EQ(game::targetHealth(), targetHealth);
  ASSERT_TRUE(tapName("notificationBack"));

  // Going from mob car to van must leave a single touch area; the one bullet in flight below
  // confirms that a tap is not handled twice.
  const auto seen = objects();
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                          [](const auto& o) { return o.node->name == "attackTouch"; }),
            1);
  ASSERT_TRUE(tapName("attackTouch"));
  EXPECT_EQ(game::lists().bulletsInFlight.size(), 1u);
}

}  // namespace
