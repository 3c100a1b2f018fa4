// A long random session through the real screens, checking the game's invariants every frame.
#include <functional>
#include <numeric>
#include <random>

#include "game/core/helpers.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "tests/harness.hpp"

namespace {

using game::savedGame;

// Plays 400 random steps of taps, slider presses and held keys, and compares the saved game with
// its limits after each frame that follows a step. Every action goes through tapIfThere, which
// reports a missing target instead of failing, so an action drawn for a screen that is not open
// does little or nothing. All choices come from one generator with a fixed seed. A failed check in
// checkInvariants leaves only that method, so the test loop has to ask for the failure itself and
// stop there.
class SessionTest : public test::PlayTest {
 protected:
  // Taps the object or text of that name if a finger could reach it now (on the screen).
  bool tapIfThere(const std::string& name, int times = 1) {
    // A node can exist and still lie outside the 960 by 640 view, for example in a part of the RV
    // that is scrolled away, and a tap there would not be one a player could make.
    auto onScreen = [](float x, float y) { return x >= 0 && x <= 960 && y >= 0 && y <= 640; };
    for (const auto& o : objects())
      if (o.node->name == name && onScreen(o.x, o.y)) {
        // The position is looked up once, so if the first tap changes the screen, the later ones
        // land on whatever is then at that point.
        for (int i = 0; i < times; ++i) tapAt(o.x, o.y);
        return true;
      }
    // Texts are searched only when no reachable object has the name, and they get a single tap
    // whatever times says.
    for (const auto& t : eng::visibleTexts(engine()))
      if (t.text == name && onScreen(t.x, t.y)) {
        tapAt(t.x, t.y);
        return true;
      }
    return false;
  }

  void checkInvariants(long step) {
    // Each unit of goods counts as one ton, so holdings of 3, 0 and 4 require tonsUsed to be 7.
    const int held = std::accumulate(savedGame().goodsHave.begin(), savedGame().goodsHave.end(), 0);
    ASSERT_EQ(savedGame().tonsUsed, held) << "step " << step;
    ASSERT_GE(savedGame().tonsUsed, 0) << "step " << step;
    ASSERT_LE(savedGame().tonsUsed, savedGame().cargoSpace) << "step " << step;
    ASSERT_GE(savedGame().money, 0) << "step " << step;
    ASSERT_GE(savedGame().rvHealth, 0) << "step " << step;
    ASSERT_LE(savedGame().rvHealth, 100) << "step " << step;
    // A minimumBoostLevel of 0 still demands a level of at least 1.
    ASSERT_GE(savedGame().boostLevel, std::max(1, savedGame().minimumBoostLevel))
        << "step " << step;
    ASSERT_LE(savedGame().boostLevel, 11) << "step " << step;
    const auto& crew = savedGame().crewHolderArray;
    for (const game::CrewMember* slot :
         {&savedGame().crewCook, &savedGame().crewTactical, &savedGame().crewEngineer})
      if (*slot) {
        // A count of 0 would mean a post held by somebody no longer in the crew, and 2 a member
        // listed twice. Empty posts are skipped.
        ASSERT_EQ(std::count(crew.begin(), crew.end(), *slot), 1) << "step " << step;
      }
    ASSERT_EQ(savedGame().crewArray.size(), crew.size()) << "step " << step;
    // Ids follow the position, starting at 1, so when the second of three is fired the former
    // third must become id 2.
    for (std::size_t i = 0; i < savedGame().crewArray.size(); ++i)
      ASSERT_EQ(savedGame().crewArray[i]->id, static_cast<int>(i) + 1) << "step " << step;
  }
};

TEST_F(SessionTest, RandomPlayKeepsEveryInvariant) {
  std::mt19937 pick(11);
  auto any = [&](const std::vector<std::string>& names) {
    // The remainder serves as the index, so the list must not be empty, and a name given twice is
    // drawn twice as often.
    return tapIfThere(names[pick() % names.size()]);
  };
  // What a player does, a few taps at a time; a step whose first tap finds nothing does nothing.
  const std::vector<std::function<void()>> actions = {
      [&] {  // trade a goods
        // The second name is tried only when the first was not there, so the step can start from
        // the RV or from a store already open.
        if (!tapIfThere("radio") && !tapIfThere("Supplies")) return;
        any({"card1", "card2", "card4", "card5", "card7", "card8"});
        any({"dealerBuy", "dealerSell"});
        for (const auto& o : objects())
          if (o.node->name == "dealerSlider") {
            // o.x is the slider's middle. With a width of 200 at x 400, a draw of 0 gives 300, 50
            // gives 400 and 100 gives 500, so both ends are included.
            const float x = o.x - o.w / 2 + static_cast<float>(pick() % 101) / 100 * o.w;
            touch(eng::TouchPhase::Began, 7, x, o.y);
            runFrames(1);
            touch(eng::TouchPhase::Ended, 7, x, o.y);
            runFrames(1);
          }
        any({"dealerConfirm", "dealerConfirm", "dealerClose"});
      },
      [&] {  // hire or upgrade
        if (!tapIfThere("radio") && !tapIfThere("storeBack")) return;
        any({"Crew", "Upgrades"});
        any({"crew1", "crew2", "crew3", "crew4", "upgrade1", "upgrade2", "upgrade3", "upgrade4"});
        // Three draws raise the chance of hitting the one button that the chosen page offers.
        for (int i = 0; i < 3; ++i) any({"recruitA", "recruitE", "recruitC", "upgradeComplete"});
        any({"notificationBack", "storeBack"});
      },
      [&] {  // set out for a city
        tapIfThere("notificationBack");
        tapIfThere("storeBack");
        if (!tapIfThere("nav")) return;
        any({"loc1", "loc2", "loc3", "loc4", "loc5", "loc6"});
        any({"Let's go!", "Let's go!", "Use Shortcut Gem? (\u221e left)"});
        tapIfThere("activityBack");
      },
      [&] {  // work a station
        tapIfThere("activityBack");
        engine().pushKey(pick() % 2 ? "right" : "left", true);
        runFrames(static_cast<int>(pick() % 80));
        // Both keys are released because the drawn direction is not kept, and a key left down
        // would go on walking the player through later steps.
        engine().pushKey("right", false);
        engine().pushKey("left", false);
        if (!any({"cookStation", "weaponStation", "engineStation"})) return;
        // The clickers that do not belong to the open station are simply not found. A draw of 0
        // opens the station without working it.
        for (const char* clicker : {"cookTouch", "attackTouch", "moveTouch"})
          tapIfThere(clicker, static_cast<int>(pick() % 60));
        any({"Cook More", "Find New Target", "activityBack"});
      },
      [&] {  // talk to a crew member, perhaps moving or firing them
        const auto& crew = savedGame().crewArray;
        if (crew.empty()) return;
        float x, y, w, h;
        eng::contentBounds(*crew[pick() % crew.size()], x, y, w, h);
        // Crew members move sideways with the RV, so x is what decides whether one is in view.
        if (x < 0 || x > 960) return;
        tapAt(x, y);
        tapAt(x, y);
        any({"switchW", "switchE", "switchC", "fireBtn", "notificationBack"});
        any({"fireYes", "fireKeep", "notificationBack"});
      },
      [&] {  // try on an outfit
        if (!tapIfThere("player")) return;
        any({"outfit1", "outfit3", "outfit5", "outfit11"});
        any({"equip", "characterBack"});
        tapIfThere("characterBack");
      },
      [&] {
        any({"notificationBack", "activityBack", "storeBack", "settings", "moneyTxt"});
      },
      [&] { savedGame().money += static_cast<double>(pick() % 100000); },  // to hire and upgrade
  };
  // A crew on board from the start, for the crew's own actions and the finds.
  savedGame().money = 5'000'000;
  ASSERT_TRUE(tapName("radio"));
  ASSERT_TRUE(tapText("Crew"));
  for (const char* hire : {"recruitC", "recruitA"}) {
    // Comparing with a std::string compares the characters, where two plain pointers would compare
    // addresses.
    ASSERT_TRUE(tapName(hire == std::string("recruitC") ? "crew1" : "crew2"));
    ASSERT_TRUE(tapName(hire));
  }
  ASSERT_TRUE(tapName("storeBack"));
  ASSERT_EQ(savedGame().crewArray.size(), 2u);
  for (long step = 0; step < 400; ++step) {
    actions[pick() % actions.size()]();
    // One draw in four allows up to 600 frames and the others up to 60, so most steps follow
    // closely on each other while some leave time for long trips and timers.
    const int frames = 1 + static_cast<int>(pick() % (pick() % 4 ? 60 : 600));
    for (int f = 0; f < frames; ++f) {
      runFrames(1);
      checkInvariants(step);
      // The ASSERT lines inside checkInvariants return from that method alone, and without this
      // line the run would go on after a broken rule.
      if (HasFatalFailure()) return;
    }
    // Without a new game the remaining steps would find almost nothing to tap on the title.
    if (showsText("NEW GAME")) playNewGame();  // the day limit or a return to the title
  }
}

}  // namespace
