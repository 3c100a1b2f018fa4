// Keeping the save: one game per documents folder, a power cut falls back to the synced copy,
// the last frame is saved on the way out, and messages name the real cause.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "tests/harness.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using game::savedGame;
using test::EngineTest;
using SyncedCopyTest = test::PlayTest;

// A scratch folder for a test's scripts and documents, removed with it.
struct Scratch {
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "rvhustle-keep-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string file(const std::string& name, const std::string& text) const {
    std::ofstream(dir + "/" + name) << text;
    return dir + "/" + name;
  }
  std::string dir;
};

const std::string kOnTheRoad =
    "tap \"NEW GAME\"\ntap \"Next\"\ntap \"Next\"\ntap \"Next\"\n"
    "tap-name nav\ntap-name loc6\ntap \"Let's go!\"\n";

nlohmann::json savedFile(const std::string& docs) {
  return nlohmann::json::parse(test::readFile(docs + "/savedData.txt"), nullptr, false);
}

long long daysOf(const nlohmann::json& save) {
  return save.is_object() ? save.value("statDaysPassed", -1LL) : -1;
}

// A shell command's exit status.
int run(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Two real games on one folder: the first holds it while it drives; the second refuses
// (headless, no one to choose) or plays unsaved, and never touches the first's files.
TEST(OneGamePerSave, ASecondGameOnTheFolderRefusesOrPlaysUnsavedAndTheFirstKeepsItsSave) {
  Scratch scratch;
  const std::string docs = scratch.dir + "/docs", binary = RVH_BINARY;
  const std::string drive = scratch.file("drive.script", kOnTheRoad + "frames 10000000\n");
  const std::string refused = scratch.file("refused.script", "frames 2\n");
  const std::string unsaved =
      scratch.file("unsaved.script",
                   "frames 2\nexpect-text \"RV Hustle is already running with this save\"\n"
                   "expect-text \"CONTINUE GAME\"\n"
                   "tap \"NEW GAME\"\ntap \"Next\"\ntap \"Next\"\ntap \"Next\"\nframes 120\n");

  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {binary.c_str(), "--headless", "--script", drive.c_str(),
                        "--documents",  docs.c_str(), nullptr};
  pid_t first = -1;
  ASSERT_EQ(
      posix_spawn(&first, binary.c_str(), &quiet, nullptr, const_cast<char* const*>(argv), environ),
      0);
  posix_spawn_file_actions_destroy(&quiet);
  // Whatever fails below, the first game does not outlive the test.
  const std::unique_ptr<pid_t, void (*)(pid_t*)> reaper(&first, [](pid_t* pid) {
    if (*pid > 0 && ::kill(*pid, SIGKILL) == 0) waitpid(*pid, nullptr, 0);
  });
  long long daysBefore = -1;
  // A guard against a run that hangs before the road, not a limit the game must keep.
  for (int looks = 0; looks < 60000 && daysBefore <= 0; ++looks) {
    const auto saved = savedFile(docs);
    if (saved.is_object() && saved.contains("currentLoc") && saved["currentLoc"] == "Travel")
      daysBefore = daysOf(saved);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GT(daysBefore, 0) << "the first game did not get on the road";

  const std::string err = scratch.dir + "/err.txt";
  EXPECT_EQ(run(binary + " --headless --script " + refused + " --documents " + docs + " 2>" + err),
            1);
  EXPECT_NE(test::readFile(err).find("RV Hustle is already running with this save"),
            std::string::npos)
      << test::readFile(err);
  EXPECT_EQ(run(binary + " --offscreen --script " + unsaved + " --documents " + docs +
                " >/dev/null 2>" + err),
            0)
      << test::readFile(err);
  // The first game's temporary files are its own; the second left none, nor a kept copy.
  for (const auto& entry : fs::directory_iterator(docs)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".tmp"))
      EXPECT_NE(name.find("." + std::to_string(first) + "."), std::string::npos) << name;
    else
      EXPECT_TRUE(name == "savedData.txt" || name == "savedData.txt.synced" || name == ".lock")
          << name;
  }

  ASSERT_EQ(::kill(first, SIGKILL), 0);
  ASSERT_EQ(waitpid(first, nullptr, 0), first);
  first = -1;
  const auto saved = savedFile(docs);
  ASSERT_TRUE(saved.is_object() && saved.contains("currentLoc"));
  EXPECT_EQ(saved["currentLoc"], "Travel") << saved.dump();
  EXPECT_GE(daysOf(saved), daysBefore) << "the second game's new game replaced the first's";
  // With the first game gone, its lock went with it.
  EXPECT_EQ(run(binary + " --headless --script " + refused + " --documents " + docs + " 2>" + err),
            0)
      << test::readFile(err);
}

// A normal exit keeps what the last frame did, though each frame saves before its work.
TEST(LastFrame, ANormalExitSavesTheLastFrame) {
  Scratch scratch;
  const std::string script = scratch.file("last.script", kOnTheRoad + "frames 97\nprint state\n");
  for (const std::string mode : {"--headless", "--offscreen"}) {
    SCOPED_TRACE(mode);
    const std::string docs = scratch.dir + "/docs" + mode, out = scratch.dir + "/out.txt";
    ASSERT_EQ(run(std::string(RVH_BINARY) + " " + mode + " --script " + script + " --documents " +
                  docs + " --seed 1 >" + out + " 2>/dev/null"),
              0);
    const auto printed = nlohmann::json::parse(test::readFile(out), nullptr, false);
    ASSERT_GT(daysOf(printed), 0) << test::readFile(out);
    EXPECT_EQ(savedFile(docs), printed);
  }
}

// A disk as XFS keeps it through a power cut: a write not yet synced is lost, its name left on
// an empty file; a synced write lasts once its name is synced. Its clock is the game's frames.
struct CuttableDisk : eng::DocumentStore {
  struct File {
    std::string bytes;
    std::uint64_t stamp = 0;
  };
  std::map<std::string, File> live, kept;  // what is seen now; what a cut leaves
  std::uint64_t stamps = 0;
  bool off = false;                   // cut: nothing reaches it until it is switched on again
  const eng::Engine* game = nullptr;  // whose frames are the clock
  std::uint64_t lastFrames = 0;

  std::optional<std::string> read(const std::string& name) override {
    auto it = live.find(name);
    return it == live.end() ? std::nullopt : std::optional(it->second.bytes);
  }
  eng::WriteProblem write(const std::string& name, const std::string& bytes,
                          std::string&) override {
    if (off) return eng::WriteProblem::None;
    live[name] = {bytes, ++stamps};
    kept[name] = {"", stamps};  // the name may reach the disk before the bytes
    return eng::WriteProblem::None;
  }
  eng::WriteProblem writeSynced(const std::string& name, const std::string& bytes,
                                std::string&) override {
    if (off) return eng::WriteProblem::None;
    kept[name] = live[name] = {bytes, ++stamps};
    return eng::WriteProblem::None;
  }
  void keep(const std::string& name) override {
    if (!off && live.count(name)) kept[name] = live[name];
  }
  bool rename(const std::string& from, const std::string& to) override {
    if (off || !live.count(from)) return false;
    live[to] = live[from];
    kept[to] = live[from];
    live.erase(from);
    kept.erase(from);
    return true;
  }
  bool losesUnsyncedWrites() const override { return true; }
  bool newer(const std::string& a, const std::string& b) override {
    auto ia = live.find(a), ib = live.find(b);
    return ia != live.end() && ib != live.end() && ia->second.stamp > ib->second.stamp;
  }
  std::chrono::steady_clock::time_point now() override {
    if (!off && game) lastFrames = game->frameCount();
    // Sixty frames are exactly a second, whatever the frame they start on.
    return std::chrono::steady_clock::time_point(
        std::chrono::nanoseconds(static_cast<long long>(lastFrames) * 1'000'000'000LL / 60));
  }
  void cut() {
    live = kept;
    off = true;
  }
};

class PowerCutTest : public test::PlayTest {
 protected:
  eng::DocumentStore* documentStore() override { return &disk_; }
  void startGame(eng::Engine& engine) override {
    disk_.game = &engine;
    PlayTest::startGame(engine);
  }
  void TearDown() override {
    disk_.off = true;  // the engine goes with the test
    PlayTest::TearDown();
  }
  CuttableDisk disk_;
};

TEST_F(PowerCutTest, ACutAtAnyMomentOfADriveContinuesFromASaveAtMostASecondOld) {
  std::mt19937 random(21);
  std::uniform_int_distribution<int> framesToCut(1, 150);
  const auto drive = [&](int frames) {
    ASSERT_TRUE(tapName("nav"));
    ASSERT_TRUE(tapName("loc6"));
    ASSERT_TRUE(tapText("Let's go!"));
    runFrames(frames);
  };
  // A game under way, quit as usual, so that every cut has a driven game to fall back to.
  drive(120);
  restartGame();
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  long long oldest = 0;
  for (int cut = 0; cut < 40; ++cut) {
    SCOPED_TRACE("cut " + std::to_string(cut));
    drive(framesToCut(random));
    ASSERT_TRUE(game::driving());
    const long long atCut = savedGame().statDaysPassed;
    disk_.cut();
    restartGame([&] {
      disk_.off = false;
      // What the cut left is kept aside, and cleared here so the copies never run out of names.
      for (const char* aside : {"savedData.txt.corrupt", "savedData.txt.corrupt.2"}) {
        disk_.live.erase(aside);
        disk_.kept.erase(aside);
      }
    });
    ASSERT_TRUE(showsText("CONTINUE GAME"));
    const long long lost = atCut - savedGame().statDaysPassed;
    EXPECT_GE(lost, 0);
    EXPECT_LE(lost, 60) << "frames of driving lost";
    oldest = std::max(oldest, lost);
    ASSERT_TRUE(tapText("CONTINUE GAME"));
  }
  RecordProperty("oldestFallbackFrames", static_cast<int>(oldest));
  std::cout << "the oldest save a cut fell back to: " << oldest << " frames\n";
}

// An empty save on disk, as a power cut leaves it: the synced copy is the game, and the empty
// file is kept aside with one line said.
TEST_F(SyncedCopyTest, AnEmptySaveOnDiskContinuesFromTheSyncedCopy) {
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(tapName("loc6"));
  ASSERT_TRUE(tapText("Let's go!"));
  runFrames(200);
  const std::string save = documents() + "/savedData.txt";
  long long synced = -1;
  testing::internal::CaptureStderr();
  restartGame([&] {
    synced = daysOf(nlohmann::json::parse(test::readFile(save + ".synced"), nullptr, false));
    std::ofstream(save, std::ios::trunc);
  });
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_GT(synced, 0);
  EXPECT_TRUE(showsText("CONTINUE GAME"));
  EXPECT_EQ(savedGame().statDaysPassed, synced);
  EXPECT_EQ(err,
            "rvhustle: savedData.txt is not a saved game; kept as savedData.txt.corrupt, "
            "continuing from the last synced save\n");
  EXPECT_TRUE(fs::exists(save + ".corrupt"));
  EXPECT_EQ(test::readFile(save + ".corrupt"), "");
  engine().files.flush();
  EXPECT_EQ(daysOf(savedFile(documents())), synced);  // written straight back
}

// The misleading lines of the past, each with the one it gives now.
TEST(Messages, EachNamesTheRealCause) {
  Scratch scratch;
  const std::string binary = RVH_BINARY, file = scratch.file("a-file", "not a folder");
  const std::string script = scratch.file("quit.script", "frames 2\n");
  const std::string docs = scratch.dir + "/docs";
  fs::create_directories(docs + "/savedData.txt");
  const std::string tooLong = scratch.dir + "/" + std::string(PATH_MAX, 'x');
  struct Case {
    std::string what, environment, documents, said, notSaid;
  };
  const Case cases[] = {
      {"a documents folder under a file", "", file + "/docs",
       file + " is a file where a folder should be", "No such file or directory"},
      {"XDG_DATA_HOME is a file", "XDG_DATA_HOME=" + file, "",
       file + " is a file where a folder should be", "cannot be read;"},
      {"XDG_DATA_HOME is longer than the system allows", "XDG_DATA_HOME=" + tooLong, "",
       "more than the system allows", "cannot be read;"},
      {"HOME and XDG_DATA_HOME unset", "-u HOME -u XDG_DATA_HOME", "",
       "neither XDG_DATA_HOME nor HOME is set: the documents folder is " + scratch.dir +
           "/rvhustle-documents",
       "\n\n"},
      {"a folder given", "", docs, "the documents folder is " + docs, "\n\n"},
      {"a save that is a folder", "", docs, "savedData.txt cannot be read (not a regular file)",
       "\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string err = scratch.dir + "/err.txt";
    run("cd " + scratch.dir + " && env " + c.environment + " " + binary + " --headless --script " +
        script + (c.documents.empty() ? "" : " --documents " + c.documents) + " 2>" + err);
    const std::string said = test::readFile(err);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(said.find(c.notSaid), std::string::npos) << said;
  }
}

// The last write of a run fails: it is said before the game ends, with what stood in the way.
TEST_F(EngineTest, AFinalWriteThatFailsIsSaidBeforeTheGameEnds) {
  auto& files = engine().files;
  ASSERT_TRUE(files.writeDocument("savedData.txt", "{\"money\":500}"));
  files.flush();
  const std::string save = files.documentPath("savedData.txt");
  const std::string temp = save + "." + std::to_string(::getpid()) + ".tmp";
  fs::create_directories(temp + "/in the way");
  files.writeDocument("savedData.txt", "{\"money\":1}");
  testing::internal::CaptureStderr();
  restartGame();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write " + save), std::string::npos) << err;
  EXPECT_NE(err.find(temp + " is in the way"), std::string::npos) << err;
  fs::remove_all(temp);
}

}  // namespace
