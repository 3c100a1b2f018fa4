// Taps as a player makes them on a phone: on the signs over the RV's spots, on the attack
// warning's way to the guns, and quick taps on the walk arrows; and what the screens they lead to
// show over what.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/travel.hpp"
#include "game/flow/world_tick.hpp"
#include "game/stations/attack.hpp"
#include "game/stations/station_frame.hpp"
#include "game/trade/store.hpp"
#include "tests/harness.hpp"
#include "tests/station_probe.hpp"

namespace {

using game::hud;
using game::layers;
using game::savedGame;
using game::tables;

// Edges in content coordinates with y growing downwards, so top is the smaller number. Members are
// filled in the order left, top, right, bottom.
struct Box {
  float left, top, right, bottom;
  bool contains(const Box& b) const {
    return left <= b.left && top <= b.top && right >= b.right && bottom >= b.bottom;
  }
  // Strict comparisons mean boxes that only share an edge do not meet: spans 0 to 10 and 10 to 20
  // fail at 10 < 10. contains, by contrast, accepts shared edges.
  bool meets(const Box& b) const {
    return left < b.right && b.left < right && top < b.bottom && b.top < bottom;
  }
};

// contentBounds reports a centre and a size, which become edges here: x 100 with w 40 gives left
// 80 and right 120.
Box boxOf(const eng::Node& node) {
  float x, y, w, h;
  eng::contentBounds(node, x, y, w, h);
  return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

// Both the node's alpha and its fill's alpha must be full, since either one alone would let what
// is behind show through. Only the node's own values are read, not those of its parents.
bool opaqueShape(const eng::Node& node) {
  return node.kind() == eng::Kind::Rect && node.isVisible && node.alpha >= 1 &&
         node.fillColor.a >= 1;
}

class PhoneTapsTest : public test::PlayTest {
 public:
  // Walks to each object named and taps it.
  void tapEach(const std::vector<std::string>& names) {
    // A fatal assertion in here returns from this helper only, so a caller that must not go on has
    // to check HasFatalFailure() afterwards.
    for (const std::string& name : names) {
      walkTo(name);
      ASSERT_TRUE(tapName(name));
    }
  }

 protected:
  // The front-most object of that name that takes touches.
  eng::Obj touchable(const std::string& name) {
    // Takes the first match, so it gives the front-most object as long as objects() lists from
    // front to back. Null means no such object takes touches, which the tests also use to show
    // that something is gone.
    for (const auto& o : objects())
      if (o.node->name == name) return o.node;
    return nullptr;
  }

  // Holds the arrow toward an RV object until it stands well inside the screen, as a player
  // walks to a station.
  void walkTo(const std::string& name) {
    const eng::Obj target = touchable(name);
    ASSERT_TRUE(target) << name;
    // Worked out anew at each call, because the object's bounds move across the screen as the
    // world scrolls under the walking player.
    const auto screenX = [&] { return boxOf(*target).left / 2 + boxOf(*target).right / 2; };
    const auto inView = [&] { return screenX() >= 100 && screenX() <= game::screenW - 100; };
    // Only what lies in bGroup scrolls with the walk. An object in another layer, or one already
    // in view, can be tapped where it is.
    if (eng::layerOf(*target) != "bGroup" || inView()) return;
    // Past the right margin the right arrow brings the object in. Otherwise, as it is not in view,
    // it must stand left of 100 and needs the left arrow.
    const bool right = screenX() > game::screenW - 100;
    const eng::Obj zone = touchable(right ? "rightMove" : "leftMove");
    touch(eng::TouchPhase::Began, 1, zone->x, zone->y);
    // Stops at the first frame that has the object in view. The limit of 400 frames turns a walk
    // that gets nowhere into the failed assertion below instead of an endless loop.
    for (int i = 0; i < 400 && !inView(); ++i) runFrames(1);
    touch(eng::TouchPhase::Ended, 1, zone->x, zone->y);
    // The view is checked again one frame after the release, so a walk that carries the object
    // past the margin is caught here and not at a later tap.
    runFrames(1);
    ASSERT_TRUE(inView()) << name;
  }

  std::string message() { return hud().topUiTxt->text(); }

  // The store has three tabs with a flag each, so it counts as open whichever of them shows.
  bool storeOpen() {
    return game::storeSuppliesOn() || game::storeCrewOn() || game::storeUpgradeOn();
  }

  // On a long trip with the attack counter past its wait; the warning shows.
  void startAttack() {
    savedGame().statLastAttack = 3400;
    game::setTripDaysLeft(5);
    // Calls the trigger directly instead of waiting for frames to do it. The bound makes an attack
    // that never comes fail at the next line.
    for (int i = 0; i < 30000 && !game::underAttack(); ++i) game::attackTrigger(game::fightBack);
    ASSERT_TRUE(game::underAttack());
    ASSERT_EQ(game::popupKind(), game::PopupKind::Defend);
  }

  void drive() {
    ASSERT_TRUE(tapName("nav"));
    ASSERT_TRUE(tapName("loc4"));
    ASSERT_TRUE(tapText("Let's go!"));
    ASSERT_TRUE(game::driving());
  }
};

// --- the signs ---------------------------------------------------------------------------

struct Sign {
  // The touch object's name. Adding "Sign" to it gives the name of the sign over it, so "nav"
  // leads to "navSign".
  const char* spot;
  const char* label;
  // Asked both after the tap and after the way back, so it must read the state at each call and
  // not capture an earlier answer.
  std::function<bool()> opened;
  const char* back;
};

TEST_F(PhoneTapsTest, ATapOnASignsBoxArrowOrLabelOpensWhatItsSpotOpens) {
  const std::vector<Sign> signs{
      {"nav", "Travel", [this] { return showsText("Select Your Destination"); }, "activityBack"},
      {"radio", "Trade", [this] { return storeOpen(); }, "storeBack"},
      {"cookStation", "Cook",
       [this] { return game::actionSwitch() == "cook" && touchable("cookTouch"); }, "activityBack"},
      {"weaponStation", "Attack", [] { return game::weaponsScreenOpen(); }, "activityBack"},
      {"engineStation", "Engine", [] { return game::engineScreenOpen(); }, "activityBack"},
  };
  for (const Sign& sign : signs) {
    SCOPED_TRACE(sign.label);
    walkTo(std::string(sign.spot) + "Sign");
    // Found by its words within bGroup only, since the same word may also stand in another layer,
    // such as the HUD.
    eng::Obj label;
    for (const auto& t : eng::visibleTexts(engine()))
      if (t.layer == "bGroup" && t.text == sign.label) label = t.node;
    ASSERT_TRUE(label);
    const Box text = boxOf(*label);
    const float x = (text.left + text.right) / 2, y = (text.top + text.bottom) / 2;
    // Offsets count from the label's centre. Half of the box's 170 is 85, so x - 80 lands 5 inside
    // its left edge, clear of the middle, and y + 58 lands below the label on the arrow.
    struct Point {
      const char* what;
      float x, y;
    };
    // The box is 170 wide; its arrow points down from under it.
    for (const Point& p :
         {Point{"label", x, y}, Point{"box's end", x - 80, y}, Point{"arrow", x, y + 58}}) {
      SCOPED_TRACE(p.what);
      tapAt(p.x, p.y);
      EXPECT_TRUE(sign.opened());
      // Each point has to start from the running world, so the screen is closed again before the
      // next tap. A way back that failed would make the next check pass for the wrong reason.
      ASSERT_TRUE(tapName(sign.back));
      EXPECT_FALSE(sign.opened());
      EXPECT_FALSE(game::worldPaused());
    }
  }
}

TEST_F(PhoneTapsTest, TheHiddenTradeSignRefusesAsItsSpotDoesWhileDrivingOrStopped) {
  drive();
  // The passes share one trip and their order matters: the second stops the drive that the first
  // one checked.
  for (bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped by an attack" : "driving");
    if (stopped) {
      startAttack();
      // The warning has to go first, as the radio is tapped next and an open popup takes the
      // touches between the bars.
      ASSERT_TRUE(tapName("notificationBack"));
      ASSERT_EQ(hud().btmTimeText->text(), "Stopped");
    }
    ASSERT_TRUE(tapName("radio"));
    // The spot's own answer is kept and later compared with the sign's, so the two cannot drift
    // apart unnoticed.
    const std::string refusal = message();
    EXPECT_EQ(refusal, "Can't trade on the road");
    runMs(2100);
    // The line must have changed before the sign is tapped. Otherwise the text left by the spot
    // would pass for the sign's answer.
    ASSERT_NE(message(), refusal);
    ASSERT_TRUE(tapName("radioSign"));
    EXPECT_FALSE(storeOpen());
    EXPECT_EQ(message(), refusal);
    runMs(2100);
  }
}

// --- the attack warning's way to the guns ------------------------------------------------

// What the warning comes over: the objects a player taps before it, in turn.
struct Under {
  const char* what;
  // May be empty, as for the running world, where the attack comes with no screen open.
  std::vector<std::string> taps;
};

// GoogleTest finds this function by its argument's type and uses it to print the parameter.
// Without it a failure would show the struct's raw bytes.
void PrintTo(const Under& under, std::ostream* out) {
  *out << under.what;
}

class FightBackTest : public PhoneTapsTest, public ::testing::WithParamInterface<Under> {};

TEST_P(FightBackTest, OpensTheWeaponsScreenOnTheMobCarWithNothingLeftOpenWhileTheFightGoesOn) {
  tapEach(GetParam().taps);
  // tapEach can only return from itself on a fatal failure, so the test stops here rather than
  // start the attack over the wrong screen.
  ASSERT_FALSE(HasFatalFailure());
  startAttack();
  ASSERT_TRUE(tapName("fightBack"));

  EXPECT_TRUE(game::weaponsScreenOpen());
  EXPECT_EQ(game::actionSwitch(), "weapon");
  // Checked for null before the next line reads its file.
  ASSERT_TRUE(test::stationPart("clicker"));
  EXPECT_EQ(test::stationPart("clicker")->file(), "images/enemy.png");
  EXPECT_TRUE(touchable("attackTouch"));
  // The touch objects of other stations must be gone too: after the kitchen case a leftover
  // "cookTouch" would still take taps meant for the mob car.
  EXPECT_FALSE(touchable("cookTouch"));
  EXPECT_FALSE(touchable("moveTouch"));
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_FALSE(game::popupShows(game::PopupKind::Settings));
  EXPECT_FALSE(game::popupShows(game::PopupKind::Money));
  EXPECT_FALSE(storeOpen());
  // Empty groups show that the travel and character screens were taken down and not merely
  // covered.
  EXPECT_TRUE(layers().travelGroup->children().empty());
  EXPECT_TRUE(layers().characterScreenGroup->children().empty());
  EXPECT_FALSE(game::worldPaused());
  EXPECT_TRUE(game::underAttack());
  EXPECT_EQ(hud().btmTimeText->text(), "Stopped");

  const double health = savedGame().rvHealth;
  // Ends at the first change of health in either direction. The check after it then demands a
  // loss, which also fails when 3000 frames pass without any hit.
  for (int i = 0; i < 3000 && savedGame().rvHealth == health; ++i) runFrames(1);
  EXPECT_LT(savedGame().rvHealth, health) << "the mob car keeps firing";
  EXPECT_TRUE(game::weaponsScreenOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FightBackTest,
    ::testing::Values(Under{"the running world", {}}, Under{"the kitchen", {"cookStation"}},
                      Under{"the engine", {"engineStation"}}, Under{"the travel screen", {"nav"}},
                      Under{"the store", {"radio"}}, Under{"the character screen", {"player"}},
                      Under{"the Settings popup", {"settings"}},
                      Under{"the Money popup over the kitchen", {"cookStation", "moneyTxt"}}),
    [](const ::testing::TestParamInfo<Under>& info) {
      std::string name;
      // GoogleTest takes only letters, digits and underscores in a parameter's name, so spaces are
      // dropped: "the Settings popup" becomes "theSettingspopup". The cast is needed because
      // isalnum is undefined for negative char values.
      for (char c : std::string(info.param.what))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

TEST_F(PhoneTapsTest, EnterPressesTheWayToTheGuns) {
  startAttack();
  // Press and release are queued together before any frame runs, like a very short key press.
  engine().pushKey("return", true);
  engine().pushKey("return", false);
  runFrames(3);
  EXPECT_TRUE(game::weaponsScreenOpen());
  EXPECT_FALSE(game::notificationOpen());
}

TEST_F(PhoneTapsTest, TheWayToTheGunsIsAButtonAPlayerCanRead) {
  startAttack();
  const eng::Obj button = touchable("fightBack");
  ASSERT_TRUE(button);
  const Box box = boxOf(*button);
  EXPECT_GE(box.right - box.left, 72);
  EXPECT_GE(box.bottom - box.top, 72);
  bool labelled = false;
  for (const auto& t : eng::visibleTexts(engine()))
    if (t.text == "FIGHT BACK") {
      // The words must lie wholly inside the button's box, so a label that spills over its edge
      // fails even though it can be read.
      labelled = box.contains(boxOf(*t.node));
      EXPECT_GE(t.node->layoutSize(), 18);
    }
  EXPECT_TRUE(labelled);
  // The warning itself reads as before.
  for (const char* text : {"YOU'RE UNDER ATTACK!", "STANDARD MOB CAR",
                           "DEFEND YOURSELF OR RUSH TO HIDE IN A CITY FOR PROTECTION! GOOD LUCK!"})
    EXPECT_TRUE(showsText(text)) << text;
  // The defeat's popup offers no fight.
  ASSERT_TRUE(tapName("notificationBack"));
  // With so little health left, the mob car's fire soon ends the fight. The popup's kind checked
  // below proves that it ended in defeat and not in some other way.
  savedGame().rvHealth = 5;
  for (int i = 0; i < 3000 && game::underAttack(); ++i) runFrames(1);
  ASSERT_EQ(game::popupKind(), game::PopupKind::MobCarWon);
  EXPECT_FALSE(touchable("fightBack"));
}

// --- a quick tap on a walk arrow ---------------------------------------------------------

TEST_F(PhoneTapsTest, AQuickTapOnAWalkArrowSaysToHoldItAndTheLineThenShowsItsMessageAgain) {
  // Gives the line a message of its own first, so the test can tell a return to that message from
  // a fall back to the default text.
  game::showMessage("Saltport Convention: 7 Days");
  for (const char* arrow : {"leftMove", "rightMove"}) {
    SCOPED_TRACE(arrow);
    // The player's place in the world and not on the screen. If the world scrolls 30 to the left
    // under a player who stays put, the difference still grows by 30.
    const float before = hud().player->x - layers().bGroup->x;
    ASSERT_TRUE(tapName(arrow));
    EXPECT_EQ(message(), "Hold the arrows to walk");
    EXPECT_LT(std::abs(hud().player->x - layers().bGroup->x - before), 20) << "a tap is no walk";
    runMs(2100);
    EXPECT_EQ(message(), "Saltport Convention: 7 Days");
  }
}

TEST_F(PhoneTapsTest, AHoldWalksWithoutTheHintAndKeysNeverHint) {
  const eng::Obj zone = touchable("rightMove");
  const float before = hud().player->x - layers().bGroup->x;
  touch(eng::TouchPhase::Began, 1, zone->x, zone->y);
  runFrames(30);
  touch(eng::TouchPhase::Ended, 1, zone->x, zone->y);
  runFrames(1);
  // A hold of 30 frames must really move the player. Otherwise the missing hint would prove
  // nothing.
  EXPECT_GE(hud().player->x - layers().bGroup->x - before, 200);
  EXPECT_EQ(message(), "No New Messages");

  // The key is down for a single frame, as short as a tap on the arrow, yet it must leave the line
  // alone.
  engine().pushKey("left", true);
  runFrames(1);
  engine().pushKey("left", false);
  runFrames(1);
  EXPECT_EQ(message(), "No New Messages");
}

TEST_F(PhoneTapsTest, ATapOnAnArrowThatCannotWalkSaysNothing) {
  // The travel screen holds the world still: holding would not walk either.
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(game::worldPaused());
  // The arrow still takes the touch while the world is paused, so the silence comes from how the
  // tap is handled and not from a tap that missed.
  ASSERT_TRUE(tapName("rightMove"));
  EXPECT_EQ(message(), "No New Messages");
}

// --- what covers what --------------------------------------------------------------------

TEST_F(PhoneTapsTest, AHiredCardsNameAndPriceAreCoveredWhereHiredStands) {
  // One shared record goes into both the tactical post and the holder list. Index 1 of the roster
  // is the card named "crew2", as the card names count from 1.
  auto hired = std::make_shared<game::CrewRecord>(game::roster()[1]);
  savedGame().crewTactical = hired;
  savedGame().crewHolderArray.push_back(hired);
  ASSERT_TRUE(tapName("radio"));
  ASSERT_TRUE(tapText("Crew"));
  runFrames(1);
  // Returns a copy of the card's children in their drawing order, back to front. A missing card
  // records a failure and gives an empty list, so the lookups below end safely at end().
  const auto partsOf = [](const std::string& card) {
    for (const auto& shown : layers().cardGroup->children())
      if (shown->name == card) return shown->children();
    ADD_FAILURE() << "no card " << card;
    return std::vector<eng::Obj>{};
  };
  const auto parts = partsOf("crew2");
  // Gives a position in parts and not just the object, because the check below depends on what is
  // drawn between two positions.
  const auto at = [&](const std::string& text) {
    return std::find_if(parts.begin(), parts.end(), [&](const eng::Obj& p) {
      return p->kind() == eng::Kind::Text && p->text() == text;
    });
  };
  const auto hiredWord = at("HIRED");
  ASSERT_NE(hiredWord, parts.end());
  // The cast drops any fraction from the price, so a cost of 1500 is looked up as "$1500".
  for (const std::string& text :
       {hired->name, "$" + std::to_string(static_cast<long long>(hired->cost))}) {
    SCOPED_TRACE(text);
    // Has to come before the HIRED word in the list, since the search below runs from the object
    // after this one up to that word.
    const auto under = at(text);
    ASSERT_NE(under, parts.end());
    const Box box = boxOf(**under);
    // An opaque shape in front of the text and behind the word hides it whole.
    EXPECT_TRUE(std::any_of(under + 1, hiredWord, [&](const eng::Obj& p) {
      return opaqueShape(*p) && boxOf(*p).contains(box);
    }));
  }
  // The other cards still show theirs.
  const auto open = partsOf("crew1");
  // An empty list would pass this check as well, but partsOf has by then recorded its failure.
  EXPECT_TRUE(std::none_of(open.begin(), open.end(), [](const eng::Obj& p) {
    return p->kind() == eng::Kind::Text && p->text() == "HIRED";
  }));
}

TEST_F(PhoneTapsTest, TheArrivedDancersStandClearOfTheTownsBadgeAndInsideThePanel) {
  // Three crew members and the player make the four dancers expected below.
  for (int i = 0; i < 3; ++i)
    savedGame().crewHolderArray.push_back(std::make_shared<game::CrewRecord>(game::roster()[i]));
  driveByShortcut(2);
  runFrames(2);
  ASSERT_EQ(game::popupKind(), game::PopupKind::Arrived);
  // Towns are numbered from 1 and the table from 0, so town 2 is entry 1.
  const game::LocationRecord& town = tables().locData[1];
  eng::Obj badge;
  std::vector<eng::Obj> dancers;
  // The popup's parts are told apart by their image files alone. The count of four below catches a
  // part that was missed or matched twice.
  for (const auto& part : layers().notificationGroup->children()) {
    if (part->file() == "images/" + town.img + ".png") badge = part;
    if (part->file() == "images/" + savedGame().playerUniform.img + ".png") dancers.push_back(part);
    for (const auto& member : savedGame().crewHolderArray)
      if (part->file() == "images/" + member->img + ".png") dancers.push_back(part);
  }
  ASSERT_TRUE(badge);
  ASSERT_EQ(dancers.size(), 4u);
  // Only the sides are drawn in, by 10 each. Top and bottom are those of the whole screen.
  const Box panelSides{10, 0, game::screenW - 10, game::screenH};
  for (const auto& figure : dancers) {
    SCOPED_TRACE(figure->file());
    EXPECT_FALSE(boxOf(*figure).meets(boxOf(*badge)));
    EXPECT_TRUE(panelSides.contains(boxOf(*figure)));
  }
}

class TitleTest : public test::GameTest {};

TEST_F(TitleTest, TheFallingGoodsStayOffTheBarsOfAFourByThreeWindow) {
  engine().setOutputSize(1024, 768);
  const eng::Viewport& view = engine().viewport();
  // The view reaches beyond the picture, which spans 0 to screenH: top is negative, and bottom
  // lies below screenH by the height of the lower bar.
  const float top = view.screenOriginY(), bottom = top + view.viewableContentHeight();
  ASSERT_LT(top, -30);  // bars above and below the picture
  int seenInBars = 0;
  for (int frame = 0; frame < 400; ++frame) {
    runFrames(1);
    // Gathered afresh in every frame, so covers that move or are replaced are judged as they stand
    // beside the goods of that frame.
    std::vector<Box> covers;
    for (const auto& c : layers().coverGroup->children())
      if (opaqueShape(*c)) covers.push_back(boxOf(*c));
    for (const auto& crowd : layers().titleGroup->children()) {
      for (const auto& good : crowd->children()) {
        // rfind with position 0 can match only at the start, so this skips each image whose path
        // does not begin with "images/i-".
        if (good->file().rfind("images/i-", 0) != 0) continue;
        const Box box = boxOf(*good);
        // Cuts the good down to its part in the upper bar, then to its part in the lower one. With
        // top at -60, a good from -20 to 30 leaves the strip from -20 to 0.
        for (const Box bar :
             {Box{box.left, std::max(box.top, top), box.right, std::min(box.bottom, 0.f)},
              Box{box.left, std::max(box.top, game::screenH), box.right,
                  std::min(box.bottom, bottom)}}) {
          // A good that does not reach a bar gives an upside-down strip: one from 50 to 90 gets
          // top 50 and bottom 0 for the upper bar.
          if (bar.top >= bar.bottom) continue;
          ++seenInBars;
          // One single cover must hide the whole strip. Two that each hide half of it do not
          // count.
          EXPECT_TRUE(std::any_of(covers.begin(), covers.end(),
                                  [&](const Box& c) { return c.contains(bar); }))
              << good->file() << " shows at y " << good->y;
        }
      }
    }
    // A good in the open would fail again in frame after frame, so the first bad frame ends the
    // run.
    if (HasFailure()) break;
  }
  // Without this the test would pass if no good ever came near a bar.
  EXPECT_GT(seenInBars, 0) << "some goods passed a bar";
}

}  // namespace
