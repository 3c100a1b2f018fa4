// What the game says when its save cannot be kept, and the save's backup and restore, through a
// document store like the browser's.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "engine/layout_check.hpp"
#include "game/core/hud.hpp"
#include "game/core/popup.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/flow/layout_rules.hpp"
#include "game/flow/travel.hpp"
#include "tests/harness.hpp"

namespace {

using eng::WriteProblem;
using game::hud;
using game::savedGame;

const std::string kFull = "Your progress can't be saved in this browser: storage is full";
const std::string kAgain = "Your progress is saved again";
const std::string kHome = "Add RV Hustle to your home screen to keep your save safe";

// Documents in memory that refuse writes while told to; the player's file answers when the
// test says so, as the page's picker does between frames.
struct TestStore : test::MemoryStore {
  std::map<std::string, std::string> offered;
  Chosen asked;
  int keepAsks = 0;
  bool dropped = false;

  std::string place() const override { return "in this browser"; }
  void offer(const std::string& name, const std::string& bytes) override { offered[name] = bytes; }
  void ask(Chosen chosen) override { asked = std::move(chosen); }
  void keepForGood() override { ++keepAsks; }
  bool mayBeDropped() override { return dropped; }
};

class SaveNoticeTest : public test::GameTest {
 protected:
  eng::DocumentStore* documentStore() override { return &storage; }
  TestStore storage;

  std::string topLine() { return hud().topUiTxt->text(); }
  int shown(const std::string& text) {
    int n = 0;
    for (const auto& t : texts()) n += t == text;
    return n;
  }
  void expectLayoutHolds() {
    const auto faults = eng::layoutFaults(engine(), game::layoutRules());
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
  void exitToTitle() {
    ASSERT_TRUE(tapName("settings"));
    ASSERT_TRUE(tapText("Exit to Main Menu"));
  }
  // Settings and "Restore Save": the picker is up, the world paused.
  void askToRestore() {
    ASSERT_TRUE(tapName("settings"));
    ASSERT_TRUE(tapText("Restore Save"));
    ASSERT_TRUE(storage.asked);
  }
  // The player's answer from the picker, and the frames to act on it.
  void answer(std::optional<std::string> bytes) {
    storage.asked(std::move(bytes));
    runFrames(2);
  }
  // The save in the store is the running game's, as it stood a frame ago (the tick saves first).
  void expectSavedAsPlayed() {
    EXPECT_NEAR(game::readSave(storage.documents.at("savedData.txt"))->debtMoney,
                savedGame().debtMoney, 0.5);
  }
};

TEST_F(SaveNoticeTest, EachRefusalIsSaidOnceOnTheTitleAndTheHudAndSoIsItsEnd) {
  struct Case {
    WriteProblem problem;
    std::string said;
  };
  const Case cases[] = {
      {WriteProblem::Full, kFull},
      {WriteProblem::Refused,
       "Your progress can't be saved in this browser: it does not allow storage"},
  };
  for (const Case& c : cases) {
    storage.documents.clear();
    storage.refusing = c.problem;
    restartGame();
    EXPECT_EQ(shown(c.said), 1) << c.said;
    expectLayoutHolds();
    playNewGame();
    EXPECT_EQ(topLine(), c.said);
    expectLayoutHolds();
    runFrames(60);
    EXPECT_FALSE(storage.documents.count("savedData.txt")) << "nothing kept meanwhile";

    // Writes work again: the next frame's save is kept, and the HUD says so, once.
    storage.refusing = WriteProblem::None;
    runFrames(2);
    EXPECT_EQ(topLine(), kAgain);
    expectSavedAsPlayed();
    exitToTitle();
    EXPECT_EQ(shown(kAgain), 1) << "the title has not said it yet";
    EXPECT_EQ(shown(c.said), 0);
    playNewGame();
    EXPECT_EQ(topLine(), "No New Messages");
    exitToTitle();
    EXPECT_EQ(shown(kAgain), 0) << "said once";
  }
}

TEST_F(SaveNoticeTest, StorageFillingUpInPlayIsSaidAtOnceAndTheTitleSaysItNext) {
  playNewGame();
  EXPECT_EQ(topLine(), "No New Messages");
  storage.refusing = WriteProblem::Full;
  runFrames(2);
  EXPECT_EQ(topLine(), kFull);
  exitToTitle();
  EXPECT_EQ(shown(kFull), 1);
}

TEST_F(SaveNoticeTest, ASaveTooLargeToReadBackIsNeverWrittenAndTheOldOneStays) {
  playNewGame();
  runFrames(2);
  const std::string kept = storage.documents.at("savedData.txt");
  savedGame().unknown["notes"] = '"' + std::string(eng::Files::kLargestDocument, 'x') + '"';
  runFrames(2);
  EXPECT_EQ(topLine(), "Your progress can't be saved in this browser: the save is too big");
  EXPECT_EQ(storage.documents.at("savedData.txt"), kept);
}

TEST_F(SaveNoticeTest, BackUpHandsThePlayerTheSaveAsItStands) {
  playNewGame();
  runFrames(2);
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Back Up Save"));
  EXPECT_EQ(storage.offered.at("savedData.txt"), storage.documents.at("savedData.txt"));
  EXPECT_EQ(topLine(), "Save backed up");
}

TEST_F(SaveNoticeTest, ARestoredSaveGoesThroughTheLoaderAndTheOneItReplacesIsKeptAside) {
  playNewGame();
  askToRestore();
  const std::string before = storage.documents.at("savedData.txt");
  // Money of the wrong type is repaired by the loader, which keeps the file as it came.
  const std::string restored = R"({"statDaysPassed":3600,"money":"lots","debtMoney":123})";
  answer(restored);
  EXPECT_EQ(shown("CONTINUE GAME"), 1) << "back at the title, ready to continue";
  EXPECT_EQ(storage.documents.at("savedData.txt.replaced"), before);
  EXPECT_EQ(storage.documents.at("savedData.txt.before-repair"), restored);
  EXPECT_EQ(savedGame().debtMoney, 123);
  EXPECT_EQ(savedGame().money, 500);
  EXPECT_EQ(game::readSave(storage.documents.at("savedData.txt"))->debtMoney, 123);
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  EXPECT_EQ(savedGame().statDaysPassed, 3600);
}

TEST_F(SaveNoticeTest, AFileThatIsNoSaveIsRefusedAndTheGamePlaysOn) {
  playNewGame();
  for (const std::string damaged : {"", "{\"money\":", "[1,2,3]", "not a save"}) {
    askToRestore();
    answer(damaged);
    EXPECT_EQ(topLine(), "That file is not an RV Hustle save") << damaged;
    EXPECT_TRUE(game::popupShows(game::PopupKind::Settings)) << "still in the game";
    ASSERT_TRUE(tapName("notificationBack"));
  }
  runFrames(2);
  EXPECT_FALSE(storage.documents.count("savedData.txt.replaced"));
  expectSavedAsPlayed();
}

TEST_F(SaveNoticeTest, AnAnswerAfterThePopupClosedOrNoFileAtAllChangesNothing) {
  playNewGame();
  askToRestore();
  ASSERT_TRUE(tapName("notificationBack"));
  answer(R"({"statDaysPassed":3600})");
  askToRestore();
  answer(std::nullopt);
  EXPECT_TRUE(game::popupShows(game::PopupKind::Settings));
  EXPECT_FALSE(storage.documents.count("savedData.txt.replaced"));
  EXPECT_EQ(savedGame().statDaysPassed, 0);
}

TEST_F(SaveNoticeTest, TheHomeScreenIsAdvisedOnceWhereTheSaveMayBeDropped) {
  storage.dropped = true;
  restartGame();
  EXPECT_EQ(shown(kHome), 1);
  expectLayoutHolds();
  playNewGame();
  exitToTitle();
  EXPECT_EQ(shown(kHome), 0);
}

TEST_F(SaveNoticeTest, TheStorageIsAskedToKeepTheSaveOnceATripIsMade) {
  playNewGame();
  EXPECT_EQ(storage.keepAsks, 0);
  driveByShortcut(2);
  ASSERT_EQ(savedGame().currentLoc, 2);
  EXPECT_GE(storage.keepAsks, 1);
}

// Without a store the backup is a file beside the save, and a restore takes it back.
class DiskBackupTest : public test::PlayTest {};

TEST_F(DiskBackupTest, TheBackupBesideTheSaveRestoresIt) {
  runFrames(2);
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Back Up Save"));
  engine().files.flush();
  const std::string backup = test::readFile(documents() + "/savedData.txt.backup");
  ASSERT_TRUE(game::readSave(backup));
  ASSERT_TRUE(tapName("notificationBack"));
  savedGame().money = 12345;
  runFrames(2);
  ASSERT_TRUE(tapName("settings"));
  ASSERT_TRUE(tapText("Restore Save"));
  runFrames(2);
  EXPECT_EQ(savedGame().money, 500);
  engine().files.flush();
  EXPECT_EQ(game::readSave(test::readFile(documents() + "/savedData.txt.replaced"))->money, 12345);
}

}  // namespace
