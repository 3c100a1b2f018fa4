// Character screen: the statistics, the outfit strip, choosing and putting on an outfit.
#include <algorithm>
#include <string>
#include <vector>

#include "game/core/audio_channels.hpp"
#include "game/core/hud.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/travel.hpp"
#include "game/flow/world_tick.hpp"
#include "tests/harness.hpp"

namespace {

using game::Channel;
using game::channelNumber;
using game::hud;
using game::layers;
using game::savedGame;

// Tests act through taps and touches, then read the result back from the layer trees, the visible
// texts and the mixer's record. Most helpers dereference outfit nodes without a null check, so
// openScreen has to succeed before they are called.
class CharacterTest : public test::PlayTest {
 protected:
  // A fatal assertion inside a helper returns from the helper alone. If the tap fails, the calling
  // test still runs on and fails again further down.
  void openScreen() {
    ASSERT_TRUE(tapName("player"));
    ASSERT_TRUE(screenOpen());
  }
  // Both groups must have children, so false means at least one is empty, not that both are. The
  // statistics test checks the two groups separately after closing.
  bool screenOpen() {
    return !layers().characterScreenGroup->children().empty() &&
           !layers().uniformGroup->children().empty();
  }

  // Depth first, a node before its children, so the first match in tree order wins. The result is
  // null when no node has the name, which the lock checks rely on.
  static eng::Obj find(const eng::Obj& node, const std::string& name) {
    if (node->name == name) return node;
    for (const eng::Obj& child : node->children())
      if (eng::Obj found = find(child, name)) return found;
    return nullptr;
  }
  // Rows count from 1 and uniformData from 0, so outfit(5) is the picture for uniformData[4].
  eng::Obj outfit(int row) { return find(layers().uniformGroup, "outfit" + std::to_string(row)); }

  float centreX(const eng::Obj& node) {
    float x, y, w, h;
    eng::contentBounds(*node, x, y, w, h);
    return x;
  }
  // The strip's centre (halfway between its first and last outfit) from the window's centre.
  float stripOffset() {
    // An outfit's grandparent is the window. The window is the reference because it stays put
    // while the strip slides, so a finger moved by 50 shows up as a change of 50 in the result.
    const eng::Obj first = outfit(1);
    const eng::Obj last = outfit(static_cast<int>(savedGame().uniformData.size()));
    const eng::Node* window = first->parent()->parent();
    float x, y, w, h;
    eng::contentBounds(*window, x, y, w, h);
    return (centreX(first) + centreX(last)) / 2 - x;
  }
  float windowY() {
    float x, y, w, h;
    eng::contentBounds(*outfit(1), x, y, w, h);
    return y;
  }

  // Edges worked out from the centre and size that contentBounds gives. y grows downwards, so top
  // is the smaller number.
  struct Box {
    float left, right, top, bottom;
  };
  static Box box(const eng::Node& node) {
    float x, y, w, h;
    eng::contentBounds(node, x, y, w, h);
    return {x - w / 2, x + w / 2, y - h / 2, y + h / 2};
  }
  Box window() { return box(*outfit(1)->parent()->parent()); }
  // Whether the outfit's picture lies wholly inside the window, edges included.
  bool inView(int row) {
    // At a bound the outfit's edge lies on the window's edge, where float rounding could put it a
    // hair outside. The 0.01 absorbs that.
    const Box o = box(*outfit(row)), w = window();
    return o.left >= w.left - 0.01f && o.right <= w.right + 0.01f && o.top >= w.top - 0.01f &&
           o.bottom <= w.bottom + 0.01f;
  }
  eng::Obj lockOf(int row) { return find(layers().uniformGroup, "lock" + std::to_string(row)); }

  // One finger down at startX on the strip, moved through xs, then lifted; the strip's offset
  // after each move.
  std::vector<float> drag(float startX, const std::vector<float>& xs) {
    // A fresh id for every drag keeps one finger from being taken for the last. A frame runs after
    // each event so that the game has handled it before the offset is read.
    const int id = nextTouch++;
    const float y = windowY();
    touch(eng::TouchPhase::Began, id, startX, y);
    runFrames(1);
    std::vector<float> offsets;
    // One offset is recorded per move, so callers that use back() must pass at least one position.
    // The finger is lifted at the last position, which adds no movement of its own.
    for (float x : xs) {
      touch(eng::TouchPhase::Moved, id, x, y);
      runFrames(1);
      offsets.push_back(stripOffset());
    }
    touch(eng::TouchPhase::Ended, id, xs.empty() ? startX : xs.back(), y);
    runFrames(1);
    return offsets;
  }

  // Counts over everything the mixer has recorded, not since the last drag, so expected numbers
  // add up across a test.
  int swishes() {
    const auto& played = mixer().played();
    return static_cast<int>(std::count_if(played.begin(), played.end(), [](const auto& p) {
      return p.channel == channelNumber(Channel::Driving) &&
             p.file.ends_with("audio/uniformSwitch.mp3");
    }));
  }
  // Drops whatever precedes "audio/" so that tests can compare short names. An idle channel gives
  // an empty string, which passes through unchanged.
  std::string playing(Channel channel) {
    const std::string path = mixer().playing(channelNumber(channel));
    const auto at = path.find("audio/");
    return at == std::string::npos ? path : path.substr(at);
  }
  eng::Obj previewIn(const std::string& file) {
    for (const eng::Obj& part : layers().characterScreenGroup->children())
      if (part->file() == file) return part;
    return nullptr;
  }

  int nextTouch = 700;
};

TEST_F(CharacterTest, TheScreenShowsTheTitleAndTheStatistics) {
  savedGame().playerLevel = 4;
  // One short of 42 times 1800, so the 41 expected below proves that a part day is dropped, not
  // rounded up.
  savedGame().statDaysPassed = 41 * 1800 + 1799;
  savedGame().statCarsDestroyed = 73;
  savedGame().statMealsMade = 1234;
  savedGame().statEngineBoosts = 38;
  struct Case {
    double traded;
    const char* shows;
  };
  // Amounts are cut towards zero: -1234.7 shows -1,234 where rounding down would give -1,235, and
  // -0.4 loses its minus sign along with its fraction.
  const Case cases[] = {
      {-1234.7, "$-1,234"}, {-0.4, "$0"}, {1234567.9, "$1,234,567"}, {0, "$0"}, {999.99, "$999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    savedGame().statGoodsTraded = c.traded;
    openScreen();
    EXPECT_EQ(soundsPlayed().back(), "audio/menuOpen.mp3");
    for (const char* text : {"Reputation", "Money Made", "Days Passed", "Cars Destroyed",
                             "Meals Made", "Battery Boosts", "41", "73", "1234", "38",
                             "Outfit Select", "Change", "Tap to select your outfit"})
      EXPECT_TRUE(showsText(text)) << text;
    EXPECT_TRUE(showsText(c.shows));
    const auto seen = eng::visibleTexts(engine());
    const auto title = std::find_if(seen.begin(), seen.end(), [](const eng::SeenText& t) {
      // Levels count from 1 and the title table from 0, so level 4 reads entry 3.
      return t.text == game::tables().repLevel[3];
    });
    ASSERT_NE(title, seen.end());
    EXPECT_GT(title->node->fillColor.r, 0.8f);
    EXPECT_LT(title->node->fillColor.g, 0.1f);
    // The world runs on behind the screen, which is what lets an outfit unlock while the player is
    // looking at it.
    EXPECT_FALSE(game::worldPaused());

    ASSERT_TRUE(tapName("characterBack"));
    EXPECT_EQ(soundsPlayed().back(), "audio/menuClose.mp3");
    EXPECT_TRUE(layers().characterScreenGroup->children().empty());
    EXPECT_TRUE(layers().uniformGroup->children().empty());
  }
}

TEST_F(CharacterTest, TheStripOpensOnTheFirstOutfitAndFollowsTheFingerOneToOne) {
  openScreen();
  EXPECT_TRUE(inView(1));
  EXPECT_NEAR(box(*outfit(1)).left, window().left, 0.01) << "the strip opens at its bound";
  const float start = stripOffset();
  const auto sounds = soundsPlayed().size();
  // A finger held still holds the strip still.
  const auto offsets = drag(700, {650, 420, 420, 480});
  ASSERT_EQ(offsets.size(), 4u);
  // Offsets follow the distance from where the finger went down, 700, not from the previous move:
  // 650 gives -50, 420 gives -280 and 480 gives -220.
  EXPECT_NEAR(offsets[0], start - 50, 0.01);
  EXPECT_NEAR(offsets[1], start - 280, 0.01);
  EXPECT_NEAR(offsets[2], start - 280, 0.01);
  EXPECT_NEAR(offsets[3], start - 220, 0.01);
  // Four moves give four swishes, the one that repeats 420 included.
  EXPECT_EQ(swishes(), 4);
  EXPECT_EQ(soundsPlayed().size(), sounds + 4) << "the drag ended without choosing";
  EXPECT_TRUE(showsText("Tap to select your outfit"));

  // The next drag starts where this one left the strip.
  EXPECT_NEAR(drag(500, {600}).back(), start - 120, 0.01);
}

TEST_F(CharacterTest, DraggedFarEitherWayTheStripStopsWithTheEndOutfitJustInView) {
  openScreen();
  const int last = static_cast<int>(savedGame().uniformData.size());
  // The second round starts from a strip that has already been at both bounds, so a bound that
  // drifted after use would show.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const float leftmost = drag(900, {100, -2000}).back();
    EXPECT_TRUE(inView(last));
    EXPECT_NEAR(box(*outfit(last)).right, window().right, 0.01) << "and no further";
    EXPECT_FALSE(inView(1));

    EXPECT_GT(drag(420, {3000}).back(), leftmost);
    EXPECT_TRUE(inView(1));
    EXPECT_NEAR(box(*outfit(1)).left, window().left, 0.01) << "and no further";
    EXPECT_FALSE(inView(last));

    // Pushed past its bound, the strip waits for the finger to come back to where it went down.
    const auto offsets = drag(420, {3000, 480, 300});
    // The finger went down at 420 with the strip already at its bound. 3000 and 480 both lie to
    // the right of that, so the strip stays; 300 lies 120 to the left, so it moves by 120. Were
    // the movement counted from the clamped position at 3000, the return to 480 would already pull
    // the strip away.
    EXPECT_NEAR(offsets[1], offsets[0], 0.01);
    EXPECT_NEAR(offsets[2], offsets[0] - 120, 0.01);
  }
  // Each round makes 2 + 1 + 3 moves, so two rounds make 12.
  EXPECT_EQ(swishes(), 12) << "a move held at a bound still swishes";
}

// A finger that strays within the slop still chooses the outfit it went down on.
TEST_F(CharacterTest, OnlyATouchThatStaysWithinTheSlopChoosesTheOutfit) {
  openScreen();
  struct Case {
    float dx;
    bool chooses;
  };
  for (const Case& c : {Case{8, true}, Case{-9, true}, Case{12, false}, Case{-40, false}}) {
    SCOPED_TRACE(c.dx);
    float x, y, w, h;
    eng::contentBounds(*outfit(3), x, y, w, h);
    const int id = nextTouch++;
    touch(eng::TouchPhase::Began, id, x, y);
    runFrames(1);
    touch(eng::TouchPhase::Moved, id, x + c.dx, y);
    runFrames(1);
    touch(eng::TouchPhase::Ended, id, x + c.dx, y);
    runFrames(1);
    EXPECT_EQ(previewIn("images/u3.png") != nullptr, c.chooses);
    // Without clearing it, the preview chosen at -9 would still be there when the case of 12
    // expects none.
    if (c.chooses) {
      ASSERT_TRUE(tapName("outfit5"));  // another choice clears the preview
    }
  }
}

TEST_F(CharacterTest, ALockedOutfitShowsDimmedUnderALockThatRidesOnTheStrip) {
  openScreen();
  // The finger goes down at 700, so the three positions leave the strip where it opened, move it
  // partway, and push it to its far bound.
  for (const float finger : {700.0f, 450.0f, -2000.0f}) {
    SCOPED_TRACE(finger);
    drag(700, {finger});
    for (int row = 1; row <= static_cast<int>(savedGame().uniformData.size()); ++row) {
      SCOPED_TRACE(row);
      const bool locked = savedGame().uniformData[static_cast<std::size_t>(row - 1)].lock;
      EXPECT_EQ(outfit(row)->alpha < 0.6f, locked);
      const eng::Obj lock = lockOf(row);
      ASSERT_EQ(lock != nullptr, locked);
      if (!locked) continue;
      // Both boxes are measured after the drag, so a lock that stayed behind while the strip moved
      // would fall outside its picture.
      const Box badge = box(*lock->children().front()), picture = box(*outfit(row));
      EXPECT_GE(badge.left, picture.left);
      EXPECT_LE(badge.right, picture.right);
      EXPECT_GE(badge.top, picture.top);
      EXPECT_LE(badge.bottom, picture.bottom);
    }
  }
}

// An arrival at a running convention can open row 5 while the player looks at it.
TEST_F(CharacterTest, AnOutfitUnlockedWhileTheScreenShowsCanBePutOnAtOnce) {
  savedGame().notificationEventOn = true;
  savedGame().eventType = "Blockade";
  savedGame().eventTarget = 2;
  savedGame().eventTimer = 7 * 1800;
  savedGame().statBlockadesRan = 9;
  openScreen();
  ASSERT_TRUE(tapName("outfit5"));
  ASSERT_TRUE(showsText("LOCKED"));
  game::setCourseTo(2);
  // Places count from 1 and locData from 0, so entry 1 is the place 2 that the course and the
  // event target name.
  savedGame().rvXPos = game::tables().locData[1].xPos;  // at the city: the next frame arrives
  runFrames(1);
  ASSERT_FALSE(savedGame().uniformData[4].lock);
  ASSERT_TRUE(screenOpen());
  // Outfit 5 was chosen while locked. The arrival alone has to brighten it, remove its lock,
  // relabel the button and bring up the preview, with no second tap on the outfit.
  EXPECT_FLOAT_EQ(outfit(5)->alpha, 1);
  EXPECT_FALSE(lockOf(5));
  EXPECT_TRUE(lockOf(6)) << "the other rows stay locked";
  EXPECT_TRUE(showsText("CHANGE"));
  EXPECT_TRUE(previewIn("images/u5.png"));

  ASSERT_TRUE(tapName("notificationBack"));
  ASSERT_TRUE(tapName("equip"));
  EXPECT_EQ(hud().player->file(), "images/u5.png");
}

TEST_F(CharacterTest, ALockedOutfitShowsItsMessageAndCannotBePutOn) {
  openScreen();
  const eng::Obj player = hud().player;
  ASSERT_TRUE(tapName("equip"));
  EXPECT_TRUE(screenOpen()) << "nothing chosen yet";

  ASSERT_TRUE(tapName("outfit3"));
  ASSERT_TRUE(previewIn("images/u3.png"));
  const auto sounds = soundsPlayed().size();
  ASSERT_TRUE(tapName("outfit5"));
  EXPECT_EQ(soundsPlayed().size(), sounds);
  EXPECT_FALSE(previewIn("images/u3.png"));
  EXPECT_TRUE(showsText(savedGame().uniformData[4].msg));
  EXPECT_TRUE(showsText("LOCKED"));
  EXPECT_FALSE(showsText("CHANGE"));

  ASSERT_TRUE(tapName("equip"));
  EXPECT_TRUE(screenOpen());
  // Compares the node itself, so replacing the figure with an identical one would fail too.
  EXPECT_EQ(hud().player, player);
  EXPECT_EQ(hud().player->file(), "images/player.png");
  EXPECT_EQ(savedGame().playerUniform.img, "u2");
}

TEST_F(CharacterTest, AnUnlockedOutfitIsPutOnWhereThePlayerStandsAndLastsUntilTheGameIsContinued) {
  hud().player->x = 350;
  openScreen();
  ASSERT_TRUE(tapName("outfit3"));
  EXPECT_EQ(soundsPlayed().back(), "audio/uniform.mp3");
  EXPECT_TRUE(showsText("CHANGE"));
  EXPECT_TRUE(showsText("Tap to change your uniform"));
  const eng::Obj preview = previewIn("images/u3.png");
  ASSERT_TRUE(preview);
  EXPECT_FLOAT_EQ(preview->xScale, 0.5f);

  ASSERT_TRUE(tapName("outfit1"));
  EXPECT_FALSE(previewIn("images/u3.png"));
  ASSERT_TRUE(previewIn("images/u1.png"));
  ASSERT_TRUE(tapName("equip"));

  EXPECT_FALSE(screenOpen());
  EXPECT_EQ(soundsPlayed().back(), "audio/menuClose.mp3");
  // Read after the change because putting on an outfit may replace the node; a handle taken
  // earlier could still refer to the old figure.
  const eng::Obj& player = hud().player;
  EXPECT_EQ(player->file(), "images/u1.png");
  EXPECT_FLOAT_EQ(player->x, 350);
  EXPECT_FLOAT_EQ(player->y, game::floorY);
  EXPECT_FLOAT_EQ(player->anchorY, 1);
  EXPECT_FLOAT_EQ(player->xScale, 1);
  EXPECT_EQ(player->parent(), layers().fGroup.get());
  // A second child here would mean the old figure was left standing beside the new one.
  EXPECT_EQ(layers().fGroup->children().size(), 1u);
  EXPECT_EQ(savedGame().playerUniform.img, "u1");
  openScreen();
  ASSERT_TRUE(tapName("characterBack"));

  savedGame().statDaysPassed = 1;  // a game under way offers to continue
  runFrames(1);
  restartGame();
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  // The game was left wearing u1, yet continuing brings back the starting figure and u2.
  EXPECT_EQ(hud().player->file(), "images/player.png");
  EXPECT_FLOAT_EQ(hud().player->xScale, -1);
  EXPECT_EQ(savedGame().playerUniform.img, "u2");
}

TEST_F(CharacterTest, AFigurePutOnMidStepWalksAndBobsOn) {
  openScreen();
  ASSERT_TRUE(tapName("outfit4"));
  game::holdRight(true);
  runFrames(1);
  // Makes sure the change really happens in the middle of a step; at rest the test would prove
  // nothing about carrying the walk over.
  ASSERT_NE(hud().player->rotation, 0);
  ASSERT_TRUE(tapName("equip"));
  ASSERT_EQ(hud().player->file(), "images/u4.png");

  const float x = hud().player->x;
  bool bobbed = false;
  for (int i = 0; i < 30; ++i) {
    runFrames(1);
    // Tilt and lift must occur in the same frame. A y below floorY means raised, as y grows
    // downwards.
    bobbed = bobbed || (hud().player->rotation != 0 && hud().player->y < game::floorY);
  }
  EXPECT_TRUE(bobbed);
  EXPECT_GT(hud().player->x, x);
  game::holdRight(false);
  runMs(300);
  EXPECT_FLOAT_EQ(hud().player->y, game::floorY);
  EXPECT_FLOAT_EQ(hud().player->rotation, 0);
  game::holdRight(true);
  runFrames(1);
  EXPECT_NE(hud().player->rotation, 0) << "the next step bobs again";
}

TEST_F(CharacterTest, TheSwishBorrowsTheDrivingChannelUntilTheScreenCloses) {
  savedGame().statLastAttack = 0;
  game::setCourseTo(4);
  runFrames(1);
  ASSERT_EQ(playing(Channel::Driving), "audio/driving.mp3");
  openScreen();
  drag(600, {500});
  EXPECT_EQ(playing(Channel::Driving), "audio/uniformSwitch.mp3");
  runMs(500);
  // The swish has run out, but the driving sound does not return by itself; closing the screen
  // brings it back.
  EXPECT_EQ(playing(Channel::Driving), "");
  ASSERT_TRUE(tapName("characterBack"));
  EXPECT_EQ(playing(Channel::Driving), "audio/driving.mp3");
  EXPECT_TRUE(game::driving());

  game::muteSound();
  openScreen();
  drag(600, {500});
  // The count stays at the one swish from before muting. The muted drag adds none and leaves the
  // driving sound on its channel.
  EXPECT_EQ(swishes(), 1);
  EXPECT_EQ(playing(Channel::Driving), "audio/driving.mp3");
}

TEST_F(CharacterTest, InACityTheDrivingChannelStaysQuietAfterTheSwish) {
  openScreen();
  drag(600, {500});
  ASSERT_TRUE(tapName("characterBack"));
  runMs(500);
  // No course was set here, so closing the screen must not start the driving sound. The wait lets
  // the swish end first.
  EXPECT_EQ(playing(Channel::Driving), "");
}

TEST_F(CharacterTest, AScreenOpenWhenTheGameIsLeftLeavesNothingBehind) {
  openScreen();
  drag(600, {500});
  ASSERT_TRUE(tapName("outfit3"));
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  EXPECT_FALSE(screenOpen());

  playNewGame();
  openScreen();
  EXPECT_NEAR(box(*outfit(1)).left, window().left, 0.01);
  EXPECT_TRUE(showsText("Change"));
  EXPECT_TRUE(showsText("Tap to select your outfit"));
  EXPECT_FALSE(previewIn("images/u3.png"));
  // With outfit 3 still remembered from the game that was left, this tap would put it on and close
  // the screen.
  ASSERT_TRUE(tapName("equip"));
  EXPECT_TRUE(screenOpen());
  EXPECT_EQ(hud().player->file(), "images/player.png");
}

}  // namespace
