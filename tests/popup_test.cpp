// The popup frame, its closes and pause rules, and the Settings popup, played through the HUD.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/random.hpp"
#include "game/core/audio_channels.hpp"
#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "game/flow/lifecycle.hpp"
#include "game/flow/settings.hpp"
#include "game/flow/travel.hpp"
#include "game/flow/world_tick.hpp"
#include "game/stations/attack.hpp"
#include "game/trade/debt.hpp"
#include "game/trade/market_events.hpp"
#include "tests/harness.hpp"

namespace {

using game::Channel;
using game::channelNumber;
using game::layers;
using game::savedGame;

// What every frame puts in the popup layer: the shield between the bars, the band, the panel, the
// back button, its arrow and the close button.
constexpr std::size_t kFrameObjects = 6;
// Children are listed from back to front in the order given above: the shield is 0, the band 1 and
// the panel 2.
constexpr std::size_t kPanelIndex = 2;

class PopupTest : public test::GameTest {
 protected:
  // Counts whole texts that match exactly. showsText only tells that a text is there, while this
  // also reveals content that was built twice.
  long countText(const std::string& text) {
    const auto all = texts();
    return std::count(all.begin(), all.end(), text);
  }

  // Counts every object in the layer, so 0 means that popups were removed and not just hidden.
  std::size_t popupObjects() { return layers().notificationGroup->children().size(); }

  eng::Obj portrait() { return eng::frontMostImage(engine(), "images/dorrin.png"); }

  // The lowest and highest y the portrait takes over some frames.
  std::pair<float, float> portraitSpan(int frames) {
    // The portrait must be showing, as it is used without a null check. The same object is
    // followed throughout, so a second portrait could not blur the measure.
    const eng::Obj p = portrait();
    float low = p->y, high = p->y;
    for (int i = 0; i < frames; ++i) {
      runFrames(1);
      low = std::min(low, p->y);
      high = std::max(high, p->y);
    }
    return {low, high};
  }
};

TEST_F(PopupTest, SettingsPausesARunningWorldAndTheBackButtonResumesIt) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  EXPECT_TRUE(game::worldPaused());
  EXPECT_TRUE(game::notificationOpen());
  EXPECT_TRUE(game::popupShows(game::PopupKind::Settings));
  EXPECT_TRUE(game::newsShowing());
  for (const char* text : {"Sound On", "Exit to Main Menu", "NEWS ABOUT TORVANE:"})
    EXPECT_TRUE(showsText(text)) << text;
  for (const auto& paragraph : game::tables().newsParagraphs) EXPECT_TRUE(showsText(paragraph));

  // The pause has to last, so it is looked at again after the world has had 30 frames in which it
  // could have started to run.
  runFrames(30);
  EXPECT_TRUE(game::worldPaused());
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_FALSE(game::worldPaused());
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_FALSE(game::popupShows(game::PopupKind::Settings));
  EXPECT_FALSE(game::newsShowing());
  EXPECT_FALSE(showsText("Sound On"));
  EXPECT_EQ(popupObjects(), 0u);
  // The opening sound may stand anywhere in the list, since others can follow it, but the closing
  // one must be the latest.
  const auto sounds = soundsPlayed();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "audio/menuOpen.mp3"), sounds.end());
  EXPECT_EQ(sounds.back(), "audio/menuClose.mp3");
}

TEST_F(PopupTest, SettingsOverTheTravelScreenLeavesTheWorldPausedWhenClosed) {
  playNewGame();
  ASSERT_TRUE(tapName("nav"));
  // The world is already paused by the travel screen before Settings opens. That is why closing
  // Settings must not resume it, unlike in the test above.
  ASSERT_TRUE(game::worldPaused());
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(showsText("Sound On"));
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_FALSE(showsText("Sound On"));
  EXPECT_FALSE(layers().travelGroup->children().empty());
  EXPECT_TRUE(game::worldPaused());
  // A resume that came only in a later frame would slip past the check just made.
  runFrames(10);
  EXPECT_TRUE(game::worldPaused());
}

class StackedPopupTest : public PopupTest,
                         public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
};

TEST_P(StackedPopupTest, TwoStackedPopupsCloseTogetherWithOneBackTouch) {
  playNewGame();
  ASSERT_TRUE(tapName(GetParam().first));
  ASSERT_TRUE(tapName(GetParam().second));
  EXPECT_TRUE(game::popupShows(game::PopupKind::Settings));
  EXPECT_TRUE(game::popupShows(game::PopupKind::Money));
  EXPECT_TRUE(game::worldPaused());
  // One touch has to clear both frames. It must also clear the mark that each kind is showing, or
  // its HUD button would stay dead, and it must lift the pause.
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_EQ(popupObjects(), 0u);
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_FALSE(game::popupShows(game::PopupKind::Settings));
  EXPECT_FALSE(game::popupShows(game::PopupKind::Money));
  EXPECT_FALSE(game::worldPaused());
}

// Both orders run because the popup opened second meets a world that the first has already paused,
// and it must not take that pause for one to leave in place.
INSTANTIATE_TEST_SUITE_P(BothOrders, StackedPopupTest,
                         ::testing::Values(std::pair{"settings", "moneyTxt"},
                                           std::pair{"moneyTxt", "settings"}));

// Between the HUD bars a popup takes every touch, also where its band leaves a strip of the
// screen under it uncovered; the bars themselves stay usable.
TEST_F(PopupTest, APopupOverTheStoreLetsNoTouchThroughToIt) {
  playNewGame();
  ASSERT_TRUE(tapName("radio"));
  ASSERT_FALSE(layers().storeGroup->children().empty());
  ASSERT_TRUE(tapName("settings"));
  for (const auto& [x, y] :
       {std::pair{45.0f, 539.0f}, std::pair{45.0f, 135.0f}, std::pair{240.0f, 100.0f}}) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    tapAt(x, y);
    // Gives a store that did receive the tap time to close before it is looked at.
    runFrames(2);
    EXPECT_FALSE(layers().storeGroup->children().empty()) << "the store closed under the popup";
    EXPECT_TRUE(game::worldPaused());
    EXPECT_TRUE(game::popupShows(game::PopupKind::Settings));
  }
  ASSERT_TRUE(tapName("moneyTxt"));  // the HUD's top bar still opens the Money popup
  EXPECT_TRUE(game::popupShows(game::PopupKind::Money));
}

TEST_F(PopupTest, TheSettingsIconDoesNothingWhileSettingsShows) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  // Compared after the second tap, so that even a bare frame without content would be noticed.
  const std::size_t shown = popupObjects();
  ASSERT_TRUE(tapName("settings"));
  EXPECT_EQ(popupObjects(), shown);
  EXPECT_EQ(countText("Sound On"), 1);
}

TEST_F(PopupTest, AFrameOpenedForAShowingSettingsOrMoneyPopupHasNoSecondContent) {
  playNewGame();
  // The order matters: Money is opened last in both rounds, which is the kind expected at the end.
  const std::pair<game::PopupKind, game::PopupContent> popups[] = {
      {game::PopupKind::Settings, game::settingsPopup}, {game::PopupKind::Money, game::moneyPopup}};
  for (const auto& [kind, content] : popups) game::openPopup(kind, content);
  const std::size_t withContent = popupObjects();
  const bool paused = game::worldPaused();
  // Goes straight to openPopup, because a tap on the settings icon does nothing while Settings
  // shows and would never reach the frame.
  for (const auto& [kind, content] : popups) game::openPopup(kind, content);
  EXPECT_EQ(countText("Sound On"), 1);
  // Each repeated call adds its frame but no content: two calls with 6 objects each make 12 more.
  EXPECT_EQ(popupObjects(), withContent + 2 * kFrameObjects) << "two bare frames";
  EXPECT_EQ(game::worldPaused(), paused);
  EXPECT_EQ(game::popupKind(), game::PopupKind::Money);
}

TEST_F(PopupTest, TheFrameBuildsItsContentOnceOverABlackPanelAndLeavesThePauseToIt) {
  playNewGame();
  int built = 0;
  // Content receives the layer and the panel by reference while openPopup runs. The counter is
  // read right after the call with no frame in between, so content built later would fail.
  game::openPopup(game::PopupKind::CourseChange, [&built](eng::Obj& group, eng::Obj& panel) {
    ++built;
    EXPECT_EQ(group, layers().notificationGroup);
    EXPECT_EQ(panel->fillColor.r, 0) << "the frame paints its panel black";
    EXPECT_EQ(panel->fillColor.a, 1);
    // White set here must show up below on the child at kPanelIndex, which proves that the content
    // was handed the frame's real panel and not a copy.
    panel->fillColor = {1, 1, 1, 1};
  });
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(game::notificationOpen());
  EXPECT_EQ(game::popupKind(), game::PopupKind::CourseChange);
  EXPECT_EQ(popupObjects(), kFrameObjects);
  EXPECT_EQ(layers().notificationGroup->children()[kPanelIndex]->fillColor.r, 1)
      << "the content paints over the frame";
  // This content does not pause the world, so it keeps running under the popup. Popups that need
  // the pause have to set it in their own content.
  EXPECT_FALSE(game::worldPaused());
  // The last child of the stage is drawn in front, so opening a popup must leave counterGroup
  // above it.
  EXPECT_EQ(engine().stage()->children().back(), layers().counterGroup);

  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_EQ(popupObjects(), 0u);
  EXPECT_FALSE(game::notificationOpen());
  // Closing does not reset the kind. To learn whether a popup is up, ask notificationOpen(), as
  // popupKind() alone may name one that is gone.
  EXPECT_EQ(game::popupKind(), game::PopupKind::CourseChange) << "the last one shown";
}

TEST_F(PopupTest, CloseFromCodeRemovesEveryPopupAndLeavesThePauseAlone) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapName("moneyTxt"));
  game::closeNotificationNoTouch();
  EXPECT_EQ(popupObjects(), 0u);
  EXPECT_FALSE(game::notificationOpen());
  // Unlike the back button, this close does not resume the world. Code that calls it has to settle
  // the pause itself.
  EXPECT_TRUE(game::worldPaused());
  // Both popups went, so their HUD buttons open them again.
  EXPECT_FALSE(game::popupShows(game::PopupKind::Settings));
  EXPECT_FALSE(game::popupShows(game::PopupKind::Money));
  ASSERT_TRUE(tapName("settings"));
  // One copy of the text shows that the popup opened again with its content. A stale mark would
  // have left the icon dead or the frame bare.
  EXPECT_EQ(countText("Sound On"), 1);
  ASSERT_TRUE(tapName("moneyTxt"));
  EXPECT_EQ(countText("Repay your debt?"), 1);
}

TEST_F(PopupTest, ClosingAnUpgradeOrRecruitPopupBringsTheOpenStoreBackStillPaused) {
  playNewGame();
  savedGame().money = 10'000'000;  // every card opens its popup
  // Held by reference, so each call of depth sees the order of the layers after the latest change.
  const auto& stage = engine().stage()->children();
  // The index among the stage's children: a greater number is nearer to the player. A layer that
  // is not there would give the size of the list.
  auto depth = [&stage](const eng::Obj& layer) {
    return std::find(stage.begin(), stage.end(), layer) - stage.begin();
  };
  ASSERT_TRUE(tapName("radio"));
  for (const auto& [tab, card] : {std::pair{"Upgrades", "upgrade1"}, std::pair{"Crew", "crew1"}}) {
    SCOPED_TRACE(card);
    ASSERT_TRUE(tapText(tab));
    ASSERT_TRUE(tapName(card));
    ASSERT_TRUE(game::notificationOpen());
    ASSERT_TRUE(tapName("notificationBack"));
    EXPECT_FALSE(game::notificationOpen());
    EXPECT_TRUE(game::worldPaused());
    // Closing must restore the whole stack, from back to front: the popup layer, the store, its
    // cards and then counterGroup. With the cards behind the store they could not be seen.
    EXPECT_GT(depth(layers().storeGroup), depth(layers().notificationGroup));
    EXPECT_GT(depth(layers().cardGroup), depth(layers().storeGroup));
    EXPECT_EQ(stage.back(), layers().counterGroup);
  }
}

struct SoundCase {
  // True starts a mob car attack before Settings is opened.
  bool battleMusic;
  float music, driving, battle;  // the channels' volumes once the sound is back on
};

class SoundButtonTest : public PopupTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundButtonTest, SetsTheMusicChannels) {
  const SoundCase& c = GetParam();
  playNewGame();
  // Has to come before Settings opens, so that the sound is switched with the battle music already
  // in charge.
  if (c.battleMusic) beginMobCarAttack();
  ASSERT_TRUE(tapName("settings"));

  // The button is found by the text it shows at the moment, so the same button is tapped as "Sound
  // Off" further down.
  ASSERT_TRUE(tapText("Sound On"));
  EXPECT_FALSE(game::soundOn());
  EXPECT_TRUE(showsText("Sound Off"));
  // All three channels go silent, including the one that was not being heard, as it could
  // otherwise sound when the music changes.
  for (Channel channel : {Channel::Music, Channel::Driving, Channel::Battle})
    EXPECT_EQ(mixer().volume(channelNumber(channel)), 0) << channelNumber(channel);

  ASSERT_TRUE(tapText("Sound Off"));
  EXPECT_TRUE(game::soundOn());
  EXPECT_TRUE(showsText("Sound On"));
  EXPECT_EQ(mixer().volume(channelNumber(Channel::Music)), c.music);
  EXPECT_EQ(mixer().volume(channelNumber(Channel::Driving)), c.driving);
  EXPECT_EQ(mixer().volume(channelNumber(Channel::Battle)), c.battle);
}

// Driving returns to 1 in both cases. Music and battle swap places: 1 and 0 when parked, 0 and 1
// under attack.
INSTANTIATE_TEST_SUITE_P(
    ParkedAndUnderAttack, SoundButtonTest,
    // During an attack the battle music returns; the background music waits for its end.
    ::testing::Values(SoundCase{false, 1, 1, 0}, SoundCase{true, 0, 1, 1}),
    [](const auto& info) { return info.param.battleMusic ? "UnderAttack" : "Parked"; });

TEST_F(PopupTest, WithTheSoundOffClosingIsSilentAndTheNextSettingsShowsSoundOff) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Sound On"));
  // Counted after the switch was tapped, so a sound from that tap does not matter. The close and
  // the reopening that follow must add nothing.
  const std::size_t played = soundsPlayed().size();
  ASSERT_TRUE(tapName("notificationBack"));
  ASSERT_TRUE(tapName("settings"));
  EXPECT_EQ(soundsPlayed().size(), played);
  EXPECT_TRUE(showsText("Sound Off"));
  EXPECT_EQ(mixer().volume(channelNumber(Channel::Music)), 0);
}

TEST_F(PopupTest, ExitToMainMenuReachesTheTitleAndANewGameCanOpenSettingsAgain) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  EXPECT_TRUE(showsText("NEW GAME"));
  EXPECT_FALSE(showsText("Exit to Main Menu"));
  EXPECT_FALSE(game::popupShows(game::PopupKind::Settings));
  EXPECT_FALSE(game::worldPaused());
  // A second game in the same run shows whether the exit cleared the mark for Settings. Had it
  // stayed set, the icon would do nothing here.
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  EXPECT_EQ(countText("Sound On"), 1);
}

TEST_F(PopupTest, TheNewsPortraitBobsWhileSettingsShows) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  // 40 frames outlast the bob's 160 ms several times over, so both ends of the movement are met
  // and their distance is the full 5.
  const auto [low, high] = portraitSpan(40);
  EXPECT_FLOAT_EQ(high - low, 5);
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_FALSE(game::newsShowing());
}

TEST_F(PopupTest, APopupClosedMidBobLeavesTheNextPortraitBobbing) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  // This reference keeps the node alive after its popup closes, so it can still be asked whether
  // it was removed and be compared with the next portrait.
  const eng::Obj first = portrait();
  // The portrait rests level with the panel's heading.
  const auto shown = eng::visibleTexts(engine());
  const auto heading = std::find_if(shown.begin(), shown.end(), [](const eng::SeenText& t) {
    return t.text == "NEWS ABOUT TORVANE:";
  });
  ASSERT_NE(heading, shown.end());
  const float rest = heading->node->y;
  // Y grows downwards, so rest - 5 is the upper end of the bob.
  ASSERT_FLOAT_EQ(first->y, rest - 5);  // the bob starts in the frame the popup opens
  ASSERT_TRUE(tapName("notificationBack"));
  ASSERT_TRUE(first->removed());
  runFrames(12);  // past the bob's 160 ms

  ASSERT_TRUE(tapName("settings"));
  // A new node is needed for the checks below to mean anything: they ask whether the end of the
  // old bob disturbs a portrait made later.
  ASSERT_NE(portrait(), first);
  const auto [low, high] = portraitSpan(40);
  EXPECT_FLOAT_EQ(high - low, 5);
  // The lowest point must be the heading's level again. A range of 5 alone would also fit a
  // portrait that bobs around a shifted place.
  EXPECT_FLOAT_EQ(high, rest);
}

TEST_F(PopupTest, TheNewsPortraitStandsRightOfTheNewsTitle) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  eng::Obj title;
  for (const auto& t : eng::visibleTexts(engine()))
    if (t.text == "NEWS ABOUT TORVANE:") title = t.node;
  ASSERT_TRUE(title);
  float tx, ty, tw, th, px, py, pw, ph;
  eng::contentBounds(*title, tx, ty, tw, th);
  eng::contentBounds(*portrait(), px, py, pw, ph);
  // contentBounds gives centres, so half of each width leads to the facing edges: the portrait's
  // left must lie beyond the title's right.
  EXPECT_GT(px - pw / 2, tx + tw / 2);
  // The image is 200 wide and drawn at 0.35 of that, which makes 70.
  EXPECT_FLOAT_EQ(pw, 200 * 0.35f);
  EXPECT_GT(ty, game::screenHalfH);  // the news panel fills the lower half
}

// Every type of popup, as a player meets it.
struct PopupCase {
  // Must equal what popupName() returns for the kind, as open() compares the two. It also becomes
  // part of the test's name, so it has to hold letters only.
  const char* type;
  bool overAScreen;  // it opens over the travel screen or the store, which keep the world paused
  bool closesOnContentTap;
};
// GoogleTest prints parameters through this operator, so a failing case is shown by its type and
// not as raw bytes.
std::ostream& operator<<(std::ostream& out, const PopupCase& c) {
  return out << c.type;
}

// The middle flag tells what lies under the popup when it opens. crewSwitch is reached by way of
// the store and still has false, because open() closes the store before it taps the crew member.
const PopupCase kPopupCases[] = {
    {"Settings", false, false}, {"Money", false, false},   {"courseChange", true, false},
    {"Arrived", false, true},   {"Outbreak", false, true}, {"Rebellion", false, true},
    {"Blockade", false, true},  {"Defend", false, false},  {"pirateVictory", false, false},
    {"Recruit", true, false},   {"Upgrade", true, false},  {"crewSwitch", false, false},
};

class PopupTypes : public PopupTest {
 protected:
  // The edges are stored as left, right, top, bottom, and box() has to fill them in that order.
  // Boxes that only touch do not overlap.
  struct Box {
    float left, right, top, bottom;
    bool overlaps(const Box& o) const {
      return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
  };
  static Box box(const eng::Node& node) {
    float x, y, w, h;
    eng::contentBounds(node, x, y, w, h);
    return {x - w / 2, x + w / 2, y - h / 2, y + h / 2};
  }
  // A part 900 or more wide is taken for the popup's background, its band or panel. Anything
  // narrower counts as content that the close button must keep clear of.
  static bool panelWide(const eng::Node& node) { return box(node).right - box(node).left >= 900; }

  // Finds the object by identity, for crew members that are known by their node and not by a name.
  // An object missing from the touchable ones records a failure instead of tapping somewhere else.
  void tapObject(const eng::Obj& node) {
    for (const auto& o : objects())
      if (o.node == node) {
        float x, y;
        eng::reachablePoint(engine(), o, x, y);
        tapAt(x, y);
        return;
      }
    ADD_FAILURE() << "it takes no touch";
  }

  // Opens a popup of the type the way the game does, in a new game parked in its first city.
  void open(const std::string& type) {
    playNewGame();
    savedGame().money = 10'000'000;  // every button of the store's popups is live
    if (type == "Settings" || type == "Money") {
      ASSERT_TRUE(tapName(type == "Settings" ? "settings" : "moneyTxt"));
    } else if (type == "Arrived") {
      driveByShortcut(2);
    } else if (type == "courseChange") {
      ASSERT_TRUE(tapName("nav"));
      ASSERT_TRUE(tapName("loc2"));
    } else if (type == "Recruit" || type == "Upgrade" || type == "crewSwitch") {
      ASSERT_TRUE(tapName("radio"));
      ASSERT_TRUE(tapText(type == "Upgrade" ? "Upgrades" : "Crew"));
      // The Cargo Hold's card: the longest heading of the upgrades.
      ASSERT_TRUE(tapName(type == "Upgrade" ? "upgrade1" : "crew1"));
      // Hires the crew member first, then closes the store so that the member in the RV can be
      // reached. The popup comes with the second tap.
      if (type == "crewSwitch") {
        ASSERT_TRUE(tapName("recruitC"));
        ASSERT_TRUE(tapName("storeBack"));
        for (int touch = 0; touch < 2; ++touch)
          tapObject(savedGame().crewArray.at(0));  // speak, ask
      }
    } else if (type == "Defend" || type == "pirateVictory") {
      // Kept at 0 during the frame that starts the trip and raised to 3400 only afterwards, so the
      // attack comes from the loop below and not from that frame.
      savedGame().statLastAttack = 0;
      game::setCourseTo(4);
      runFrames(1);
      savedGame().statLastAttack = 3400;
      for (int i = 0; i < 30000 && !game::underAttack(); ++i) game::attackTrigger(game::fightBack);
      // Builds on the attack just started: the warning is closed, health is cut to 5, and the
      // enemy's shots are fired directly until the fight is over.
      if (type == "pirateVictory") {
        ASSERT_TRUE(tapName("notificationBack"));
        savedGame().rvHealth = 5;
        for (int i = 0; i < 30000 && game::underAttack(); ++i) game::enemyFire();
      }
    } else {
      // The next trigger fires and draws this type.
      const char* const kinds[] = {"Outbreak", "Rebellion", "Blockade"};
      // Looks for a seed whose first draw hits the 1 in 600 chance and whose second picks the
      // wanted name: a second draw of 2 gives index 1, Rebellion. About one seed in 1800 fits.
      // There is no upper limit, so type must be one of the three names.
      for (std::uint64_t s = 1;; ++s) {
        eng::Random draws(s);
        if (draws.random(1, 600) == 1 && kinds[draws.random(1, 3) - 1] == type) {
          // Starts the engine's generator over at the seed that was found. No other draw may come
          // between this and marketEventStep(), or the step would see different numbers.
          engine().random.reseed(s);
          break;
        }
      }
      game::marketEventStep();
    }
    ASSERT_TRUE(game::notificationOpen());
    // Guards each test that uses open(): a route that ends in another popup fails here and is not
    // judged under the wrong name.
    ASSERT_STREQ(game::popupName(game::popupKind()), type.c_str());
  }

  void expectClosedAsByTheBackButton(const PopupCase& c) {
    EXPECT_FALSE(game::notificationOpen());
    EXPECT_EQ(popupObjects(), 0u);
    EXPECT_FALSE(game::popupShows(game::PopupKind::Settings));
    EXPECT_FALSE(game::popupShows(game::PopupKind::Money));
    EXPECT_FALSE(game::newsShowing());
    EXPECT_EQ(soundsPlayed().back(), "audio/menuClose.mp3");
    // A popup over a screen hands back a paused world, since the screen still holds it. One over
    // the plain world must let it go.
    EXPECT_EQ(game::worldPaused(), c.overAScreen);
    const bool screenOpen =
        !layers().travelGroup->children().empty() || !layers().storeGroup->children().empty();
    EXPECT_EQ(screenOpen, c.overAScreen) << "the screen under the popup stays";
    const auto& stage = engine().stage()->children();
    auto depth = [&stage](const eng::Obj& layer) {
      return std::find(stage.begin(), stage.end(), layer) - stage.begin();
    };
    if (!layers().storeGroup->children().empty()) {
      EXPECT_GT(depth(layers().storeGroup), depth(layers().notificationGroup))
          << "the store is back";
    }
    // Debt serves as the clock: it grows only while the world runs. After two frames it must be
    // higher if nothing holds the world, and unchanged under an open screen.
    const double debt = savedGame().debtMoney;
    runFrames(2);
    EXPECT_EQ(savedGame().debtMoney > debt, !c.overAScreen) << "the world runs again";
  }
};

class PopupTypeTest : public PopupTypes, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupTypeTest, TheCloseButtonStandsClearOfThePopupAndTheHudBars) {
  open(GetParam().type);
  const auto all = objects();
  const auto close = std::find_if(all.begin(), all.end(), [](const eng::SeenObject& o) {
    return o.node->name == "popupClose";
  });
  ASSERT_NE(close, all.end());
  // The close button's touch area must measure at least 44 each way, enough for a finger.
  EXPECT_GE(close->w, 44);
  EXPECT_GE(close->h, 44);
  const Box c = box(*close->node);
  namespace hl = game::hudLayout;
  // The layout gives each bar's centre, so half the height leads to its edge: a bar at y 30 that
  // is 60 high ends at 60. The button must fit between the two inner edges.
  EXPECT_GE(c.top, hl::topBarY + hl::topBarH / 2);
  EXPECT_LE(c.bottom, hl::bottomBarY - hl::bottomBarH / 2);
  EXPECT_GE(c.left, 0);
  EXPECT_LE(c.right, game::screenW);
  // Being drawn is not enough: at its own point the button must be the first object hit, or a part
  // in front would take the tap.
  EXPECT_EQ(engine().hitsAt(close->x, close->y).front(), close->node);

  // Nothing the popup shows lies under it or over it but the band and the panel.
  std::function<void(const eng::Node&)> check = [&](const eng::Node& part) {
    // A hidden part is passed over with everything inside it. The button is passed over too, as it
    // would overlap itself.
    if (!part.isShown() || part.name == "popupClose") return;
    // A group is not measured itself. Its box could span the button although none of its children
    // comes near, so the check goes down to the single parts.
    if (part.kind() == eng::Kind::Group) {
      for (const eng::Obj& child : part.children()) check(*child);
    } else if (!panelWide(part)) {
      EXPECT_FALSE(box(part).overlaps(c))
          << (part.kind() == eng::Kind::Text ? part.text() : part.file()) << " at "
          << box(part).left << ", " << box(part).top;
    }
  };
  check(*layers().notificationGroup);
}

TEST_P(PopupTypeTest, ATapOnTheContentClosesOnlyTheArrivedAndNewsPopups) {
  const PopupCase& c = GetParam();
  open(c.type);
  // A text of the popup with no button under it.
  const auto seen = eng::visibleTexts(engine());
  const auto text = std::find_if(seen.begin(), seen.end(), [this](const eng::SeenText& t) {
    // Asks what a tap at the text would hit first. Only a background-wide object will do, so the
    // tap lands on the popup's plain content and not on a button behind the words.
    const auto hits = engine().hitsAt(t.x, t.y);
    return t.layer == "notificationGroup" && !hits.empty() && panelWide(*hits.front());
  });
  ASSERT_NE(text, seen.end());
  SCOPED_TRACE(text->text);
  tapAt(text->x, text->y);
  EXPECT_EQ(game::notificationOpen(), !c.closesOnContentTap);
  // When the content closes the popup, it has to leave the same state behind as the back button,
  // down to the sound and the pause.
  if (c.closesOnContentTap) expectClosedAsByTheBackButton(c);
}

INSTANTIATE_TEST_SUITE_P(EveryType, PopupTypeTest, ::testing::ValuesIn(kPopupCases),
                         [](const auto& info) { return std::string(info.param.type); });

// The back button, the close button and the Escape key close every popup alike.
class PopupCloseTest : public PopupTypes,
                       public ::testing::WithParamInterface<std::tuple<PopupCase, const char*>> {};

TEST_P(PopupCloseTest, ClosesAsTheBackButtonDoes) {
  const auto& [c, closer] = GetParam();
  open(c.type);
  // Turned into a string because comparing two const char* values would compare addresses and not
  // the letters.
  if (std::string(closer) == "escape") {
    engine().pushKey("escape", true);
    engine().pushKey("escape", false);
    // The key events wait in a queue, so frames have to run before their effect can be checked.
    runFrames(3);
  } else {
    ASSERT_TRUE(tapName(closer));
  }
  expectClosedAsByTheBackButton(c);
}

// Pairs each of the 12 types with each of the 3 ways to close, 36 tests in all, with names such as
// Settings_escape.
INSTANTIATE_TEST_SUITE_P(EveryTypeAndCloser, PopupCloseTest,
                         ::testing::Combine(::testing::ValuesIn(kPopupCases),
                                            ::testing::Values("notificationBack", "popupClose",
                                                              "escape")),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).type) + "_" +
                                  std::get<1>(info.param);
                         });

}  // namespace
