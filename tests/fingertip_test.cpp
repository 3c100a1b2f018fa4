// The game's small targets through real taps a little off what they draw: each acts as a tap on
// its centre would.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/flow/tutorial.hpp"
#include "game/trade/store.hpp"
#include "tests/harness.hpp"

namespace {

using game::layers;

// Declared ahead because SmallTarget's open takes the fixture by reference, while the fixture is
// itself parameterised on SmallTarget.
class FingertipTapTest;

struct SmallTarget {
  // Both the node name looked up on screen and the test's name suffix, so it has to be unique in
  // the table and hold only letters, digits or underscores, as GoogleTest requires.
  const char* name;
  std::function<void(FingertipTapTest&)> open;  // brings the target on screen
  float dx, dy;                                 // from the centre of what it draws
  std::function<bool()> acted;
};

// The table's open functions are not members, so the helpers they call are made public here.
class FingertipTapTest : public test::GameTest, public ::testing::WithParamInterface<SmallTarget> {
 public:
  using test::GameTest::playNewGame;
  using test::GameTest::runFrames;
  using test::GameTest::tapName;
  using test::GameTest::tapText;
};

void PrintTo(const SmallTarget& target, std::ostream* out) {
  *out << target.name;
}

bool empty(const eng::Obj& layer) {
  return layer->children().empty();
}

// A new game in the RV, then these taps, each given time to open what it opens.
std::function<void(FingertipTapTest&)> after(std::vector<std::string> names) {
  // The names are captured by copy: the function runs when its test does, long after this
  // parameter is gone.
  return [names](FingertipTapTest& t) {
    t.playNewGame();
    for (const auto& name : names) {
      t.tapName(name);
      t.runFrames(20);
    }
  };
}

TEST_P(FingertipTapTest, ATapAFingertipOffItsPictureActsAsATapOnIt) {
  const SmallTarget& target = GetParam();
  target.open(*this);
  const eng::SeenObject* found = nullptr;
  const auto seen = objects();
  // found points into seen, which therefore has to outlive it. With no break, the last of several
  // objects sharing the name is the one tapped.
  for (const auto& o : seen)
    if (o.node->name == target.name) found = &o;
  ASSERT_TRUE(found) << target.name;
  float x, y, w, h;
  eng::contentBounds(*found->node, x, y, w, h);
  // For "settings" this is 33 right of the centre and level with it; w and h go unused.
  tapAt(x + target.dx, y + target.dy);
  runFrames(20);
  EXPECT_TRUE(target.acted()) << target.name;
}

// Each open has to leave its acted false, or the test would pass without the tap: "popupClose"
// first opens the settings, so that a notification is there to close. "courseNo" also wants
// travelGroup still filled, so closing the whole travel screen does not count.
const SmallTarget kTargets[] = {
    {"settings", after({}), 33, 0, [] { return game::notificationOpen(); }},
    {"popupClose", after({"settings"}), 33, 0, [] { return !game::notificationOpen(); }},
    {"notificationBack", after({"moneyTxt"}), -33, 0, [] { return !game::notificationOpen(); }},
    {"tutorialNext", [](FingertipTapTest& t) { t.tapText("NEW GAME"); }, 0, 33,
     [] { return game::tutorialPhase() == 2; }},
    {"Crew", after({"radio"}), 0, -33, [] { return game::storeCrewOn(); }},
    {"storeBack", after({"radio"}), -33, 0, [] { return empty(layers().storeGroup); }},
    {"dealerClose", after({"radio", "card1"}), 33, 0, [] { return empty(layers().buysellGroup); }},
    {"equip", after({"player", "outfit2"}), 0, 33,
     [] { return empty(layers().characterScreenGroup); }},
    {"courseNo", after({"nav", "loc2"}), 0, 33,
     [] { return !game::notificationOpen() && !empty(layers().travelGroup); }},
};

INSTANTIATE_TEST_SUITE_P(SmallTargets, FingertipTapTest, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
