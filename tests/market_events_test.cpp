// Market events: the price rules, the trigger and countdown on the road, the popups, the arrival
// prices in the target city, and events carried through a save and a continue.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "game/core/goods.hpp"
#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/travel.hpp"
#include "game/trade/market_events.hpp"
#include "tests/harness.hpp"

namespace {

namespace fs = std::filesystem;
using game::hud;
using game::savedGame;
using nlohmann::json;

// A day is 1800 driving frames, so an event starts with 12600 on its timer.
constexpr long long kSevenDays = 7 * 1800;

// The bounds are those of the number drawn, before the factor. Goods 8 in an Outbreak draw 18000
// to 36000 and, doubled, cost 36000 to 72000, as the arrival test below expects.
TEST(EventPriceRule, EachTypeDrivesUpItsOwnGoodsFromItsBounds) {
  struct Case {
    const char* type;
    // Goods are counted from 1 here, so index 8 is goodsCost()[7]. The rows with 0 and 9 lie just
    // outside the range and get no rule.
    int index;
    bool applies;
    long long low, high, factor;
  };
  const Case cases[] = {
      {"Outbreak", 8, true, 18000, 36000, 2}, {"Outbreak", 5, false, 0, 0, 0},
      {"Outbreak", 1, false, 0, 0, 0},        {"Rebellion", 5, true, 5000, 10000, 2},
      {"Rebellion", 8, false, 0, 0, 0},       {"Rebellion", 2, false, 0, 0, 0},
      {"Blockade", 1, true, 50, 200, 3},      {"Blockade", 2, true, 20000, 80000, 3},
      {"Blockade", 3, true, 500, 2000, 3},    {"Blockade", 4, true, 10, 40, 3},
      {"Blockade", 5, true, 2500, 10000, 3},  {"Blockade", 6, true, 250, 1000, 3},
      {"Blockade", 7, true, 125, 500, 3},     {"Blockade", 8, true, 9000, 36000, 3},
      {"Blockade", 0, false, 0, 0, 0},        {"Blockade", 9, false, 0, 0, 0},
      {"Drought", 8, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto rule = game::eventPriceRule(c.type, c.index);
    ASSERT_EQ(rule.has_value(), c.applies) << c.type << " " << c.index;
    // Rows without a rule hold zeros that are never compared; reading through the empty optional
    // would be undefined.
    if (!rule) continue;
    EXPECT_EQ(rule->low, c.low) << c.type << " " << c.index;
    EXPECT_EQ(rule->high, c.high) << c.type << " " << c.index;
    EXPECT_EQ(rule->factor, c.factor) << c.type << " " << c.index;
  }
}

// At 1800 frames a day, 11700 is 6.5 days and counts as 7, while 11699 counts as 6. In the same
// way 900 is still 1 day and 899 is none.
TEST(EventDaysLeft, WholeDaysWithHalvesRoundingUp) {
  const std::pair<long long, long long> cases[] = {
      {12600, 7}, {12599, 7}, {11700, 7}, {11699, 6}, {2700, 2},
      {2699, 1},  {900, 1},   {899, 0},   {1, 0},
  };
  for (auto [timer, days] : cases) EXPECT_EQ(game::eventDaysLeft(timer), days) << timer;
}

// An event's texts, as the top message line and the popup show them for a city.
struct Kind {
  // The stem is the part of the top line that stays the same; the tests add " (20D)" for the
  // starting frame or ": 7 Days" and the like for later ones.
  std::string stem, heading, firstLine, secondLine, goodsPicture;
};

// The expected wording is written out here by hand, apart from the game's own tables, so a changed
// text in the game shows up as a failure.
Kind kind(const std::string& type, const std::string& city) {
  if (type == "Outbreak")
    return {city + " Needs MEDKITS", "MEDKIT SHORTAGE!", city + " NEEDS MEDKITS WITHIN 7 DAYS!",
            "MEDKIT value skyrockets!", "images/i-8.png"};
  if (type == "Rebellion")
    return {city + " Needs SHOTGUNS", "SHOTGUN CRACKDOWN IN " + city + "!",
            "SHOTGUN CRACKDOWN FOR 7 DAYS!", "SHOTGUN value skyrockets!", "images/i-5.png"};
  // Any type but the first two lands here. A Blockade is shown to the player as a convention, and
  // its popup carries the same goods picture as an Outbreak.
  return {city + " Convention", city + " POLITICAL CONVENTION!",
          city + " DESPERATE FOR ANY SUPPLIES!", "ALL VALUES SKYROCKET!", "images/i-8.png"};
}

// The order matters: the trigger's draw of 1 to 3, less one, picks the type from this list.
const char* const kTypes[] = {"Outbreak", "Rebellion", "Blockade"};

class MarketEventTest : public test::PlayTest {
 protected:
  // City numbers start at 1, as in currentLoc and eventTarget, so 0 must not be passed.
  static const game::LocationRecord& row(int n) { return game::tables().locData[n - 1]; }
  static std::string topLine() { return hud().topUiTxt->text(); }

  // Writes the four saved fields directly. The trigger is passed over, so no popup opens and no
  // random number is used up.
  static void runEvent(const std::string& type, int target, long long timer) {
    savedGame().notificationEventOn = true;
    savedGame().eventType = type;
    savedGame().eventTarget = target;
    savedGame().eventTimer = timer;
  }

  // The travel screen, a destination and "Let's go!"; the first driving frame runs with the tap.
  void driveTo(int n) {
    // A failed ASSERT leaves only this helper, and the calling test goes on from there.
    ASSERT_TRUE(tapName("nav"));
    ASSERT_TRUE(tapName("loc" + std::to_string(n)));
    ASSERT_TRUE(tapText("Let's go!"));
  }

  // A trip that ends on its first driving frame, the Arrived popup then closed.
  void shortcutTo(int n) {
    driveByShortcut(n);
    ASSERT_EQ(savedGame().currentLoc, n);
    ASSERT_TRUE(tapName("notificationBack"));
  }

  // Reseeds the game's generator so that the next trigger fires, or does not.
  void seedNextTrigger(bool fires) {
    // Tries seeds from 1 up on a generator of its own until the first draw is of the wanted kind.
    // The promise covers only the very next draw, so nothing else may draw between this call and
    // the step under test.
    for (std::uint64_t s = 1;; ++s)
      if ((eng::Random(s).random(1, 600) == 1) == fires) return engine().random.reseed(s);
  }

  // Compares the red exactly, which works because 200 / 255.f gives the same float wherever it is
  // worked out. Only direct children of the group are looked at.
  bool panelIsDarkRed() {
    for (const eng::Obj& child : game::layers().notificationGroup->children())
      if (child->kind() == eng::Kind::Rect && child->fillColor.r == 200 / 255.f &&
          child->fillColor.g == 0 && child->fillColor.b == 0)
        return true;
    return false;
  }
};

// The trigger draws 1 to 600 once per frame and fires on 1; then the type 1 to 3 and the city
// among all rows. Each type's popup and first line are checked as it comes up.
TEST_F(MarketEventTest, TriggerFiresOnOneInSixHundredWithEveryTypesPopup) {
  std::set<std::string> seen;
  // A copy of the generator's state foretells each draw of the game, as long as both draw the same
  // numbers in the same order.
  eng::Random mirror = engine().random;
  for (int frame = 0; seen.size() < 3; ++frame) {
    // Seeing all three types takes 5.5 events on average, at about 600 frames each, so some 3300
    // frames. The limit only stops a trigger that no longer fires.
    ASSERT_LT(frame, 100000);
    const bool fires = mirror.random(1, 600) == 1;
    game::marketEventStep();
    ASSERT_EQ(savedGame().notificationEventOn, fires) << frame;
    if (!fires) continue;

    // The type has to be drawn before the city, as the game does it; the other way round the
    // mirror would foretell different values.
    const std::string type = kTypes[mirror.random(1, 3) - 1];
    const int target = static_cast<int>(mirror.random(1, 6));
    const Kind k = kind(type, row(target).name);
    EXPECT_EQ(savedGame().eventType, type);
    EXPECT_EQ(savedGame().eventTarget, target);
    // The starting frame takes nothing off the timer.
    EXPECT_EQ(savedGame().eventTimer, kSevenDays);
    EXPECT_STREQ(game::popupName(game::popupKind()), type.c_str());
    EXPECT_EQ(topLine(), k.stem + " (20D)");
    EXPECT_TRUE(game::notificationOpen());
    EXPECT_FALSE(game::worldPaused()) << "the RV drives on behind an event's popup";
    EXPECT_TRUE(panelIsDarkRed()) << type;
    for (const std::string& text : {k.heading, k.firstLine, k.secondLine})
      EXPECT_TRUE(showsText(text)) << text;
    for (const std::string& picture : {"images/" + row(target).img + ".png",
                                       "images/" + row(target).repImg + ".png", k.goodsPicture})
      EXPECT_TRUE(eng::frontMostImage(engine(), picture)) << picture;
    EXPECT_EQ(soundsPlayed().back(), "audio/notification.mp3");
    seen.insert(type);

    ASSERT_TRUE(tapName("notificationBack"));
    EXPECT_FALSE(showsText(k.heading));
    // Ended by hand, because the trigger does not draw while an event runs.
    savedGame().notificationEventOn = false;
    // Copied anew, so that any numbers drawn while the popup opened and closed can't leave the
    // mirror out of step.
    mirror = engine().random;
  }
}

TEST_F(MarketEventTest, EventPopupIsSilentWithTheSoundOff) {
  game::muteSound();
  seedNextTrigger(true);
  game::marketEventStep();
  // Without this, the test would also pass if no event had started and there had been nothing to
  // hear.
  ASSERT_TRUE(savedGame().notificationEventOn);
  ASSERT_TRUE(game::notificationOpen());
  for (const std::string& sound : soundsPlayed()) EXPECT_NE(sound, "audio/notification.mp3");
}

TEST_F(MarketEventTest, CountdownShowsTheDaysLeftAndTheEndText) {
  struct Case {
    const char* type;
    // The step takes one off before it works out the days. So 11701 becomes 11700, which is 6.5
    // days and shows 7, and 11700 becomes 11699 and shows 6. A timer of 1 reaches 0, and the end
    // text comes up.
    long long timerBefore;
    std::string line;  // after the city's name
    bool running;
  };
  const Case cases[] = {
      {"Outbreak", kSevenDays, " Needs MEDKITS: 7 Days", true},
      {"Rebellion", 11701, " Needs SHOTGUNS: 7 Days", true},
      {"Blockade", 11700, " Convention: 6 Days", true},
      {"Outbreak", 2701, " Needs MEDKITS: 2 Days", true},
      {"Rebellion", 2700, " Needs SHOTGUNS: 1 Days", true},
      {"Blockade", 900, " Convention: 0 Days", true},
      {"Outbreak", 2, " Needs MEDKITS: 0 Days", true},
      {"Outbreak", 1, " Shortage Over", false},
      {"Rebellion", 1, " Crackdown Over", false},
      {"Blockade", 1, " Convention Over", false},
  };
  for (const Case& c : cases) {
    runEvent(c.type, 4, c.timerBefore);
    // No new event may hide an end text; while one runs, the trigger does not even draw.
    seedNextTrigger(false);
    // Copied after the reseeding and before the step, so that it marks the state the generator
    // must still have afterwards.
    eng::Random mirror = engine().random;
    game::marketEventStep();
    EXPECT_EQ(topLine(), row(4).name + c.line) << c.type << " " << c.timerBefore;
    EXPECT_EQ(savedGame().notificationEventOn, c.running);
    EXPECT_EQ(savedGame().eventTimer, c.timerBefore - 1);
    EXPECT_EQ(savedGame().eventType, c.type) << "the type stays after the end";
    EXPECT_EQ(savedGame().eventTarget, 4) << "the city stays after the end";
    if (c.running) {
      // Equal next numbers show that the step drew nothing. The wide range makes a chance match
      // between two streams out of step very unlikely.
      EXPECT_EQ(engine().random.random(1, 1 << 30), mirror.random(1, 1 << 30));
    }
  }
}

TEST_F(MarketEventTest, AnEventCanStartInTheFrameTheLastOneEnds) {
  // With 1 on the timer, the step first ends this event and then reaches the trigger, which the
  // seed makes fire.
  runEvent("Outbreak", 2, 1);
  seedNextTrigger(true);
  game::marketEventStep();
  EXPECT_TRUE(savedGame().notificationEventOn);
  EXPECT_EQ(savedGame().eventTimer, kSevenDays);
  // The new type and city are drawn at random, so the expected texts are built from what the
  // record now holds.
  const Kind k = kind(*savedGame().eventType, row(savedGame().eventTarget).name);
  EXPECT_EQ(topLine(), k.stem + " (20D)");
  EXPECT_TRUE(showsText(k.heading));
}

// Only driving frames start, count and end events: parked or paused, nothing changes.
TEST_F(MarketEventTest, EventsLiveOnlyOnTheRoad) {
  // Ten times the 600 frames an event takes on average: a trigger that ran while parked would
  // almost surely have fired.
  runFrames(6000);
  EXPECT_FALSE(savedGame().notificationEventOn) << "no event starts while parked";

  driveTo(6);
  for (int frame = 0; !savedGame().notificationEventOn; ++frame) {
    ASSERT_LT(frame, 20000);
    savedGame().statLastAttack = 0;  // no mob car gets in the way
    runFrames(1);
  }
  const Kind k = kind(*savedGame().eventType, row(savedGame().eventTarget).name);
  EXPECT_EQ(topLine(), k.stem + " (20D)");
  EXPECT_TRUE(game::driving());
  EXPECT_FALSE(game::worldPaused());
  runFrames(1);
  // The popup's frame showed "(20D)"; the first counted frame brings the timer to 12599, which
  // rounds to 7 days.
  EXPECT_EQ(topLine(), k.stem + ": 7 Days");
  EXPECT_EQ(savedGame().eventTimer, kSevenDays - 1);
  ASSERT_TRUE(tapName("notificationBack"));

  // The travel screen pauses the trip, and the event with it.
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(game::worldPaused());
  const long long timer = savedGame().eventTimer;
  runFrames(600);
  EXPECT_EQ(savedGame().eventTimer, timer);
  ASSERT_TRUE(tapName("activityBack"));

  // Parked at the destination, the running event waits for the next trip.
  shortcutNow();
  // The shortcut takes effect in a driving frame, and that frame ends the trip.
  runFrames(1);
  ASSERT_FALSE(game::driving());
  ASSERT_TRUE(tapName("notificationBack"));
  // Read only after the arrival, since the last driving frame still counts the event down.
  const long long parkedTimer = savedGame().eventTimer;
  const std::string line = topLine();
  runFrames(3000);
  EXPECT_TRUE(savedGame().notificationEventOn);
  EXPECT_EQ(savedGame().eventTimer, parkedTimer);
  EXPECT_EQ(topLine(), line);
}

// The arrival effect alone, over prices marked beforehand: which prices change, and how.
TEST_F(MarketEventTest, ArrivalDrivesUpPricesOnlyInTheTargetCityWhileTheEventRuns) {
  struct Case {
    const char* type;
    int target, here;
    bool running;
    std::set<int> changed;  // goods indices
  };
  const std::set<int> all = {1, 2, 3, 4, 5, 6, 7, 8};
  // In the last row both numbers are 0, which is no city. They are equal, and still nothing may
  // change.
  const Case cases[] = {
      {"Outbreak", 3, 3, true, {8}}, {"Rebellion", 3, 3, true, {5}}, {"Blockade", 3, 3, true, all},
      {"Outbreak", 3, 2, true, {}},  {"Blockade", 5, 4, true, {}},   {"Rebellion", 3, 3, false, {}},
      {"Blockade", 3, 3, false, {}}, {"Blockade", 0, 0, true, {}},
  };
  // Prices per goods as {lowest, highest, step}: whole numbers drawn, then multiplied.
  const long long shortage[8][3] = {{}, {}, {}, {}, {10000, 20000, 2}, {}, {}, {36000, 72000, 2}};
  // Each row is the rule's bounds times its factor: goods 1 draw 50 to 200 and, tripled, cost 150
  // to 600. In the shortage table the empty rows are never read, because those goods are not in
  // the changed set.
  const long long convention[8][3] = {{150, 600, 3},  {60000, 240000, 3}, {1500, 6000, 3},
                                      {30, 120, 3},   {7500, 30000, 3},   {750, 3000, 3},
                                      {375, 1500, 3}, {27000, 108000, 3}};
  for (const Case& c : cases) {
    const bool isConvention = std::string(c.type) == "Blockade";
    // The prices are random, so each case is repeated to try many draws against the bounds.
    for (int trial = 0; trial < 200; ++trial) {
      runEvent(c.type, c.target, 5000);
      // Has to follow runEvent, which always switches the event on.
      savedGame().notificationEventOn = c.running;
      savedGame().currentLoc = c.here;
      // Set back for each trial, so that one arrival gives exactly 1 and the count never climbs to
      // the tenth, which unlocks an outfit.
      savedGame().statBlockadesRan = 0;
      // No draw can give -1, so a price still at -1 was not touched.
      game::goodsCost().fill(-1);
      game::marketEventArrival();
      for (int n = 1; n <= 8; ++n) {
        const long long price = game::goodsCost()[n - 1];
        if (!c.changed.count(n)) {
          ASSERT_EQ(price, -1) << c.type << " goods " << n;
          continue;
        }
        const auto& bounds = isConvention ? convention[n - 1] : shortage[n - 1];
        ASSERT_GE(price, bounds[0]) << c.type << " goods " << n;
        ASSERT_LE(price, bounds[1]) << c.type << " goods " << n;
        // The drawn number is whole and multiplied afterwards. A price that is no multiple of the
        // step would mean the factor was applied before the draw.
        ASSERT_EQ(price % bounds[2], 0) << c.type << " goods " << n;
      }
      // An arrival counts only in a running convention's own city; shortages never add to it.
      EXPECT_EQ(savedGame().statBlockadesRan, isConvention && !c.changed.empty() ? 1 : 0);
      EXPECT_EQ(savedGame().notificationEventOn, c.running) << "the arrival does not end it";
    }
  }
}

// Goods 4 draw 10 to 40, which is 31 whole numbers, and are tripled. In 1000 trials the chance of
// missing any one of them is far below one in a billion.
TEST_F(MarketEventTest, ConventionPricesReachBothEndsOfTheirRange) {
  std::set<long long> machete;
  for (int trial = 0; trial < 1000; ++trial) {
    runEvent("Blockade", 2, 5000);
    savedGame().currentLoc = 2;
    game::marketEventArrival();
    machete.insert(game::goodsCost()[3]);
  }
  EXPECT_EQ(*machete.begin(), 30);
  EXPECT_EQ(*machete.rbegin(), 120);
  EXPECT_EQ(machete.size(), 31u) << "every multiple of 3 from 30 to 120";
}

// Every arrival in the city of a running convention counts, and the tenth unlocks outfit 5.
TEST_F(MarketEventTest, ConventionArrivalsCountAndTheTenthUnlocksItsOutfit) {
  runEvent("Blockade", 2, 5000);
  // Two short of the tenth, so that the first arrival can show that nine are not yet enough.
  savedGame().statBlockadesRan = 8;
  ASSERT_TRUE(savedGame().uniformData[4].lock);

  shortcutTo(2);
  EXPECT_EQ(savedGame().statBlockadesRan, 9);
  EXPECT_TRUE(savedGame().uniformData[4].lock);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(game::goodsCost()[n - 1] % 3, 0) << n;
  EXPECT_EQ(savedGame().eventTimer, 4999) << "one driving frame";

  shortcutTo(1);
  // The event still runs during this trip, but its target is city 2, so the visit adds nothing.
  EXPECT_EQ(savedGame().statBlockadesRan, 9) << "another city";

  shortcutTo(2);
  EXPECT_EQ(savedGame().statBlockadesRan, 10);
  EXPECT_FALSE(savedGame().uniformData[4].lock);
  EXPECT_TRUE(savedGame().notificationEventOn);
  // Three shortcut trips of one driving frame each bring 5000 down to 4997; the time spent parked
  // between them costs nothing.
  EXPECT_EQ(savedGame().eventTimer, 4997);
}

TEST_F(MarketEventTest, AnEventThatEndsOnTheWayDoesNothingOnArrival) {
  // The trip's only driving frame takes the timer from 1 to 0 before the arrival is handled, so
  // the city is reached with no event running.
  runEvent("Blockade", 3, 1);
  driveByShortcut(3);
  ASSERT_EQ(savedGame().currentLoc, 3);
  EXPECT_FALSE(savedGame().notificationEventOn);
  EXPECT_EQ(savedGame().statBlockadesRan, 0);
  EXPECT_EQ(topLine(), row(3).name + " Convention Over");
}

// The trigger runs before the arrival test: an event may break out in the city being reached.
TEST_F(MarketEventTest, AnEventStartingOnArrivalInItsCityAppliesThere) {
  for (std::uint64_t s = 1;; ++s) {
    eng::Random probe(s);  // fires, a Blockade, in row 3
    // The && runs from left to right, so the draws come in the trigger's own order: whether it
    // fires, the type, the city. A seed that fails one test is dropped, and the next gets a fresh
    // generator.
    if (probe.random(1, 600) == 1 && probe.random(1, 3) == 3 && probe.random(1, 6) == 3) {
      engine().random.reseed(s);
      break;
    }
  }
  game::setCourseTo(3);
  savedGame().rvXPos = row(3).xPos;  // at the city: the arrival test ends the trip
  // Both calls are made directly, in the order of a driving frame. With the arrival test first,
  // the event would start too late to touch the prices.
  game::marketEventStep();
  game::arrivalTest();
  ASSERT_EQ(savedGame().currentLoc, 3);
  EXPECT_EQ(savedGame().statBlockadesRan, 1);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(game::goodsCost()[n - 1] % 3, 0) << n;
  EXPECT_TRUE(showsText(row(3).name + " POLITICAL CONVENTION!"));
  EXPECT_TRUE(showsText("Welcome to " + row(3).name + "!"));
  const std::string line = row(3).name + " Convention (20D)";
  EXPECT_EQ(topLine(), line);

  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_FALSE(showsText(row(3).name + " POLITICAL CONVENTION!")) << "one close, both popups";
  runFrames(600);
  EXPECT_EQ(topLine(), line) << "until the next trip";
  shortcutTo(1);
  // The trip's one driving frame replaces the starting text and leaves 12599 on the timer, which
  // is still 7 days.
  EXPECT_EQ(topLine(), row(3).name + " Convention: 7 Days");
}

// A game saved with an event in its record, continued from the title screen.
class ContinuedEventTest : public test::GameTest {
 protected:
  // Only these fields go into the record, and the given ones replace any of the same name. All the
  // rest is missing, so continuing has to cope with a sparse file.
  void relaunchWith(const json& fields) {
    json doc = {{"statDaysPassed", 5000}};
    doc.update(fields);
    restartGame([&] {
      // The stream is a temporary that closes at the end of this statement, so the file is
      // complete before the callback returns.
      std::ofstream(fs::path(documents()) / "savedData.txt", std::ios::binary) << doc.dump();
    });
    ASSERT_TRUE(tapText("CONTINUE GAME"));
  }

  // Flushes first, so that the file on disk holds what the game has saved so far. Broken JSON
  // makes parse throw, which fails the test.
  json savedFile() {
    engine().files.flush();
    return json::parse(test::readFile((fs::path(documents()) / "savedData.txt").string()));
  }
};

TEST_F(ContinuedEventTest, TopLineShowsTheRunningEventOrNothing) {
  // The record keeps the target city as an object with its name, not as a row number.
  const json rustholm = {{"name", "Rustholm"}};
  struct Case {
    json fields;
    std::string line;
    bool running;
  };
  // The days come from the stored timer as it stands: 5000 is 2.78 days and shows 3, 2699 is just
  // under 1.5 and shows 1. An unknown city, an unknown type or a missing field ends the event
  // instead.
  const Case cases[] = {
      {{{"notificationEventOn", true},
        {"eventType", "Outbreak"},
        {"eventTarget", rustholm},
        {"eventTimer", 5000}},
       "Rustholm Needs MEDKITS: 3 Days",
       true},
      {{{"notificationEventOn", true},
        {"eventType", "Rebellion"},
        {"eventTarget", rustholm},
        {"eventTimer", 2699}},
       "Rustholm Needs SHOTGUNS: 1 Days",
       true},
      {{{"notificationEventOn", true},
        {"eventType", "Blockade"},
        {"eventTarget", rustholm},
        {"eventTimer", 12600}},
       "Rustholm Convention: 7 Days",
       true},
      // An event that had ended is not mentioned.
      {{{"notificationEventOn", false},
        {"eventType", "Outbreak"},
        {"eventTarget", rustholm},
        {"eventTimer", 0}},
       "No New Messages",
       false},
      // Events the game cannot name end.
      {{{"notificationEventOn", true},
        {"eventType", "Rebellion"},
        {"eventTarget", {{"name", "Atlantis"}}},
        {"eventTimer", 5000}},
       "No New Messages",
       false},
      {{{"notificationEventOn", true}, {"eventType", "Outbreak"}, {"eventTimer", 5000}},
       "No New Messages",
       false},
      {{{"notificationEventOn", true}, {"eventTarget", rustholm}, {"eventTimer", 5000}},
       "No New Messages",
       false},
      {{{"notificationEventOn", true},
        {"eventType", "Drought"},
        {"eventTarget", rustholm},
        {"eventTimer", 5000}},
       "No New Messages",
       false},
  };
  for (const Case& c : cases) {
    relaunchWith(c.fields);
    EXPECT_EQ(hud().topUiTxt->text(), c.line) << c.fields.dump();
    EXPECT_EQ(savedGame().notificationEventOn, c.running) << c.fields.dump();
    runFrames(1);
    // The file must agree with the game: an event dropped while loading is saved as over and can't
    // come back at the next start.
    EXPECT_EQ(savedFile()["notificationEventOn"], c.running) << c.fields.dump();
    EXPECT_EQ(hud().topUiTxt->text(), c.line) << "parked, nothing changes";
  }
}

TEST_F(ContinuedEventTest, RestoredTargetIsThatCityOnArrival) {
  for (const char* type : {"Outbreak", "Blockade"}) {
    relaunchWith({{"notificationEventOn", true},
                  {"eventType", type},
                  {"eventTarget", {{"name", "Rustholm"}}},
                  {"eventTimer", 5000}});
    // The saved name has been turned back into the city's row number, which the arrival compares
    // with currentLoc.
    ASSERT_EQ(savedGame().eventTarget, 3);
    ASSERT_TRUE(tapName("nav"));
    ASSERT_TRUE(tapText("Use Shortcut Gem? (\u221e left)"));
    ASSERT_TRUE(tapName("loc3"));
    ASSERT_TRUE(tapText("Let's go!"));
    // No frame is run by hand here: the first driving frame comes with the tap, and the shortcut
    // ends the trip in it.
    ASSERT_EQ(savedGame().currentLoc, 3);
    EXPECT_TRUE(showsText("Welcome to Rustholm!"));
    // That one frame leaves 4999, or 2.78 days, so 3 days are shown.
    EXPECT_EQ(hud().topUiTxt->text(), std::string(type) == "Outbreak"
                                          ? "Rustholm Needs MEDKITS: 3 Days"
                                          : "Rustholm Convention: 3 Days");
    if (std::string(type) == "Outbreak") {
      EXPECT_GE(game::goodsCost()[7], 36000);
      EXPECT_EQ(game::goodsCost()[7] % 2, 0);
    } else {
      EXPECT_EQ(savedGame().statBlockadesRan, 1);
      for (int n = 1; n <= 8; ++n) {
        // The lower bound is half the base cost, cut to a whole number before it is tripled, as
        // the game's whole-number draw has it.
        EXPECT_GE(game::goodsCost()[n - 1],
                  3 * static_cast<long long>(game::goodsBaseCost[n - 1] / 2));
        EXPECT_EQ(game::goodsCost()[n - 1] % 3, 0) << n;
      }
    }
  }
}

// The countdown writes the message line on every driving frame; a refusal's word stands over it
// for its two seconds, and the countdown, as it stands then, comes back.
TEST_F(MarketEventTest, ARefusalsWordStandsOverTheCountdownAndGivesWayToIt) {
  runEvent("Outbreak", 3, 5 * game::aDay);
  // A city other than the event's target, so that the countdown goes on along the way.
  driveTo(2);
  runFrames(2);
  const std::string counting = topLine();
  ASSERT_NE(counting, "No New Messages");
  ASSERT_TRUE(tapName("radio"));
  // One second in, the refusal still stands; the 1100 ms further down bring it to 2100, just past
  // its two seconds.
  runMs(1000);
  EXPECT_EQ(topLine(), "Can't trade on the road");
  runMs(1100);
  EXPECT_NE(topLine(), "Can't trade on the road");
  // Only the start is compared, "Rustholm N" for city 3, because the number of days may have
  // changed in the meantime.
  EXPECT_EQ(topLine().substr(0, 10), counting.substr(0, 10));
}

}  // namespace
