// The crew on board: speech bubbles, the position popup (moving, swapping, firing), the goods
// the officer and the cook find, and what a return to the title leaves behind.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/core/goods.hpp"
#include "game/core/hud.hpp"
#include "game/core/palette.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/crew/crew_board.hpp"
#include "game/crew/crew_popup.hpp"
#include "tests/harness.hpp"

namespace {

using game::CrewMember;
using game::CrewRecord;
using game::Good;
using game::goodsIndex;
using game::goodsSlot;
using game::layers;
using game::lists;
using game::savedGame;
using game::tables;

// A roster member with the finding skills a test needs; low skills keep finds rare.
CrewMember member(const std::string& name, int aSkill = 1, int cSkill = 1) {
  const auto& crew = game::roster();
  auto row = std::find_if(crew.begin(), crew.end(),
                          [&name](const CrewRecord& m) { return m.name == name; });
  EXPECT_NE(row, crew.end()) << name;
  // A fresh copy of the roster row, so the skills set below stay out of the roster. Two calls with
  // the same name give two separate records, and the tests that compare crew pointers rely on that
  // identity.
  auto m = std::make_shared<CrewRecord>(*row);
  m->aSkill = aSkill;
  m->cSkill = cSkill;
  return m;
}

// The fixture boards a crew through the save record, taps figures until they speak or open the
// popup, and reads the outcome from the record and from the layers. A failed ASSERT inside one of
// its void helpers ends that helper alone; the calling test runs on with the failure recorded.
class CrewBoardTest : public test::PlayTest {
 protected:
  // Continues a game with these stations staffed: the figures are numbered cook, tactical
  // officer, engineer, and the RV is scrolled so that all three stand on the screen.
  void board(CrewMember cook, CrewMember tactical, CrewMember engineer) {
    // A null member leaves the station empty and the figures close up over the gap: with a cook
    // and an engineer but no officer, the engineer is figure 1. The record is filled before
    // restartGame, so that the continued game starts from it.
    savedGame().crewCook = std::move(cook);
    savedGame().crewTactical = std::move(tactical);
    savedGame().crewEngineer = std::move(engineer);
    savedGame().statDaysPassed = 1;
    runFrames(1);
    restartGame();
    ASSERT_TRUE(tapText("CONTINUE GAME"));
    // Set after the game is entered, because the scroll belongs to the running game. A test that
    // goes back through the title has to set it again before it taps a figure.
    layers().bGroup->x = -150;
  }

  // Counts from zero, while the figure's id counts from one. The result follows the place in
  // crewArray, not the person: once the first member is fired, figure(0) is the next one along. A
  // test that asks about a removed figure must copy the handle beforehand. at() throws on a place
  // past the end.
  const eng::Obj& figure(std::size_t i) { return savedGame().crewArray.at(i); }

  // Looks the figure up among the touchable objects by identity and taps a point where it can be
  // reached, so a figure that is missing from that list is reported as a failure instead of a tap
  // going astray.
  void tapFigure(std::size_t i) {
    for (const auto& o : objects())
      if (o.node == figure(i)) {
        float x, y;
        eng::reachablePoint(engine(), o, x, y);
        tapAt(x, y);
        return;
      }
    ADD_FAILURE() << "figure " << i << " takes no touch";
  }

  // The first tap makes the member speak and the second, while the bubble still shows, opens the
  // popup. The figure must therefore be silent beforehand; for one already speaking, a single
  // tapFigure is enough.
  void openPopup(std::size_t i) {
    tapFigure(i);
    tapFigure(i);
    ASSERT_TRUE(game::notificationOpen());
    ASSERT_EQ(game::popupKind(), game::PopupKind::CrewSwitch);
  }

  // The condition is tested before each frame, so one that already holds costs no frame, and on
  // success the game stands exactly where it first held. The default limit is about five hundred
  // seconds at sixty frames a second, long enough for rare finds.
  bool runUntil(const std::function<bool()>& condition, int limit = 30000) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      runFrames(1);
    }
    return false;
  }

  // Counts over the whole list of sounds played so far, so a test takes the number beforehand and
  // compares the difference.
  int count(const std::string& sound) {
    const auto all = soundsPlayed();
    return static_cast<int>(std::count(all.begin(), all.end(), sound));
  }

  std::vector<std::string> crewNames() {
    std::vector<std::string> names;
    for (const auto& m : savedGame().crewHolderArray) names.push_back(m->name);
    return names;
  }

  // An empty station reads as an empty string, which lets the case tables below write "" for
  // nobody.
  std::string name(const CrewMember& slot) { return slot ? slot->name : ""; }

  // The figures stand position for position with the records and carry their positions.
  void expectFiguresNumbered() {
    // The sizes must agree before the loop, which walks crewArray and uses the same index in
    // crewHolderArray.
    ASSERT_EQ(savedGame().crewArray.size(), savedGame().crewHolderArray.size());
    for (std::size_t i = 0; i < savedGame().crewArray.size(); ++i) {
      EXPECT_EQ(figure(i)->id, static_cast<int>(i) + 1);
      EXPECT_EQ(figure(i)->file(), "images/" + savedGame().crewHolderArray[i]->img + ".png");
    }
  }

  // The speech bubbles showing, oldest first, and their lines.
  std::vector<eng::Obj> shownInRv(const std::string& name) {
    // Children are visited in their order in the group, and later additions come after earlier
    // ones. That order is what makes element 0 the oldest bubble; the lines are collected the same
    // way, so both lists match by position.
    std::vector<eng::Obj> out;
    for (const auto& o : layers().bGroup->children())
      if (o->name == name) out.push_back(o);
    return out;
  }
  std::vector<eng::Obj> bubbles() { return shownInRv("speechBubble"); }
  std::vector<eng::Obj> lines() { return shownInRv("speechLine"); }
  // Whether a bubble stands over the figure; the figures stand further apart than a bubble is
  // wide.
  bool speaking(std::size_t i) {
    // Nearness decides, not a stored link: with a bubble 350 wide, the centres must be less than
    // 175 apart. A new bubble may stand up to 20 off its figure, well inside that.
    const auto all = bubbles();
    return std::any_of(all.begin(), all.end(), [&](const eng::Obj& b) {
      return std::fabs(b->x - figure(i)->x) < b->width / 2;
    });
  }

  static bool findShows() { return !layers().crewItemGroup->children().empty(); }

  // Runs until the next find shows its strip; returns the strip, null if none came.
  eng::Obj nextFind() {
    // Waiting for an empty group first keeps a strip that is already showing from being taken for
    // a new one. Null comes back if either wait runs out, and also if more than one strip is
    // showing.
    if (!runUntil([] { return !findShows(); })) return nullptr;
    if (!runUntil([] { return findShows(); })) return nullptr;
    const auto& shown = layers().crewItemGroup->children();
    return shown.size() == 1 ? shown[0] : nullptr;
  }
};

// Each member's speaking is remembered separately. Jess speaks, then Lindsay, and the next tap on
// Jess still counts as her second: it opens her popup rather than Lindsay's and adds no third
// bubble.
TEST_F(CrewBoardTest, ATapSpeaksAndASecondTapOpensThatMembersPopupWhateverCameBetween) {
  board(member("Jess"), member("Lindsay"), member("Wally"));
  tapFigure(0);
  ASSERT_EQ(bubbles().size(), 1u);
  const eng::Obj bubble = bubbles()[0];
  const eng::Obj line = lines().at(0);
  EXPECT_EQ(bubble->parent(), layers().bGroup.get());
  EXPECT_EQ(bubble->kind(), eng::Kind::RoundedRect);
  EXPECT_FLOAT_EQ(bubble->width, 350);
  EXPECT_FLOAT_EQ(bubble->height, 80);
  EXPECT_LT(bubble->alpha, 1);
  EXPECT_GT(bubble->strokeWidth, 0);
  EXPECT_NEAR(bubble->x, figure(0)->x, 20);
  EXPECT_FLOAT_EQ(bubble->y, game::floorY - 200);
  EXPECT_EQ(line->parent(), layers().bGroup.get());
  EXPECT_NE(std::find(tables().crewDialog.begin(), tables().crewDialog.end(), line->text()),
            tables().crewDialog.end());
  EXPECT_EQ(line->font(), game::mainFont);
  EXPECT_FLOAT_EQ(line->fontSize(), 20);
  // Colour parts are not negative, so a sum of zero means that red, green and blue are all zero:
  // black text.
  EXPECT_FLOAT_EQ(line->fillColor.r + line->fillColor.g + line->fillColor.b, 0);
  EXPECT_TRUE(showsText(line->text()));
  EXPECT_TRUE(speaking(0));
  EXPECT_FALSE(game::notificationOpen());

  tapFigure(1);
  EXPECT_EQ(bubbles().size(), 2u);
  EXPECT_TRUE(speaking(1));
  EXPECT_FALSE(game::notificationOpen());

  const int menuOpen = count("audio/menuOpen.mp3");
  tapFigure(0);
  EXPECT_TRUE(game::notificationOpen());
  EXPECT_EQ(game::popupKind(), game::PopupKind::CrewSwitch);
  EXPECT_TRUE(showsText("Select Jess's new position:"));
  EXPECT_FALSE(showsText("Select Lindsay's new position:"));
  EXPECT_EQ(count("audio/menuOpen.mp3"), menuOpen + 2) << "the tap and the popup";
  EXPECT_EQ(bubbles().size(), 2u) << "the second tap says nothing";
  // The buttons are looked for among the touchable objects, since a label that merely shows would
  // not prove that the button can be pressed.
  const auto touchable = objects();
  for (const char* part : {"switchW", "switchE", "switchC", "fireBtn"})
    EXPECT_TRUE(std::any_of(touchable.begin(), touchable.end(), [part](const eng::SeenObject& o) {
      return o.node->name == part;
    })) << part;
  EXPECT_TRUE(showsText("FIRE"));
  // The world goes on running beneath this popup. The test of the idle slide depends on it, as it
  // waits for a figure to move while the popup is open.
  EXPECT_FALSE(game::worldPaused());
}

// Three seconds are about 180 frames. After 60 and 110 frames the first bubble is some 170 frames
// old and still there; 15 more take it to 185 and it goes, while the second, at about 125, stays.
TEST_F(CrewBoardTest, BubblesLeaveAfterThreeSecondsOldestFirst) {
  board(member("Jess"), member("Lindsay"), nullptr);
  tapFigure(0);
  const eng::Obj first = bubbles().at(0);
  runFrames(60);
  tapFigure(1);
  const eng::Obj second = bubbles().at(1);
  runFrames(110);
  EXPECT_EQ(bubbles().size(), 2u) << "under three seconds";

  runFrames(15);
  ASSERT_EQ(bubbles().size(), 1u);
  EXPECT_EQ(bubbles()[0], second);
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_TRUE(first->removed());
  EXPECT_FALSE(speaking(0));
  EXPECT_TRUE(speaking(1));

  // With the bubble gone, the member's speaking is over too, so this tap counts as a first one
  // again. If the flag outlived the bubble, the popup would open here.
  tapFigure(0);
  EXPECT_FALSE(game::notificationOpen()) << "the first member speaks again";
  EXPECT_EQ(bubbles().size(), 2u);
  runFrames(200);
  EXPECT_TRUE(bubbles().empty());
  EXPECT_TRUE(lines().empty());
}

// One move of Jess, who starts as cook. The names give who holds the kitchen and the engine
// afterwards, with "" for an empty station; the spots are the exact x the figures must stand at.
struct MoveCase {
  const char* label;
  bool engineerAboard;
  const char* button;
  const char *cookAfter, *engineerAfter;
  float jessSpot;
  std::optional<float> mikeySpot;  // none where Mikey is not moved
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MoveCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.label;
}

class StationChange : public CrewBoardTest, public ::testing::WithParamInterface<MoveCase> {};

// A move changes the slots and the figures' x, but not the order of crewArray or crewHolderArray.
// Jess therefore stays figure 0 and Mikey figure 2 even when they swap stations, and ids and
// images still match.
TEST_P(StationChange, FollowsTheSlotsAndJumpsTheFiguresToTheirSpots) {
  const MoveCase& c = GetParam();
  // An arbitrary level set before boarding and compared at the end: changing stations must leave
  // it as it was.
  savedGame().minimumBoostLevel = 5;
  board(member("Jess"), member("Lindsay"), c.engineerAboard ? member("Mikey") : nullptr);
  const auto order = crewNames();
  // A copy of the vector, but its elements are shared pointers. The later comparison is by
  // address, so a record replaced by an equal copy would fail it.
  const auto records = savedGame().crewHolderArray;
  // Without this shift the case where the cook stays cook would prove nothing, as she would
  // already be standing where the jump puts her.
  figure(0)->x += 37;  // wandered off its spot
  openPopup(0);
  ASSERT_TRUE(tapName(c.button));

  EXPECT_FALSE(game::notificationOpen());
  EXPECT_EQ(soundsPlayed().back(), "audio/chime.mp3");
  EXPECT_EQ(name(savedGame().crewCook), c.cookAfter);
  EXPECT_EQ(name(savedGame().crewEngineer), c.engineerAfter);
  EXPECT_EQ(name(savedGame().crewTactical), "Lindsay");
  EXPECT_FLOAT_EQ(figure(0)->x, c.jessSpot);
  if (c.mikeySpot) {
    EXPECT_FLOAT_EQ(figure(2)->x, *c.mikeySpot);
  }
  EXPECT_EQ(crewNames(), order);
  EXPECT_EQ(savedGame().crewHolderArray, records) << "the same records, not copies";
  // Each occupied station must point at a record found exactly once in the crew list; an empty
  // station is passed over.
  for (const CrewMember* slot :
       {&savedGame().crewCook, &savedGame().crewTactical, &savedGame().crewEngineer})
    if (*slot) {
      EXPECT_EQ(std::count(records.begin(), records.end(), *slot), 1);
    }
  expectFiguresNumbered();
  EXPECT_EQ(savedGame().minimumBoostLevel, 5);
}

// In the swap, Jess takes the engine and Mikey the kitchen, so both spots are given. With no
// engineer aboard her old station is left empty, and when she stays cook Mikey is not moved. The
// labels become part of the test names, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Moves, StationChange,
                         ::testing::Values(MoveCase{"CookToEmptyEngine", false, "switchE", "",
                                                    "Jess", game::engineerDefaultX, std::nullopt},
                                           MoveCase{"CookSwapsWithEngineer", true, "switchE",
                                                    "Mikey", "Jess", game::engineerDefaultX,
                                                    game::cookDefaultX},
                                           MoveCase{"CookStaysCook", true, "switchC", "Jess",
                                                    "Mikey", game::cookDefaultX, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.label); });

// A slide still running would overwrite the x that the jump has just set. The popup is opened
// before the wait, because its taps would outlast the slide; that leaves a single tap between the
// first movement seen and the jump.
TEST_F(CrewBoardTest, AJumpToTheStandingSpotEndsAnIdleSlideUnderWay) {
  board(member("Jess"), nullptr, nullptr);
  openPopup(0);
  const eng::Obj& jess = figure(0);
  float last = jess->x;
  // Compares x with its value one frame earlier, so the wait ends on the first frame in which the
  // figure moves. The first call compares x with itself and is false.
  ASSERT_TRUE(runUntil([&] {
    const bool moved = jess->x != last;
    last = jess->x;
    return moved;
  }));
  ASSERT_TRUE(tapName("switchC"));  // lands within the slide's 60 ms
  runMs(60);                        // past the slide's end
  EXPECT_FLOAT_EQ(jess->x, game::cookDefaultX);
}

TEST_F(CrewBoardTest, FiringTheFirstOfThreeRenumbersTheOthersWithTheirOwnBubbles) {
  board(member("Jess"), member("Lindsay"), member("Wally"));
  const double money = savedGame().money;
  // A copied handle, since figure(0) will be Lindsay after the firing and could no longer tell
  // whether Jess's figure was removed.
  const eng::Obj jess = figure(0);
  tapFigure(2);  // Wally speaks while Jess goes
  openPopup(0);
  // A corner of "Weapons" clear of where the confirmation's buttons come.
  const float cornerX = game::screenHalfW - 280 - 110, cornerY = 345;
  // Proves that the point really hits the "Weapons" button while the popup shows its stations.
  // Only then does the same tap, repeated under the confirmation, show that the button no longer
  // answers: Lindsay stays tactical officer and the popup stays open.
  ASSERT_EQ(engine().hitsAt(cornerX, cornerY).at(0)->name, "switchW");
  ASSERT_TRUE(tapName("fireBtn"));
  EXPECT_EQ(soundsPlayed().back(), "audio/reset.mp3");
  EXPECT_TRUE(showsText("Really fire Jess?"));
  EXPECT_TRUE(showsText("Fire Jess"));
  EXPECT_TRUE(showsText("Keep Jess"));
  tapAt(cornerX, cornerY);
  EXPECT_TRUE(game::notificationOpen());
  EXPECT_EQ(name(savedGame().crewTactical), "Lindsay");

  // The crew goes from Jess, Lindsay, Wally to Lindsay, Wally. Wally's figure moves from place 2
  // to place 1 and its id from 3 to 2, while the stations of both stay as they were.
  ASSERT_TRUE(tapName("fireYes"));
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_EQ(soundsPlayed().back(), "audio/chime.mp3");
  EXPECT_FALSE(savedGame().crewCook) << "the kitchen stays empty";
  EXPECT_EQ(name(savedGame().crewTactical), "Lindsay");
  EXPECT_EQ(name(savedGame().crewEngineer), "Wally");
  EXPECT_EQ(crewNames(), (std::vector<std::string>{"Lindsay", "Wally"}));
  EXPECT_TRUE(jess->removed());
  expectFiguresNumbered();
  EXPECT_EQ(savedGame().money, money) << "nothing refunded";

  tapFigure(1);  // Wally's bubble moved up with him
  EXPECT_TRUE(showsText("Select Wally's new position:"));
  ASSERT_TRUE(tapName("notificationBack"));
  tapFigure(0);
  EXPECT_FALSE(game::notificationOpen()) << "Jess's bubble is not Lindsay's";
  tapFigure(0);
  EXPECT_TRUE(showsText("Select Lindsay's new position:"));
  ASSERT_TRUE(tapName("notificationBack"));

  // Wally began to speak as the third figure and is now the second. His bubble's end must clear
  // the flag at his present place; if it cleared the old one, the tap below would open the popup
  // instead of making him speak.
  runFrames(200);
  EXPECT_TRUE(bubbles().empty());
  tapFigure(1);
  EXPECT_FALSE(game::notificationOpen()) << "Wally's time to speak is over";
  EXPECT_EQ(crewNames(), (std::vector<std::string>{"Lindsay", "Wally"}));
}

TEST_F(CrewBoardTest, ABubbleGoesWithItsMemberOnAMoveAndLeavesWithAFiredOne) {
  board(member("Jess"), member("Lindsay"), member("Mikey"));
  openPopup(0);  // Jess speaks, then her popup opens
  ASSERT_EQ(bubbles().size(), 1u);
  const eng::Obj bubble = bubbles()[0];
  const eng::Obj line = lines()[0];
  ASSERT_TRUE(tapName("switchE"));  // Jess swaps with Mikey
  // A new bubble may stand a little to the side of its figure, but after a move it is centred
  // exactly on it.
  EXPECT_FLOAT_EQ(bubble->x, figure(0)->x);
  EXPECT_FLOAT_EQ(line->x, figure(0)->x);

  tapFigure(0);  // her bubble still shows: the popup opens at once
  ASSERT_TRUE(game::notificationOpen());
  ASSERT_TRUE(tapName("fireBtn"));
  ASSERT_TRUE(tapName("fireYes"));
  EXPECT_TRUE(bubble->removed());
  EXPECT_TRUE(line->removed());
  EXPECT_TRUE(bubbles().empty());
  EXPECT_TRUE(lines().empty());
  tapFigure(0);  // Lindsay, now first, speaks: no bubble of Jess's stands for her
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_EQ(bubbles().size(), 1u);
  runFrames(200);  // Jess's bubble's own time runs out on nothing
  EXPECT_TRUE(bubbles().empty());
}

TEST_F(CrewBoardTest, KeepClosesThePopupAndChangesNothing) {
  board(member("Jess"), nullptr, member("Wally"));
  // Figure 1 is Wally, as the tactical station is empty.
  openPopup(1);
  ASSERT_TRUE(tapName("fireBtn"));
  ASSERT_TRUE(tapName("fireKeep"));
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_EQ(soundsPlayed().back(), "audio/menuClose.mp3");
  EXPECT_EQ(crewNames(), (std::vector<std::string>{"Jess", "Wally"}));
  EXPECT_EQ(name(savedGame().crewEngineer), "Wally");
  EXPECT_FALSE(figure(1)->removed());
}

// One finder and the goods expected. The flag picks the station, and with it which of the two
// skills gets the value.
struct FindCase {
  const char* label;
  bool officer;
  int skill;
  Good goods;
};

void PrintTo(const FindCase& c, std::ostream* os) {
  *os << c.label;
}

class CrewFind : public CrewBoardTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(CrewFind, StowsTheGoodsAndShowsTheStripUntilItFades) {
  const FindCase& c = GetParam();
  // The officer finds by aSkill and the cook by cSkill. The other skill stays at 1, so goods of
  // the expected kind can only follow from the skill that belongs to the station.
  const CrewMember finder = c.officer ? member("Jess", c.skill, 1) : member("Lindsay", 1, c.skill);
  board(c.officer ? nullptr : finder, c.officer ? finder : nullptr, nullptr);
  const int buys = count("audio/buy.mp3");
  const eng::Obj strip = nextFind();
  ASSERT_TRUE(strip);
  EXPECT_EQ(count("audio/buy.mp3"), buys + 1);

  const auto& parts = strip->children();
  // The strip holds the finder's portrait and then one icon for each ton found, so two to five
  // parts mean one to four tons.
  ASSERT_GE(parts.size(), 2u);
  ASSERT_LE(parts.size(), 5u);
  const int n = static_cast<int>(parts.size()) - 1;
  const eng::Obj& icon = game::hud().cargoIcon;
  EXPECT_EQ(parts[0]->file(), "images/" + finder->img + ".png");
  EXPECT_FLOAT_EQ(parts[0]->xScale, 0.4f);
  EXPECT_FLOAT_EQ(parts[0]->x, icon->x - 50);
  EXPECT_FLOAT_EQ(parts[0]->y, icon->y - 50);
  for (int i = 1; i <= n; ++i) {
    const eng::Obj& goods = parts[static_cast<std::size_t>(i)];
    EXPECT_EQ(goods->file(), "images/i-" + std::to_string(goodsIndex(c.goods)) + ".png");
    EXPECT_FLOAT_EQ(goods->xScale, 0.3f);
    // Steps of 50 from a portrait that stands 50 left of the cargo icon: the first goods icon has
    // the cargo icon's own x, and a fourth would stand 150 to its right.
    EXPECT_FLOAT_EQ(goods->x, parts[0]->x + 50 * static_cast<float>(i));
    EXPECT_FLOAT_EQ(goods->y, parts[0]->y);
  }
  // Comparing the whole array also shows that no other kind of goods was touched. The hold is
  // empty before the find.
  std::array<int, 8> expected{};
  expected[goodsSlot(c.goods)] = n;
  EXPECT_EQ(savedGame().goodsHave, expected);
  EXPECT_EQ(savedGame().tonsUsed, n);
  EXPECT_EQ(game::hud().cargoText->text(), std::to_string(n) + "/100");

  // The strip is partly faded 1.8 seconds after the find and gone by 2.5.
  runMs(1800);
  EXPECT_GT(strip->alpha, 0);
  EXPECT_LT(strip->alpha, 1) << "fading";
  EXPECT_TRUE(findShows());
  runMs(700);
  EXPECT_FALSE(findShows());
  EXPECT_TRUE(nextFind()) << "the next find comes once the strip is gone";
}

INSTANTIATE_TEST_SUITE_P(Finders, CrewFind,
                         ::testing::Values(FindCase{"MasterOfficerRifles", true, 5, Good::Rifle},
                                           FindCase{"OfficerMachetes", true, 4, Good::Machete},
                                           FindCase{"MasterCookMedkits", false, 5, Good::Medkit},
                                           FindCase{"CookFood", false, 4, Good::Food}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(CrewBoardTest, AFindStowsOnlyWhatFitsButShowsAllItFound) {
  board(member("Lindsay", 1, 5), nullptr, nullptr);
  // A find brings at most four tons, so three is the largest room that a find can still exceed.
  // With no room left, the first find settles it; with three, the loop repeats until one brings
  // four, for at most 40 finds.
  for (const int roomLeft : {0, 1, 3}) {
    SCOPED_TRACE(roomLeft);
    bool moreThanFits = false;
    for (int find = 0; find < 40 && !moreThanFits; ++find) {
      // With the old strip gone, nextFind's first wait passes at once, and the hold set below is
      // the one the next find meets.
      ASSERT_TRUE(runUntil([] { return !findShows(); }));
      savedGame().goodsHave = {};
      // The tons used no longer match the emptied goods, on purpose. With 3 tons free of 100 this
      // is 97; a find of four then stows 3 medkits, brings the total to 100 and still shows four
      // icons.
      savedGame().tonsUsed = savedGame().cargoSpace - roomLeft;
      const int buys = count("audio/buy.mp3");
      const eng::Obj strip = nextFind();
      ASSERT_TRUE(strip);
      const int n = static_cast<int>(strip->children().size()) - 1;
      moreThanFits = n > roomLeft;
      // The sound plays for a find that fits in part or not at all.
      EXPECT_EQ(count("audio/buy.mp3"), buys + 1);
      EXPECT_EQ(savedGame().goodsHave[goodsSlot(Good::Medkit)], std::min(n, roomLeft));
      EXPECT_EQ(savedGame().tonsUsed, savedGame().cargoSpace - roomLeft + std::min(n, roomLeft));
      EXPECT_EQ(game::hud().cargoText->text(), std::to_string(savedGame().tonsUsed) + "/100");
    }
    EXPECT_TRUE(moreThanFits);
    EXPECT_EQ(savedGame().tonsUsed, savedGame().cargoSpace);
  }
}

TEST_F(CrewBoardTest, TwoMasterFindersNeverOverlap) {
  board(member("Lindsay", 1, 5), member("Jess", 5, 1), nullptr);
  // The finds are recognised by the growing total, so the hold must not fill up: a find with no
  // room would leave the total unchanged and go unseen.
  savedGame().cargoSpace = 1000000;
  int finds = 0;
  int lastTotal = 0;
  bool stripShowed = false;
  for (int frame = 0; frame < 6000; ++frame) {
    runFrames(1);
    const auto& have = savedGame().goodsHave;
    const int total = std::accumulate(have.begin(), have.end(), 0);
    const std::size_t strips = layers().crewItemGroup->children().size();
    ASSERT_LE(strips, 1u) << "frame " << frame;
    if (total != lastTotal) {
      ++finds;
      // stripShowed still holds the previous frame's state here. A find is thus accepted only if
      // the frame before it ended without a strip, whichever of the two finders made it.
      ASSERT_FALSE(stripShowed) << "a find while a strip showed, frame " << frame;
      ASSERT_EQ(strips, 1u);
    }
    stripShowed = strips == 1;
    lastTotal = total;
  }
  EXPECT_GE(finds, 5);
  EXPECT_GT(savedGame().goodsHave[goodsSlot(Good::Rifle)], 0) << "rifles from the officer";
  EXPECT_GT(savedGame().goodsHave[goodsSlot(Good::Medkit)], 0) << "medkits from the cook";
  // At skill 5 neither finder falls back to the lesser goods that skill 4 brings.
  EXPECT_EQ(savedGame().goodsHave[goodsSlot(Good::Food)] +
                savedGame().goodsHave[goodsSlot(Good::Machete)],
            0);
}

// Leaves a strip, a bubble and its running timer behind, then continues. None of them may reach
// into the new game: not the speaking flag, not the bubble to move, not the timer and not the rule
// of one strip at a time.
TEST_F(CrewBoardTest, BubblesAndStripsLeftBehindByAReturnToTheTitleStayHarmless) {
  board(member("Lindsay", 1, 5), nullptr, nullptr);
  ASSERT_TRUE(nextFind());
  tapFigure(0);
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  EXPECT_FALSE(findShows());
  EXPECT_TRUE(bubbles().empty());
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  EXPECT_TRUE(layers().crewItemGroup->children().empty());
  layers().bGroup->x = -150;
  tapFigure(0);
  EXPECT_FALSE(game::notificationOpen()) << "the old bubble's flag went with the old game";
  ASSERT_EQ(bubbles().size(), 1u);
  const eng::Obj bubble = bubbles()[0];
  tapFigure(0);
  ASSERT_TRUE(tapName("switchW"));  // the new bubble, not a stale one, follows her
  EXPECT_FLOAT_EQ(bubble->x, figure(0)->x);

  // The old bubble began earlier, so its three seconds end within these 175 frames. Its timer must
  // not take the new bubble along; 20 frames more and the new one leaves on its own time.
  runFrames(175);  // the old bubble's time is up, the new one's not yet
  ASSERT_EQ(bubbles().size(), 1u);
  EXPECT_FALSE(bubble->removed());
  EXPECT_TRUE(speaking(0));
  runFrames(20);
  EXPECT_TRUE(bubble->removed());
  EXPECT_TRUE(bubbles().empty());
  EXPECT_FALSE(speaking(0));
  EXPECT_TRUE(nextFind()) << "the old game's strip holds back no find of this one";
}

}  // namespace
