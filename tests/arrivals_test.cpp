// Resources that come after the start, as in the browser, and a newer version of the game
// waiting: pictures and sounds asked for on their way, the title's wait for the game's pictures,
// what the title needs before its first frame, and the offer to reload.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/layout_check.hpp"
#include "engine/media_info.hpp"
#include "game/core/audio_channels.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/flow/layout_rules.hpp"
#include "game/flow/lifecycle.hpp"
#include "game/flow/preferences.hpp"
#include "game/flow/tutorial.hpp"
#include "game/flow/world_tick.hpp"
#include "tests/harness.hpp"

namespace {

namespace fs = std::filesystem;
using test::EngineTest;
using test::GameTest;

std::string fullPath(const std::string& resource) {
  return std::string(RVH_RESOURCE_DIR) + "/" + resource;
}

// The resource paths the page brings before the title's first frame, besides fonts/, data/ and
// the default save.
std::vector<std::string> titleResources() {
  std::vector<std::string> list;
  std::ifstream in(std::string(RVH_SOURCE_DIR) + "/web/title-resources.txt");
  for (std::string line; std::getline(in, line);) list.push_back(line);
  return list;
}

bool comesFirst(const std::string& resource, const std::vector<std::string>& title) {
  return resource.starts_with("fonts/") || resource.starts_with("data/") ||
         resource == "saveData.txt" ||
         std::find(title.begin(), title.end(), resource) != title.end();
}

long shown(const std::vector<std::string>& texts, const std::string& text) {
  return std::count(texts.begin(), texts.end(), text);
}

// --- pictures -----------------------------------------------------------------------------

TEST_F(EngineTest, APictureOnItsWayDrawsOnceItHasComeAndIsNeverReportedMissing) {
  const auto size = eng::imageSize(test::readFile(fullPath("images/bus.png")));
  ASSERT_TRUE(size);
  // The page may say a file came that then is not there: that one is said, once it came.
  for (const char* file : {"images/bus.png", "images/gone.png"}) arriveLater(file);
  testing::internal::CaptureStderr();
  auto bus = engine().newImage(nullptr, "images/bus.png", 480, 320);
  auto stretched = engine().newImageRect(nullptr, "images/bus.png", 50, 40);
  engine().newImage(nullptr, "images/gone.png");
  runFrames(30);
  EXPECT_EQ(bus->width, 0);
  const long long before = renderer().trianglesDrawn();
  engine().draw();
  EXPECT_EQ(renderer().trianglesDrawn(), before) << "nothing of it is drawn yet";

  arrive("images/bus.png");
  arrive("images/gone.png");
  runFrames(2);
  EXPECT_EQ(bus->width, size->width);
  EXPECT_EQ(bus->height, size->height);
  EXPECT_EQ(stretched->width, 50) << "a size the game gave stays";
  engine().draw();
  EXPECT_EQ(renderer().trianglesDrawn(), before + 4) << "two quads of two triangles";
  runFrames(30);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "rvhustle: image images/gone.png refused: no such file; it is not drawn\n");
}

// A screenful of pictures that come together is taken in one a frame, so no frame is long; one
// the game asks for again meanwhile is taken in at once, as a screen being built needs it.
TEST_F(EngineTest, PicturesThatComeTogetherAreTakenInOneAFrame) {
  const std::vector<std::string> files = {"images/c1.png", "images/c2.png", "images/c3.png",
                                          "images/c4.png"};
  std::vector<eng::Obj> figures;
  for (const auto& file : files) {
    arriveLater(file);
    figures.push_back(engine().newImage(nullptr, file));
  }
  runFrames(5);
  for (const auto& file : files) arrive(file);
  const auto sized = [&] {
    return std::count_if(figures.begin(), figures.end(),
                         [](const eng::Obj& o) { return o->width > 0; });
  };
  EXPECT_EQ(sized(), 0);
  EXPECT_GT(engine().newImage(nullptr, "images/c4.png")->width, 0);
  EXPECT_EQ(sized(), 1);
  for (int frame = 1; frame <= 3; ++frame) {
    runFrames(1);
    EXPECT_EQ(sized(), 1 + frame) << frame;
  }
}

// --- sounds -------------------------------------------------------------------------------

TEST_F(EngineTest, AnEffectOnItsWayIsSilentCompletesAndPlaysOnceItHasCome) {
  arriveLater("audio/select.mp3");
  testing::internal::CaptureStderr();
  engine().audio.preload("audio/select.mp3");
  int completions = 0;
  bool toItsEnd = false;
  engine().audio.play("audio/select.mp3", {.onComplete = [&](bool completed) {
                        ++completions;
                        toItsEnd = completed;
                      }});
  runFrames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(toItsEnd);
  EXPECT_TRUE(soundsPlayed().empty());
  arrive("audio/select.mp3");
  engine().audio.play("audio/select.mp3");
  EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"audio/select.mp3"}))
      << "not kept as a missing sound";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Start-up preloads every sound: one on its way is loaded once it has come, one a frame, music as
// the stream it was preloaded as, so that the page can decode the effects before their first play.
TEST(PreloadsOnTheirWay, AreLoadedOnceTheyHaveComeOneAFrame) {
  struct CountingMixer : eng::NullMixer {
    std::vector<std::pair<std::string, bool>> loads;  // name, stream
    eng::SoundInfo load(const std::string& path, const std::string& name, bool stream) override {
      loads.emplace_back(name, stream);
      return NullMixer::load(path, name, stream);
    }
  } mixer;
  eng::NullRenderer renderer;
  eng::SimulatedDelivery delivery;
  eng::EngineConfig config;
  config.renderer = &renderer;
  config.mixer = &mixer;
  config.documentsDir = (fs::temp_directory_path() / "rvhustle-preloads").string();
  config.resourceDir = RVH_RESOURCE_DIR;
  config.delivery = &delivery;
  for (const char* file : {"audio/bgmusic.mp3", "audio/select.mp3", "audio/buy.mp3"})
    delivery.onTheirWay.insert(fullPath(file));
  eng::Engine engine(config);
  engine.audio.preload("audio/bgmusic.mp3", true);
  engine.audio.preload("audio/select.mp3");
  engine.audio.preload("audio/buy.mp3");
  engine.audio.preload("audio/sell.mp3");
  using Loads = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(mixer.loads, (Loads{{"audio/sell.mp3", false}})) << "what is there loads at once";
  for (int frame = 0; frame < 10; ++frame) engine.frame();
  EXPECT_EQ(mixer.loads.size(), 1u);
  delivery.onTheirWay.clear();
  for (std::size_t frame = 1; frame <= 3; ++frame) {
    engine.frame();
    EXPECT_EQ(mixer.loads.size(), 1 + frame) << frame;
  }
  engine.audio.play("audio/select.mp3");
  for (int frame = 0; frame < 10; ++frame) engine.frame();
  EXPECT_EQ(mixer.loads, (Loads{{"audio/sell.mp3", false},
                                {"audio/bgmusic.mp3", true},
                                {"audio/select.mp3", false},
                                {"audio/buy.mp3", false}}))
      << "each once";
}

// Music asked for on its way starts when it comes, at the channel's volume, unless the channel
// was stopped or given another sound meanwhile.
TEST_F(EngineTest, MusicOnItsWayStartsWhenItComesIfItsChannelStillWantsIt) {
  struct Case {
    const char* meanwhile;
    std::string playsAfter;  // what channel 1 then plays, "" for nothing
    int ended;               // completions (false: stopped or replaced)
  };
  const Case cases[] = {
      {"nothing", fullPath("audio/bgmusic.mp3"), 0},
      {"stop", "", 1},
      {"another", fullPath("audio/driving.mp3"), 1},
  };
  for (const Case& c : cases) {
    restartGame();
    arriveLater("audio/bgmusic.mp3");
    int ended = 0;
    engine().audio.setVolume(1, 0.5f);
    engine().audio.play("audio/bgmusic.mp3",
                        {.channel = 1, .loops = -1, .onComplete = [&](bool) { ++ended; }});
    runMs(5000);
    EXPECT_TRUE(engine().audio.isPlaying(1)) << c.meanwhile << ": still meant to play";
    EXPECT_EQ(mixer().playing(1), "") << c.meanwhile;
    if (c.meanwhile == std::string("stop")) engine().audio.stop(1);
    if (c.meanwhile == std::string("another"))
      engine().audio.play("audio/driving.mp3", {.channel = 1, .loops = -1});
    arrive("audio/bgmusic.mp3");
    runFrames(2);
    EXPECT_EQ(mixer().playing(1), c.playsAfter) << c.meanwhile;
    EXPECT_EQ(ended, c.ended) << c.meanwhile;
    EXPECT_FLOAT_EQ(mixer().volume(1), 0.5f) << c.meanwhile;
    if (c.playsAfter.empty()) continue;
    ASSERT_FALSE(mixer().played().empty());
    EXPECT_EQ(mixer().played().back().loops, -1) << c.meanwhile << ": forever";
  }
}

// The title's music is the music pack's: the title shows without it, and it starts when it
// comes. Sounds on their way hold no start up.
class SoundsOnTheirWayTest : public GameTest {
 protected:
  SoundsOnTheirWayTest() { arriveLater("audio/"); }
};

TEST_F(SoundsOnTheirWayTest, TheTitleMusicStartsWhenItComesAndNoStartWaitsForSound) {
  runFrames(30);
  EXPECT_TRUE(showsText("NEW GAME"));
  EXPECT_EQ(mixer().playing(game::channelNumber(game::Channel::Music)), "");
  ASSERT_TRUE(tapText("NEW GAME"));
  EXPECT_TRUE(showsText("Next")) << "the tutorial, at once";
  EXPECT_FALSE(showsText(game::kLoading));
  arrive("audio/");
  runFrames(1);
  EXPECT_EQ(mixer().playing(game::channelNumber(game::Channel::Music)),
            fullPath("audio/bgmusic.mp3"));
}

// --- the title's wait for the game's pictures ---------------------------------------------------

// Every picture but the title's still on its way, as in the browser right after the first frame.
class PicturesOnTheirWayTest : public GameTest {
 protected:
  PicturesOnTheirWayTest() {
    const auto title = titleResources();
    for (const auto& file : test::resourceFiles())
      if (file.starts_with("images/") && !comesFirst(file, title)) arriveLater(file);
  }
};

TEST_F(PicturesOnTheirWayTest, NewGameWaitsOnTheTitleWithALineAndGoesOnOnceTheyHaveCome) {
  ASSERT_GT(engine().resourcesArriving("images/"), 0);
  EXPECT_EQ(engine().resourcesArriving("images/"), engine().resourcesArriving());
  EXPECT_EQ(engine().resourcesArriving("audio/"), 0);
  runFrames(10);
  ASSERT_TRUE(tapText("NEW GAME"));
  EXPECT_EQ(soundsPlayed().back(), "audio/select.mp3") << "the tap is heard at once";
  runFrames(120);
  EXPECT_TRUE(showsText("NEW GAME"));
  EXPECT_EQ(shown(texts(), game::kLoading), 1);
  EXPECT_FALSE(showsText("Next"));
  EXPECT_FALSE(game::worldTickRunning());
  ASSERT_TRUE(tapText("NEW GAME"));
  EXPECT_EQ(shown(texts(), game::kLoading), 1) << "said once";

  arrive("images/");
  runFrames(1);
  EXPECT_FALSE(showsText("NEW GAME"));
  EXPECT_FALSE(showsText(game::kLoading));
  EXPECT_TRUE(showsText("Next"));
  EXPECT_TRUE(game::savedGame().newGame);
}

// A game to continue, on a title whose game pictures are on their way.
class ContinueWhilePicturesArriveTest : public PicturesOnTheirWayTest {
 protected:
  void prepareDocuments(const std::string& folder) override {
    fs::copy_file(std::string(RVH_SOURCE_DIR) + "/tests/screens/rich_save.txt",
                  folder + "/savedData.txt");
  }
};

TEST_F(ContinueWhilePicturesArriveTest, TheLastButtonTappedWhileWaitingIsTheOneThatStarts) {
  ASSERT_TRUE(tapText("NEW GAME"));
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  runFrames(30);
  EXPECT_TRUE(showsText(game::kLoading));
  arrive("images/");
  runFrames(1);
  EXPECT_FALSE(showsText("CONTINUE GAME"));
  EXPECT_FALSE(game::savedGame().newGame);
  EXPECT_FALSE(game::tutorialShowing());
  EXPECT_GT(game::savedGame().statDaysPassed, 0) << "the saved game goes on";
}

// --- what the title needs before its first frame -------------------------------------------------

// Everything but fonts/, data/, the default save and the list still on its way: the title, with
// every notice it can show, its buttons and the wait they lead to, asks for no picture or sound
// effect that is not there yet. Music comes later by design and starts when it does.
class TitlePackTest : public GameTest, public testing::WithParamInterface<bool> {
 protected:
  TitlePackTest() {
    for (const auto& file : test::resourceFiles())
      if (!comesFirst(file, titleResources())) arriveLater(file);
  }
  void prepareDocuments(const std::string& folder) override {
    if (GetParam())
      fs::copy_file(std::string(RVH_SOURCE_DIR) + "/tests/screens/rich_save.txt",
                    folder + "/savedData.txt");
  }
};

TEST(TitleResources, NameFilesOfTheResourceFolderOnceEach) {
  const auto list = titleResources();
  ASSERT_FALSE(list.empty());
  const auto files = test::resourceFiles();
  std::set<std::string> seen;
  for (const auto& resource : list) {
    EXPECT_TRUE(std::binary_search(files.begin(), files.end(), resource))
        << "\"" << resource << "\" is no file of the resources";
    EXPECT_TRUE(seen.insert(resource).second) << resource << " named twice";
    EXPECT_FALSE(resource.starts_with("fonts/") || resource.starts_with("data/"))
        << resource << " comes first anyway";
  }
}

TEST_P(TitlePackTest, TheTitleAndWhatItLeadsToNeedOnlyTheTitlePack) {
  runFrames(1200);  // the bus crosses, every kind of goods falls
  delivery().updateWaiting = true;
  runFrames(2);
  ASSERT_TRUE(showsText(game::kUpdateReady));
  ASSERT_TRUE(tapText(GetParam() ? "CONTINUE GAME" : "NEW GAME"));
  runFrames(60);
  ASSERT_TRUE(showsText(game::kLoading));
  const auto list = titleResources();
  for (const auto& asked : engine().resourcesAsked()) {
    if (std::string(asked.kind) == "music") continue;
    EXPECT_TRUE(comesFirst(asked.file, list))
        << asked.kind << " " << asked.file << " is asked for on the title but is not in "
        << "web/title-resources.txt";
  }
  delivery().onTheirWay.clear();
  runFrames(2);
  EXPECT_FALSE(showsText(game::kLoading));
  EXPECT_TRUE(game::worldTickRunning());
}

INSTANTIATE_TEST_SUITE_P(FreshAndSaved, TitlePackTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Saved" : "Fresh"; });

// --- a newer version -------------------------------------------------------------------------

TEST_F(GameTest, ANewVersionIsOfferedOnTheTitleOnlyAndItsButtonReloads) {
  runFrames(5);
  EXPECT_FALSE(showsText(game::kUpdateReady));
  delivery().updateWaiting = true;
  runFrames(1);
  ASSERT_TRUE(showsText(game::kUpdateReady));
  EXPECT_TRUE(showsText("Reload"));
  // The notice's own faults, through a whole crossing of the bus, which drives behind it (the
  // falling goods, passing behind the credit line, are judged by the screens' walk).
  for (const bool large : {false, true}) {
    game::setLargeText(large);
    for (int frame = 0; frame < 700; frame += 50) {
      for (const auto& fault : eng::layoutFaults(engine(), game::layoutRules()))
        EXPECT_TRUE(fault.find(game::kUpdateReady) == std::string::npos &&
                    fault.find("eload") == std::string::npos)
            << "large text " << large << ": " << fault;
      runFrames(50);
    }
  }
  EXPECT_EQ(delivery().restarts, 0);
  ASSERT_TRUE(tapName("reload"));
  EXPECT_EQ(delivery().restarts, 1);

  playNewGame();
  runFrames(120);
  EXPECT_FALSE(showsText(game::kUpdateReady)) << "never during a game";
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  runFrames(1);
  EXPECT_EQ(shown(texts(), game::kUpdateReady), 1) << "the title offers it again";
  EXPECT_EQ(delivery().restarts, 1);
}

}  // namespace
