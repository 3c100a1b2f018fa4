// Large Text: the engine's minimum text size, the layout check's rule for it, and the player's
// preference from the Settings popup, kept in its own document across games and runs.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/layout_check.hpp"
#include "game/core/hud.hpp"
#include "game/core/palette.hpp"
#include "game/core/runtime.hpp"
#include "game/core/tables.hpp"
#include "game/flow/preferences.hpp"
#include "tests/harness.hpp"

namespace {

using test::EngineTest;
using test::GameTest;
using test::PlayTest;

// Follows the minimum text size from the engine up to the finished program. The first tests set it
// on the engine directly and look at single texts and at the layout check's faults. The next ones
// turn it on with the switch in the Settings popup, then restart the game to see that the
// preferences document carries it over. The last ones put a document in the folder before the game
// starts, either a damaged one that must be ignored or a sound one read by the real program run
// from a script.
const std::string kPreferences = "preferences.txt";

// The size given here is the text's own fontSize; the minimum shows up only in layoutSize, which
// is why the tests compare the two.
eng::Obj text(eng::Engine& e, const std::string& s, float size) {
  auto t = e.newText(e.newLayer("screen"),
                     {.text = s, .x = 480, .y = 320, .font = game::mainFont, .fontSize = size});
  t->fillColor = {1, 1, 1, 1};
  return t;
}

TEST_F(EngineTest, AMinimumTextSizeRaisesTheTextsOnTheStageAndFittedOnesStillFit) {
  auto small = text(engine(), "Tap to select your outfit", 16);
  auto large = text(engine(), "Select Your Destination", 30);
  auto fitted = text(engine(), "$9,999,999,999", 18);
  fitted->setFitWidth(200);
  // Fitting to 200 has already shrunk this text below its own 18, so the minimum must not widen it
  // past that width.
  const float fittedBefore = fitted->layoutSize();
  // Made for two lines at 16: at 20 its wrap needs three, so it gives back what the box lacks.
  auto boxed = text(engine(), "Carry more goods on every trip", 16);
  boxed->setBox(220, 2 * engine().fonts.lineHeight(game::mainFont, 16));
  ASSERT_EQ(boxed->lines().size(), 2u);

  engine().setMinimumTextSize(20);
  EXPECT_FLOAT_EQ(small->layoutSize(), 20);
  EXPECT_FLOAT_EQ(small->fontSize(), 16);
  // Measured against the width at 16, to show that the glyphs really grew and not just the
  // reported size.
  EXPECT_GT(small->width, engine().fonts.measure(game::mainFont, 16, small->text()));
  EXPECT_FLOAT_EQ(large->layoutSize(), 30);
  EXPECT_LE(fitted->width, 200);
  EXPECT_FLOAT_EQ(fitted->layoutSize(), fittedBefore);  // already shrunk below its own size
  // The small allowance covers rounding in the line heights.
  EXPECT_LE(boxed->lines().size() * boxed->lineHeight(), boxed->height + 0.01f);
  // The box stops it short of 20, but shrinking ends at the text's own 16, at which it is known to
  // fit.
  EXPECT_LT(boxed->layoutSize(), 20);
  EXPECT_GE(boxed->layoutSize(), 16);
  auto later = text(engine(), "REPAY", 12);  // made while the minimum holds
  EXPECT_FLOAT_EQ(later->layoutSize(), 20);

  // Zero lifts the minimum. The texts can go back because their own sizes were never overwritten.
  engine().setMinimumTextSize(0);
  for (const auto& t : {small, boxed, later}) EXPECT_FLOAT_EQ(t->layoutSize(), t->fontSize());
  EXPECT_FLOAT_EQ(fitted->layoutSize(), fittedBefore);
  EXPECT_EQ(boxed->lines().size(), 2u);
}

TEST_F(EngineTest, TheLayoutCheckFaultsATextBelowTheMinimumUnlessTheRulesAllowIt) {
  auto layer = engine().newLayer("screen");
  engine().newRect(layer, 480, 320, 600, 200)->fillColor = {0, 0, 0, 1};
  auto money = engine().newText(
      layer,
      {.text = "$9,999,999,999", .x = 480, .y = 300, .font = game::mainFont, .fontSize = 24});
  money->fillColor = {1, 1, 1, 1};
  money->name = "money";
  // Asked for at 24, but squeezed into 120 it ends up below 20.
  money->setFitWidth(120);
  auto scaled = engine().newGroup(layer);
  // The caption is laid out at 30 and drawn at 30 * 0.5 = 15, so the check has to count the scale
  // of the group and not just the text's size.
  scaled->xScale = scaled->yScale = 0.5f;
  auto caption = engine().newText(
      scaled, {.text = "Cooking", .x = 960, .y = 700, .font = game::mainFont, .fontSize = 30});
  caption->fillColor = {1, 1, 1, 1};

  EXPECT_TRUE(eng::layoutFaults(engine()).empty()) << "no minimum, no rule";
  engine().setMinimumTextSize(20);
  auto faults = eng::layoutFaults(engine());
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("\"$9,999,999,999\""), std::string::npos) << faults[0];
  EXPECT_NE(faults[0].find("below the minimum 20.0"), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("\"Cooking\" (screen"), std::string::npos) << faults[1];
  EXPECT_NE(faults[1].find("drawn at 15.0"), std::string::npos) << faults[1];

  // The exemption goes by the object's name, not by what it reads, and carries its reason. The
  // unnamed caption is still faulted.
  const eng::LayoutRules rules{.smallTexts = {{"money", "grows with play"}}};
  faults = eng::layoutFaults(engine(), rules);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("\"Cooking\""), std::string::npos) << faults[0];
}

class LargeTextTest : public PlayTest {
 protected:
  std::string preferencesPath() const { return documents() + "/" + kPreferences; }

  // The size a shown text is drawn at; 0 when none reads so.
  float drawnSize(const std::string& s) {
    // The whole text must match, and the first match decides if several read the same.
    for (const auto& t : eng::visibleTexts(engine()))
      if (t.text == s) return t.h;
    // An ASSERT cannot stand in a function that returns a value, so the failure is recorded and 0
    // goes back to the caller's own comparison.
    ADD_FAILURE() << "no text reads \"" << s << "\"";
    return 0;
  }

  // Starts and ends with the popup closed, and leaves whatever screen lay under it open.
  void toggleFromSettings(const char* before, const char* after) {
    ASSERT_TRUE(tapName("settings"));
    ASSERT_TRUE(tapText(before));
    EXPECT_TRUE(showsText(after));
    EXPECT_FALSE(showsText(before));
    ASSERT_TRUE(tapName("notificationBack"));
  }
};

TEST_F(LargeTextTest, TheSettingsSwitchGrowsTheTextsOnScreenTo20AndBack) {
  ASSERT_TRUE(tapName("radio"));  // the store, its supplies under the popup to come
  ASSERT_TRUE(showsText("FOOD"));
  EXPECT_FLOAT_EQ(drawnSize("FOOD"), 16);
  EXPECT_FLOAT_EQ(drawnSize(game::hud().debtTxt->text()), 18);

  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Large Text: Off"));
  EXPECT_TRUE(showsText("Large Text: On"));
  EXPECT_TRUE(game::largeTextOn());
  // The HUD and the store under the popup grow at once, as do the popup's own texts.
  EXPECT_FLOAT_EQ(game::hud().debtTxt->layoutSize(), 20);
  EXPECT_FLOAT_EQ(drawnSize("FOOD"), 20);
  // Already above the minimum, so it keeps its size.
  EXPECT_FLOAT_EQ(drawnSize("Sound On"), 40);
  ASSERT_TRUE(tapName("notificationBack"));
  EXPECT_FLOAT_EQ(drawnSize(game::hud().debtTxt->text()), 20);
  EXPECT_FLOAT_EQ(drawnSize("REPAY"), 20);

  toggleFromSettings("Large Text: On", "Large Text: Off");
  EXPECT_FALSE(game::largeTextOn());
  // The three texts return to their different sizes, 16, 18 and 18, not to one common value.
  EXPECT_FLOAT_EQ(drawnSize("FOOD"), 16);
  EXPECT_FLOAT_EQ(drawnSize(game::hud().debtTxt->text()), 18);
  EXPECT_FLOAT_EQ(drawnSize("REPAY"), 18);
}

TEST_F(LargeTextTest, ItStaysOnAcrossARestartAndANewGameAndNeverEntersTheSave) {
  // Nothing is written until the switch is first used, so a missing document is the normal state
  // and means off.
  EXPECT_FALSE(std::filesystem::exists(preferencesPath()));
  toggleFromSettings("Large Text: Off", "Large Text: On");
  runFrames(2);

  restartGame();
  EXPECT_TRUE(game::largeTextOn());
  EXPECT_FLOAT_EQ(drawnSize("NEW GAME"), 70);
  EXPECT_FLOAT_EQ(drawnSize(game::tables().creditLine), 20);
  playNewGame();
  EXPECT_FLOAT_EQ(drawnSize(game::hud().debtTxt->text()), 20);

  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(showsText("Large Text: On"));
  ASSERT_TRUE(tapText("Sound On"));  // the sound, unlike Large Text, is back on at the menu
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  EXPECT_TRUE(game::largeTextOn());
  EXPECT_FLOAT_EQ(drawnSize(game::tables().creditLine), 20);
  playNewGame();
  ASSERT_TRUE(tapName("settings"));
  EXPECT_TRUE(showsText("Large Text: On"));
  EXPECT_TRUE(showsText("Sound On"));
  runFrames(2);

  restartGame();
  const std::string save = test::readFile(documents() + "/savedData.txt");
  // Makes sure the save has real content; in an empty one the search below would find nothing and
  // prove nothing.
  ASSERT_NE(save.find("\"money\""), std::string::npos);
  // Leaving out the first letter catches both "Large" and "large".
  EXPECT_EQ(save.find("arge"), std::string::npos) << save;
  // Compares the whole document, so an extra key fails as well. A list holding a pair that starts
  // with a string becomes a JSON object here, not an array.
  EXPECT_EQ(nlohmann::json::parse(test::readFile(preferencesPath())),
            nlohmann::json({{"largeText", true}}));
}

// Each is read, judged and set aside with one line, and the game starts with Large Text off.
class DamagedPreferencesTest : public GameTest, public testing::WithParamInterface<std::string> {
 protected:
  // The document has to be in place before the game starts and reads it. Capturing begins here for
  // the same reason: the line is printed during the start, before the test body runs.
  void prepareDocuments(const std::string& folder) override {
    std::ofstream(folder + "/" + kPreferences, std::ios::binary) << GetParam();
    testing::internal::CaptureStderr();
  }
};

TEST_P(DamagedPreferencesTest, IsIgnoredWithALineAndLargeTextIsOff) {
  // Ends the capture begun in prepareDocuments, so what the game prints from here on is not
  // judged.
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("rvhustle: preferences.txt is not a preferences document; ignored, Large "
                     "Text off\n"),
            std::string::npos)
      << err;
  // One line break in all means that nothing else was reported either.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_FALSE(game::largeTextOn());
  EXPECT_FLOAT_EQ(engine().minimumTextSize(), 0);
  playNewGame();
  EXPECT_FLOAT_EQ(game::hud().debtTxt->layoutSize(), 18);
  // The switch writes a sound document over it.
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Large Text: Off"));
  runFrames(2);
  // The second start reads what the switch wrote, which shows that the damaged content was
  // replaced and not added to.
  restartGame();
  EXPECT_TRUE(game::largeTextOn());
}

// Some of these are valid JSON and must still be refused: a number or a string in place of the
// boolean, a bare true, an array, an object without the key. The right object followed by 5000
// spaces is refused as well, so correct content is not enough. The last is 2 << 20 = 2,097,152
// braces long.
INSTANTIATE_TEST_SUITE_P(Documents, DamagedPreferencesTest,
                         testing::Values("", "not json {", "{\"largeText\":1}",
                                         "{\"largeText\":\"true\"}", "[true]", "true",
                                         "{\"money\":500,\"statDaysPassed\":0}",
                                         std::string(2000, '[') + std::string(2000, ']'),
                                         "{\"largeText\":true}" + std::string(5000, ' '),
                                         std::string(2 << 20, '{')));

// What a script prints of each text holds the size it is drawn at.
TEST(LargeTextScriptTest, PrintTextsGivesEachTextsDrawnHeight) {
  namespace fs = std::filesystem;
  // mkdtemp writes the name it picked over the six X's, so it needs a buffer it may change; dir is
  // copied from it only afterwards.
  std::string pattern = (fs::temp_directory_path() / "rvhustle-large-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/test.script") << "frames 2\nprint texts\n";
  // Runs the program once on the shared folder and reads its output as one JSON object per line.
  // It returns 0 if the credit line is not printed, which fails the comparison at the call.
  const auto creditHeight = [&dir] {
    const std::string cmd = std::string(RVH_BINARY) + " --headless --script " + dir +
                            "/test.script --documents " + dir + " --seed 1 >" + dir + "/out";
    // The status is 0 only when the shell could run the program and it ended with exit code 0.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::istringstream lines(test::readFile(dir + "/out"));
    double h = 0;
    for (std::string line; std::getline(lines, line);) {
      const auto j = nlohmann::json::parse(line);
      if (j.at("text") == "NEW GAME") {
        EXPECT_EQ(j.at("h"), 70);
      }
      if (j.at("text") == "Made by Vorla Games") h = j.at("h").get<double>();
    }
    return h;
  };
  EXPECT_EQ(creditHeight(), 18);
  // The only change between the two runs, so the growth from 18 to 20 comes from this document.
  std::ofstream(dir + "/" + kPreferences) << "{\"largeText\":true}\n";
  EXPECT_EQ(creditHeight(), 20);
  fs::remove_all(dir);
}

}  // namespace
