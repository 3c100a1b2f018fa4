// The popup frame, its closes and pause rules, and the Settings popup, played through the HUD.
#include <algorithm>
#include <memory>

#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/tables.hpp"
#include "game/flow/lifecycle.hpp"
#include "game/flow/settings.hpp"
#include "tests/harness.hpp"

namespace {

using game::layers;
using game::rt;

class PopupTest : public test::GameTest {
 protected:
  long countText(const std::string& text) {
    const auto all = texts();
    return std::count(all.begin(), all.end(), text);
  }

  std::size_t popupObjects() { return layers.notificationGroup->children().size(); }

  eng::Obj portrait() { return eng::frontMostImage(engine(), "images/dorrin.png"); }

  // The lowest and highest y the portrait takes over some frames.
  std::pair<float, float> portraitSpan(int frames) {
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
  EXPECT_TRUE(rt.pauseWorld);
  EXPECT_TRUE(game::notificationOpen());
  EXPECT_TRUE(rt.settingsMenuOn);
  EXPECT_TRUE(rt.newsCharacterToggle);
  for (const char* text : {"Sound On", "Exit to Main Menu", "NEWS ABOUT TORVANE:"})
    EXPECT_TRUE(showsText(text)) << text;
  for (const auto& paragraph : game::tables.newsParagraphs) EXPECT_TRUE(showsText(paragraph));

  runFrames(30);
  EXPECT_TRUE(rt.pauseWorld);
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_FALSE(rt.pauseWorld);
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_FALSE(rt.settingsMenuOn);
  EXPECT_FALSE(rt.newsCharacterToggle);
  EXPECT_FALSE(showsText("Sound On"));
  EXPECT_EQ(popupObjects(), 0u);
  const auto sounds = soundsPlayed();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "audio/menuOpen.mp3"), sounds.end());
  EXPECT_EQ(sounds.back(), "audio/menuClose.mp3");
}

TEST_F(PopupTest, SettingsOverTheTravelScreenLeavesTheWorldPausedWhenClosed) {
  playNewGame();
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(rt.pauseWorld);
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(showsText("Sound On"));
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_FALSE(showsText("Sound On"));
  EXPECT_FALSE(layers.travelGroup->children().empty());
  EXPECT_TRUE(rt.pauseWorld);
  runFrames(10);
  EXPECT_TRUE(rt.pauseWorld);
}

class StackedPopupTest : public PopupTest,
                         public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
};

TEST_P(StackedPopupTest, TwoStackedPopupsCloseTogetherWithOneBackTouch) {
  playNewGame();
  ASSERT_TRUE(tapName(GetParam().first));
  ASSERT_TRUE(tapName(GetParam().second));
  EXPECT_TRUE(rt.settingsMenuOn);
  EXPECT_TRUE(rt.moneyScreenOn);
  EXPECT_TRUE(rt.pauseWorld);
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_EQ(popupObjects(), 0u);
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_FALSE(rt.settingsMenuOn);
  EXPECT_FALSE(rt.moneyScreenOn);
  EXPECT_FALSE(rt.pauseWorld);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, StackedPopupTest,
                         ::testing::Values(std::pair{"settings", "moneyTxt"},
                                           std::pair{"moneyTxt", "settings"}));

// Between the HUD bars a popup takes every touch, also where its band leaves a strip of the
// screen under it uncovered; the bars themselves stay usable.
TEST_F(PopupTest, APopupOverTheStoreLetsNoTouchThroughToIt) {
  playNewGame();
  ASSERT_TRUE(tapName("radio"));
  ASSERT_FALSE(layers.storeGroup->children().empty());
  ASSERT_TRUE(tapName("settings"));
  for (const auto& [x, y] :
       {std::pair{45.0f, 539.0f}, std::pair{45.0f, 135.0f}, std::pair{240.0f, 100.0f}}) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    tapAt(x, y);
    runFrames(2);
    EXPECT_FALSE(layers.storeGroup->children().empty()) << "the store closed under the popup";
    EXPECT_TRUE(rt.pauseWorld);
    EXPECT_TRUE(rt.settingsMenuOn);
  }
  ASSERT_TRUE(tapName("moneyTxt"));  // the HUD's top bar still opens the Money popup
  EXPECT_TRUE(rt.moneyScreenOn);
}

TEST_F(PopupTest, TheSettingsIconDoesNothingWhileSettingsShows) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  const std::size_t shown = popupObjects();
  ASSERT_TRUE(tapName("settings"));
  EXPECT_EQ(popupObjects(), shown);
  EXPECT_EQ(countText("Sound On"), 1);
}

TEST_F(PopupTest, AFrameOpenedForAShowingSettingsOrMoneyPopupHasNoSecondContent) {
  playNewGame();
  for (const char* type : {"Settings", "Money"}) {
    game::setNotificationType(type);
    game::notificationPopup();
  }
  const std::size_t withContent = popupObjects();
  const bool paused = rt.pauseWorld;
  for (const char* type : {"Settings", "Money"}) {
    game::setNotificationType(type);
    game::notificationPopup();
  }
  EXPECT_EQ(countText("Sound On"), 1);
  // Two bare frames: the shield between the bars, band, panel, button, arrow.
  EXPECT_EQ(popupObjects(), withContent + 2 * 5);
  EXPECT_EQ(rt.pauseWorld, paused);
}

TEST_F(PopupTest, ATypeWithoutContentDrawsTheFrameAndALaterRegistrationReplacesTheFirst) {
  playNewGame();
  game::setNotificationType("popupTestBare");
  game::notificationPopup();
  EXPECT_TRUE(game::notificationOpen());
  EXPECT_EQ(popupObjects(), 5u);
  EXPECT_FALSE(rt.pauseWorld);
  EXPECT_EQ(engine().stage()->children().back(), layers.counterGroup);

  // Registrations outlive the test, so they hold what they write.
  auto built = std::make_shared<std::string>();
  for (const char* which : {"first", "second"})
    game::registerPopupContent("popupTestContent", [built, which](eng::Obj&, eng::Obj& panel) {
      *built += which;
      panel->fillColor = {1, 1, 1, 1};
    });
  game::setNotificationType("popupTestContent");
  game::notificationPopup();
  EXPECT_EQ(*built, "second");
  EXPECT_EQ(layers.notificationGroup->children()[5]->fillColor.r, 1);  // the second panel

  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_EQ(popupObjects(), 0u);
  EXPECT_FALSE(game::notificationOpen());
}

TEST_F(PopupTest, CloseFromCodeRemovesEveryPopupAndLeavesThePauseAlone) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  auto steps = std::make_shared<int>(0);
  game::registerPopupCloseStep("popupTestClose", [steps] {
    ++*steps;
    EXPECT_TRUE(game::notificationOpen());  // the step runs while the popup still shows
  });
  game::setNotificationType("popupTestClose");
  game::notificationPopup();
  game::closeNotificationNoTouch();
  EXPECT_EQ(*steps, 1);
  EXPECT_EQ(popupObjects(), 0u);
  EXPECT_FALSE(game::notificationOpen());
  EXPECT_TRUE(rt.pauseWorld);
  // The Settings popup went with it, so its icon opens it again.
  EXPECT_FALSE(rt.settingsMenuOn);
  ASSERT_TRUE(tapName("settings"));
  EXPECT_EQ(countText("Sound On"), 1);
}

TEST_F(PopupTest, ClosingAnUpgradeOrRecruitPopupBringsTheOpenStoreBackStillPaused) {
  playNewGame();
  const auto& stage = engine().stage()->children();
  auto depth = [&stage](const eng::Obj& layer) {
    return std::find(stage.begin(), stage.end(), layer) - stage.begin();
  };
  for (const char* type : {"Upgrade", "Recruit"}) {
    SCOPED_TRACE(type);
    // An open store holds something in its layer and keeps the world paused.
    engine().newRect(layers.storeGroup, 480, 320, 100, 100);
    game::setPauseWorld(true);
    game::setNotificationType(type);
    game::notificationBackBtnFunction({eng::TouchPhase::Ended, 1, 0, 0, 0, 0, nullptr});
    EXPECT_TRUE(rt.pauseWorld);
    EXPECT_GT(depth(layers.storeGroup), depth(layers.notificationGroup));
    EXPECT_GT(depth(layers.cardGroup), depth(layers.storeGroup));
    EXPECT_EQ(stage.back(), layers.counterGroup);
  }
}

struct SoundCase {
  bool battleMusic;
  float channel1, channel31, channel32;  // once the sound is back on
};

class SoundButtonTest : public PopupTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundButtonTest, SetsTheMusicChannels) {
  const SoundCase& c = GetParam();
  playNewGame();
  game::setUnderAttack(c.battleMusic);
  game::setBattleMusicOn(c.battleMusic);
  ASSERT_TRUE(tapName("settings"));

  ASSERT_TRUE(tapText("Sound On"));
  EXPECT_FALSE(rt.soundOn);
  EXPECT_TRUE(showsText("Sound Off"));
  for (int channel : {1, 31, 32}) EXPECT_EQ(mixer().volume(channel), 0) << channel;

  ASSERT_TRUE(tapText("Sound Off"));
  EXPECT_TRUE(rt.soundOn);
  EXPECT_TRUE(showsText("Sound On"));
  EXPECT_EQ(mixer().volume(1), c.channel1);
  EXPECT_EQ(mixer().volume(31), c.channel31);
  EXPECT_EQ(mixer().volume(32), c.channel32);
}

INSTANTIATE_TEST_SUITE_P(
    ParkedAndUnderAttack, SoundButtonTest,
    // During an attack the battle music returns; the background music waits for its end.
    ::testing::Values(SoundCase{false, 1, 1, 0}, SoundCase{true, 0, 1, 1}),
    [](const auto& info) { return info.param.battleMusic ? "UnderAttack" : "Parked"; });

TEST_F(PopupTest, WithTheSoundOffClosingIsSilentAndTheNextSettingsShowsSoundOff) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Sound On"));
  const std::size_t played = soundsPlayed().size();
  ASSERT_TRUE(tapName("notificationBack"));
  ASSERT_TRUE(tapName("settings"));
  EXPECT_EQ(soundsPlayed().size(), played);
  EXPECT_TRUE(showsText("Sound Off"));
  EXPECT_EQ(mixer().volume(1), 0);
}

TEST_F(PopupTest, ExitToMainMenuReachesTheTitleAndANewGameCanOpenSettingsAgain) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  EXPECT_TRUE(showsText("NEW GAME"));
  EXPECT_FALSE(showsText("Exit to Main Menu"));
  EXPECT_FALSE(rt.settingsMenuOn);
  EXPECT_FALSE(rt.pauseWorld);
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  EXPECT_EQ(countText("Sound On"), 1);
}

TEST_F(PopupTest, TheNewsPortraitBobsWhileSettingsShows) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  const auto [low, high] = portraitSpan(40);
  EXPECT_FLOAT_EQ(high - low, 5);
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_FALSE(rt.newsCharacterToggle);
}

TEST_F(PopupTest, APopupClosedMidBobLeavesTheNextPortraitBobbing) {
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  const eng::Obj first = portrait();
  const float rest = first->y + 5;
  ASSERT_TRUE(game::newsCycle());  // the bob starts in the frame the popup opens
  ASSERT_TRUE(tapName("notificationBack"));
  ASSERT_TRUE(first->removed());
  runFrames(12);  // past the bob's 160 ms
  EXPECT_FALSE(game::newsCycle());

  ASSERT_TRUE(tapName("settings"));
  ASSERT_NE(portrait(), first);
  const auto [low, high] = portraitSpan(40);
  EXPECT_FLOAT_EQ(high - low, 5);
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
  EXPECT_GT(px - pw / 2, tx + tw / 2);
  EXPECT_FLOAT_EQ(pw, 200 * 0.35f);
  EXPECT_GT(ty, game::screenHalfH);  // the news panel fills the lower half
}

}  // namespace
