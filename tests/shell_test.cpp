// The game shell through its screens: start-up, the title, the play scene's HUD and walking.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "game/core/audio_channels.hpp"
#include "game/core/helpers.hpp"
#include "game/core/hud.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/lifecycle.hpp"
#include "game/flow/tutorial.hpp"
#include "game/flow/world_tick.hpp"
#include "tests/harness.hpp"

namespace {

namespace fs = std::filesystem;
using game::Channel;
using game::channelNumber;
using test::GameTest;

// Checks the shell from number formatting and roster shuffling up to start-up, the title, the HUD,
// walking and damaged saves. The tests tap through screens or send raw touches and keys, run
// frames so that the game reacts, and then read the saved game, the HUD, the layers, the mixer or
// the file on disk. GameTest cases begin at the title and WalkTest cases inside the RV, while
// DamagedSaveTest puts an unusable save in the folder. Values expected on disk are read only after
// a flush.
TEST(CommaFormat, GroupsTheLeadingDigits) {
  struct Case {
    double value;
    const char* text;
  };
  // Lengths of exactly three digits are the edge: -999 must not become -,999, so the sign may not
  // count as a digit.
  const Case cases[] = {{0, "0"},
                        {999, "999"},
                        {1000, "1,000"},
                        {1234567, "1,234,567"},
                        {-1234567, "-1,234,567"},
                        {1000000000, "1,000,000,000"},
                        {-999, "-999"}};
  for (const auto& c : cases) EXPECT_EQ(game::commaFormat(c.value), c.text) << c.value;
  // Text input keeps its decimals as they are, and only the digits before the point are grouped.
  EXPECT_EQ(game::commaFormat("1234567.891"), "1,234,567.891");
}

TEST(ShuffleRoster, OnlyTheOrderChanges) {
  std::vector<game::CrewRecord> roster;
  // Names and costs are all different, so a shuffle that dropped a record, doubled one or mixed up
  // the fields of two would show.
  for (int i = 0; i < 18; ++i)
    roster.push_back({.name = "p" + std::to_string(i), .cost = 10.0 * i});
  // The shuffle works in place, so the original order is kept apart for the comparison.
  auto shuffled = roster;
  eng::Random random(5);
  game::shuffleRoster(shuffled, random);
  auto byName = [](const game::CrewRecord& a, const game::CrewRecord& b) {
    return a.name < b.name;
  };
  auto sortedA = roster, sortedB = shuffled;
  // Sorting both lists by their unique names undoes the shuffle, and the records can then be
  // compared pair by pair.
  std::sort(sortedA.begin(), sortedA.end(), byName);
  std::sort(sortedB.begin(), sortedB.end(), byName);
  for (std::size_t i = 0; i < roster.size(); ++i) {
    EXPECT_EQ(sortedA[i].name, sortedB[i].name);
    EXPECT_EQ(sortedA[i].cost, sortedB[i].cost);
  }
  // The sorted comparison would also pass if nothing had been shuffled, so at least one place must
  // hold another name. The fixed seed keeps this from depending on luck.
  bool moved = false;
  for (std::size_t i = 0; i < roster.size(); ++i)
    moved = moved || roster[i].name != shuffled[i].name;
  EXPECT_TRUE(moved);
}

TEST_F(GameTest, JingleEndBringsTheMusicBackOnlyWithTheSoundOn) {
  for (bool soundOn : {false, true}) {
    (soundOn ? game::unmuteSound() : game::muteSound());
    // The volume starts at 0, so a 1 afterwards can only come from bgmReturn, and with the sound
    // off the 0 has to stay.
    engine().audio.setVolume(channelNumber(Channel::Music), 0);
    game::bgmReturn();
    EXPECT_FLOAT_EQ(mixer().volume(channelNumber(Channel::Music)), soundOn ? 1 : 0) << soundOn;
  }
}

TEST_F(GameTest, FirstRunWritesTheSaveAndShowsOnlyNewGame) {
  // Pending writes have to be out before the test looks for the file.
  engine().files.flush();
  EXPECT_TRUE(fs::exists(fs::path(documents()) / "savedData.txt"));
  EXPECT_TRUE(showsText("NEW GAME"));
  EXPECT_FALSE(showsText("CONTINUE GAME"));
  EXPECT_EQ(mixer().playing(channelNumber(Channel::Music)),
            std::string(RVH_RESOURCE_DIR) + "/audio/bgmusic.mp3");
}

// The figures walking across the title: one for each outfit and each member of the roster.
std::vector<eng::Obj> titleFigures(const std::vector<eng::Obj>& images) {
  // A set holds each picture once, so an outfit and a crew member sharing one would not disturb
  // the lookup.
  std::set<std::string> files;
  for (const auto& outfit : game::tables().uniformData)
    files.insert("images/" + outfit.img + ".png");
  for (const auto& member : game::roster()) files.insert("images/" + member.img + ".png");
  std::vector<eng::Obj> out;
  // The whole path must match, which leaves the bus, the goods and the other title pictures out.
  for (const eng::Obj& image : images)
    if (files.contains(image->file())) out.push_back(image);
  return out;
}

TEST_F(GameTest, TitleAnimatesGoodsFiguresAndTheBus) {
  runFrames(2);
  ASSERT_EQ(images("images/bus.png").size(), 1u);
  const eng::Obj bus = images("images/bus.png")[0];
  const float busX = bus->x;
  runFrames(60);
  // The bus moves 2 to the left each frame, so 60 frames make 120.
  EXPECT_FLOAT_EQ(bus->x, busX - 120);
  EXPECT_EQ(images("images/i-").size(), 5u);
  EXPECT_EQ(titleFigures(images("images/")).size(),
            game::tables().uniformData.size() + game::roster().size());
  bool hopped = false;
  // Hops come at times the test does not know, so it watches for up to 300 frames and stops at the
  // first one. Smaller y is higher up.
  for (int i = 0; i < 300 && !hopped; ++i) {
    runFrames(1);
    for (const auto& f : titleFigures(images("images/")))
      hopped = hopped || f->y < game::screenH - 50;
  }
  EXPECT_TRUE(hopped);
}

// Paint order: a node drawn later stands in front.
void paintOrder(const eng::Obj& node, std::vector<const eng::Node*>& out) {
  // The parent goes in before its children, so a child stands in front of its parent, and a later
  // sibling in front of everything inside an earlier one.
  out.push_back(node.get());
  for (const eng::Obj& child : node->children()) paintOrder(child, out);
}

TEST_F(GameTest, TheTitleButtonsStandInFrontOfTheFiguresAndTheFallingGoods) {
  ASSERT_TRUE(tapText("NEW GAME"));
  // The tutorial has three pages, and they are passed before the test goes on to the settings.
  for (int page = 0; page < 3; ++page) ASSERT_TRUE(tapText("Next"));
  game::savedGame().statDaysPassed = 3;  // a game to continue, so both buttons show
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  runFrames(120);  // goods keep falling in
  std::vector<const eng::Node*> order;
  paintOrder(engine().stage(), order);
  // The results are positions in one vector, so they can be compared with less-than. A figure that
  // is not in the tree gives the end position and fails the check.
  const auto at = [&order](const eng::Node* n) { return std::find(order.begin(), order.end(), n); };
  for (const char* button : {"NEW GAME", "CONTINUE GAME"}) {
    const auto shown = eng::visibleTexts(engine());
    const auto label = std::find_if(shown.begin(), shown.end(),
                                    [button](const eng::SeenText& t) { return t.text == button; });
    ASSERT_NE(label, shown.end()) << button;
    // The images are fetched anew for each button, and each one must be painted before the label.
    for (const auto& list : {titleFigures(images("images/")), images("images/i-")})
      for (const eng::Obj& o : list) EXPECT_LT(at(o.get()), at(label->node.get())) << button;
  }
}

TEST_F(GameTest, NewGameLandsInTheRvWithTheHud) {
  ASSERT_TRUE(tapText("NEW GAME"));
  EXPECT_FALSE(showsText("NEW GAME"));
  for (const std::string& t :
       {std::string("$500"), std::string("Debt: $20,000"), std::string("0/100"),
        "In " + game::tables().locData[0].name, std::string("No New Messages"),
        std::string("Travel"), std::string("Trade"), std::string("Cook")})
    EXPECT_TRUE(showsText(t)) << t;
  EXPECT_TRUE(game::savedGame().newGame);
  // Locations are numbered from 1, so location 1 is the entry at index 0 whose name was expected
  // above.
  EXPECT_EQ(game::savedGame().currentLoc, 1);
  EXPECT_FLOAT_EQ(game::layers().bGroup->x, 500);
  EXPECT_TRUE(game::tutorialShowing());  // the tutorial shows over it
  // The cargo icon sits 10 left of the cargo text.
  const auto& icon = *game::hud().cargoIcon;
  const auto& cargo = *game::hud().cargoText;
  // The icon is placed by its middle and the text by its right end. For a text at x 900 that is 60
  // wide, the icon's right edge must be at 830.
  EXPECT_NEAR(icon.x + icon.width * icon.xScale / 2, cargo.x - cargo.width - 10, 1e-3);
  EXPECT_EQ(soundsPlayed().back(), "audio/select.mp3");
}

TEST_F(GameTest, ANewGameAfterADamagedOneShowsAFullHealthBar) {
  ASSERT_TRUE(tapText("NEW GAME"));
  for (int page = 0; page < 3; ++page) ASSERT_TRUE(tapText("Next"));
  game::savedGame().rvHealth = 40;  // the game left behind took hits
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  ASSERT_TRUE(tapText("NEW GAME"));
  EXPECT_EQ(game::savedGame().rvHealth, 100);
  // The bar is a separate object from the saved number, so a reset of rvHealth alone would leave
  // it short. Full health is 200 wide.
  EXPECT_FLOAT_EQ(game::hud().btmHealthBar->width, 200);
}

class WalkTest : public test::PlayTest {
 protected:
  // Returns a copy, which stays usable while frames run. An ASSERT cannot be used in a method that
  // returns a value, so a missing zone is recorded as a failure and an empty object is returned.
  eng::SeenObject zone(const std::string& name) {
    for (const auto& o : objects())
      if (o.node->name == name) return o;
    ADD_FAILURE() << "no " << name;
    return {};
  }
};

TEST_F(WalkTest, PadsWalkTheRvScrollsAtTheSidesAndStopsAtItsEnds) {
  const auto right = zone("rightMove");
  touch(eng::TouchPhase::Began, 1, right.x, right.y);
  // At 10 a frame, 29 frames take the player from 380 to 670. The step taken at 660 is still
  // allowed, and the next one is not.
  runFrames(29);  // walks while at most screenW - 300, so one step past it
  EXPECT_FLOAT_EQ(game::hud().player->x, 670);
  EXPECT_EQ(game::hud().player->xScale, 1);
  runFrames(1);
  EXPECT_FLOAT_EQ(game::hud().player->x, 670);
  // The player now stands still and the RV moves by the same 10 instead, from 500 to 490.
  EXPECT_FLOAT_EQ(game::layers().bGroup->x, 490);
  runFrames(200);  // scrolling now, until the RV's right end
  // The way from 500 to -930 is 1430, or 143 frames, so 200 are more than enough. bGroup3 has
  // moved that full distance and bGroup2 half of it, 715, which gives the view its depth.
  EXPECT_FLOAT_EQ(game::layers().bGroup->x, -930);
  EXPECT_FLOAT_EQ(game::layers().bGroup3->x, -1430);
  EXPECT_FLOAT_EQ(game::layers().bGroup2->x, -715);
  // With the scrolling at its end the player must have stopped too, although the finger is still
  // down.
  const float x = game::hud().player->x;
  runFrames(5);
  EXPECT_FLOAT_EQ(game::hud().player->x, x);
  touch(eng::TouchPhase::Moved, 1, right.x + right.w / 2 - 10, right.y);  // within 20 of the edge
  runFrames(1);
  EXPECT_FALSE(game::walkingRight());
  touch(eng::TouchPhase::Moved, 1, right.x, right.y);  // back in: the walk does not resume
  runFrames(1);
  EXPECT_FALSE(game::walkingRight());
  touch(eng::TouchPhase::Ended, 1, right.x, right.y);
  runFrames(1);
}

TEST_F(WalkTest, BothPadsWalkRightAndArrowKeysWalkToo) {
  const auto left = zone("leftMove"), right = zone("rightMove");
  // The two touches need different ids, or the second would count as the same finger.
  touch(eng::TouchPhase::Began, 1, left.x, left.y);
  touch(eng::TouchPhase::Began, 2, right.x, right.y);
  runFrames(3);
  // The player starts at 380, so with both pads held the right one wins.
  EXPECT_GT(game::hud().player->x, 380);
  // Both fingers are lifted first, so that the key alone decides the direction from here on.
  touch(eng::TouchPhase::Ended, 1, left.x, left.y);
  touch(eng::TouchPhase::Ended, 2, right.x, right.y);
  runFrames(1);
  const float x = game::hud().player->x;
  engine().pushKey("left", true);
  runFrames(3);
  EXPECT_LT(game::hud().player->x, x);
  EXPECT_EQ(game::hud().player->xScale, -1);
  engine().pushKey("left", false);
  // The release is given two frames to take effect before the resting position is noted.
  runFrames(2);
  const float stopped = game::hud().player->x;
  runFrames(3);
  EXPECT_FLOAT_EQ(game::hud().player->x, stopped);
  const auto sounds = soundsPlayed();
  EXPECT_NE(std::count(sounds.begin(), sounds.end(), "audio/move.mp3"), 0);
}

TEST_F(WalkTest, ParkedNoGameTimePassesButTheSaveIsWrittenEveryFrame) {
  // On the road each frame is a day, so if time passed while parked the count would be 120.
  runFrames(120);
  EXPECT_EQ(game::savedGame().statDaysPassed, 0);
  // The value is set directly, with no tap or purchase that could cause a save by itself, so
  // finding it on disk shows that an ordinary frame wrote it.
  game::savedGame().money = 777;
  runFrames(1);
  engine().files.flush();
  const auto saved =
      nlohmann::json::parse(test::readFile((fs::path(documents()) / "savedData.txt").string()));
  EXPECT_EQ(saved["money"], 777);
}

// A save the game cannot use never stops it and never loses the player's file.
class DamagedSaveTest : public GameTest {
 protected:
  void prepareDocuments(const std::string& folder) override {
    std::ofstream(fs::path(folder) / "savedData.txt", std::ios::binary) << contents;
  }
  // An object that is opened and not closed, so the fixture's first start already meets a file
  // that cannot be parsed.
  std::string contents = "{";
};

TEST_F(DamagedSaveTest, EveryDamagedFileReachesTheTitleAndStaysOnDisk) {
  struct Case {
    const char* name;
    std::string bytes;
    bool keptInPlace;  // an object is read (and rewritten); anything else is moved aside
  };
  // Being valid JSON is not enough to stay in place: the array, the null and the 4 MiB array parse
  // well but are no objects. The two objects carry a statDaysPassed above 0, which is what later
  // makes the title offer to continue.
  const Case cases[] = {
      {"empty", "", false},
      {"open brace", "{", false},
      {"array", "[]", false},
      {"null", "null", false},
      {"wrong types", R"({"money":"lots","boostLevel":[1],"statDaysPassed":5,"goodsHave":7})",
       true},
      {"out of range",
       R"({"boostLevel":99,"playerLevel":0,"upgradeLevels":[7,-1,2,3],"statDaysPassed":9,)"
       R"("daySwitch":[true],"currentLoc":{"name":"Nowhere"}})",
       true},
      {"huge", "[" + std::string(4 << 20, ' ') + "1]", false},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    // The file is swapped as part of the restart, because a game still running could write its own
    // save over it.
    restartGame([&] {
      // A copy left by the previous case could otherwise pass for this one's.
      fs::remove(fs::path(documents()) / "savedData.txt.corrupt");
      std::ofstream(fs::path(documents()) / "savedData.txt", std::ios::binary) << c.bytes;
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(showsText("NEW GAME")) << c.name;
    // These limits hold for all cases: a boostLevel of 99 or of the wrong type has to end within 1
    // to 11, and a playerLevel of 0 has to be raised.
    EXPECT_GE(game::savedGame().boostLevel, 1) << c.name;
    EXPECT_LE(game::savedGame().boostLevel, 11) << c.name;
    EXPECT_GE(game::savedGame().playerLevel, 1) << c.name;
    if (c.keptInPlace) {
      EXPECT_TRUE(showsText("CONTINUE GAME")) << c.name;
    } else {
      // The file moved aside must match byte for byte, the empty one included, and the message on
      // stderr must name the save.
      EXPECT_EQ(test::readFile((fs::path(documents()) / "savedData.txt.corrupt").string()), c.bytes)
          << c.name;
      EXPECT_NE(err.find("savedData.txt"), std::string::npos) << c.name << ": " << err;
    }
    ASSERT_TRUE(tapText("NEW GAME")) << c.name;  // and a new game plays from it
    EXPECT_TRUE(showsText("$500")) << c.name;
  }
}

}  // namespace
