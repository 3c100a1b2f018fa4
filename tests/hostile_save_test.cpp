// Saves made to hurt: each reaches the title, the player's file is kept (aside with its bytes,
// or untouched where it cannot be read), and nothing outside the game's folders is opened.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "tests/harness.hpp"

namespace {

namespace fs = std::filesystem;

// The documents folder, and a folder beside it that links in a hostile save may point into.
struct Folders {
  fs::path docs, outside;
};

void put(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string nested(int depth) {
  return "{\"x\":" + std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']') + "}";
}

// A game ten days in, so the title offers to continue it, with fields of its own.
std::string gameWith(const std::string& fields) {
  return R"({"statDaysPassed":10,)" + fields + "}";
}

struct HostileSave {
  const char* what;
  std::function<void(const Folders&)> make;  // puts the save, and what lies beside it, in place
  const char* keptAs;  // where the player's bytes are after the start; "" when left untouched
  const char* said;    // part of the line on standard error
  // A save that loads after repairs is kept as it was beside it, and the game continues it.
  bool continues() const { return std::string(keptAs).starts_with("savedData.txt.before-repair"); }
};

std::function<void(const Folders&)> saving(const std::string& bytes) {
  return [bytes](const Folders& f) { put(f.docs / "savedData.txt", bytes); };
}

const std::vector<HostileSave>& hostileSaves() {
  static const std::vector<HostileSave> saves = {
      {"nested far deeper than any save", saving(nested(100000)), "savedData.txt.corrupt",
       "not a saved game"},
      {"larger than any save", saving("{\"x\":\"" + std::string(2 << 20, 'a') + "\"}"),
       "savedData.txt.corrupt", "not a saved game"},
      {"a second damaged save beside the first kept one",
       [](const Folders& f) {
         put(f.docs / "savedData.txt.corrupt", "the first");
         put(f.docs / "savedData.txt", "{");
       },
       "savedData.txt.corrupt.2", "kept as savedData.txt.corrupt.2"},
      {"a pipe, which would block a read",
       [](const Folders& f) { ASSERT_EQ(mkfifo((f.docs / "savedData.txt").c_str(), 0600), 0); }, "",
       "cannot be read"},
      {"a folder", [](const Folders& f) { fs::create_directory(f.docs / "savedData.txt"); }, "",
       "cannot be read"},
      {"a link to a device",
       [](const Folders& f) { fs::create_symlink("/dev/zero", f.docs / "savedData.txt"); }, "",
       "cannot be read"},
      {"a link to a save outside the documents",
       [](const Folders& f) {
         put(f.outside / "theirs.txt", gameWith(R"("money":7)"));
         fs::create_symlink(f.outside / "theirs.txt", f.docs / "savedData.txt");
       },
       "", "cannot be read"},
      {"a picture named by a traversal",
       saving(gameWith(R"("crewCook":{"name":"X","img":"../../../../etc/passwd"})")),
       "savedData.txt.before-repair", "img: not a picture name"},
      {"a picture name cut short by a NUL",
       saving(gameWith(R"("uniformData":[{"img":"u1","lock":false,"msg":""},)"
                       R"({"img":"u2\u0000/../../../etc/passwd","lock":false,"msg":""}])")),
       "savedData.txt.before-repair", "img: not a picture name"},
      {"a picture that is a device",
       saving(gameWith(R"("playerUniform":{"img":"/dev/zero","lock":false,"msg":""})")),
       "savedData.txt.before-repair", "img: not a picture name"},
      {"a picture that is the standard input",
       saving(gameWith(R"("crewHolderArray":[{"name":"X","img":"/proc/self/fd/0"}])")),
       "savedData.txt.before-repair", "img: not a picture name"},
      {"a road position near the largest double", saving(gameWith(R"("shipXPos":1e308)")),
       "savedData.txt.before-repair", "shipXPos"},
      {"a road position past the largest whole number", saving(gameWith(R"("shipXPos":4.7e18)")),
       "savedData.txt.before-repair", "shipXPos"},
      {"money far beyond what play reaches", saving(gameWith(R"("money":1e300)")),
       "savedData.txt.before-repair", "money"},
      {"a string where a number belongs", saving(gameWith(R"("money":"lots")")),
       "savedData.txt.before-repair", "money"},
      {"a list where a record belongs", saving(gameWith(R"("crewCook":[1,2])")),
       "savedData.txt.before-repair", "crewCook"},
      {"null where a record belongs", saving(gameWith(R"("currentLoc":null)")),
       "savedData.txt.before-repair", "currentLoc"},
      {"null for the whole save", saving("null"), "savedData.txt.corrupt", "not a saved game"},
      {"a list for the whole save", saving(R"([{"statDaysPassed":10}])"), "savedData.txt.corrupt",
       "not a saved game"},
      {"leftover temporary files that link outside the documents",
       [](const Folders& f) {
         put(f.outside / "victim", "not the game's");
         fs::create_symlink(f.outside / "victim", f.docs / "savedData.txt.tmp");
         fs::create_symlink(f.outside / "victim", f.docs / "savedData.txt.before-repair.tmp");
         put(f.docs / "savedData.txt", gameWith(R"("money":"lots")"));
       },
       "savedData.txt.before-repair", "kept as savedData.txt.before-repair"},
  };
  return saves;
}

// What a folder holds, by name: a file's bytes, a link's target, or the kind of anything else.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const fs::path& folder) {
  Snapshot held;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path& p = entry.path();
    const auto status = fs::symlink_status(p);
    std::string& what = held[p.filename().string()];
    if (fs::is_symlink(status))
      what = "link to " + fs::read_symlink(p).string();
    else if (fs::is_regular_file(status))
      what = "file " + test::readFile(p.string());
    else
      what = "kind " + std::to_string(static_cast<int>(status.type()));
  }
  return held;
}

// The save's bytes are where the case says (or the save is as it was), everything else the
// documents held is still there, untouched, and so is everything outside. The game's own
// leftovers (.tmp) are cleared at start.
void expectKept(const HostileSave& save, const Folders& f, const Snapshot& docsBefore,
                const Snapshot& outsideBefore) {
  Snapshot docs = snapshot(f.docs);
  std::erase_if(docs, [](const auto& held) { return held.first.ends_with(".tmp"); });
  for (const auto& [name, what] : docsBefore) {
    if (name.ends_with(".tmp")) continue;
    const std::string& now =
        name == "savedData.txt" && *save.keptAs ? docs[save.keptAs] : docs[name];
    EXPECT_EQ(now, what) << name << " is kept";
  }
  EXPECT_EQ(snapshot(f.outside), outsideBefore) << "nothing outside the documents changes";
}

class HostileSaveTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    folders_ = {documents(), documents() + "-outside"};
    fs::create_directory(folders_.outside);
  }
  void TearDown() override {
    fs::remove_all(folders_.outside);
    GameTest::TearDown();
  }

  fs::path doc(const std::string& name) const { return fs::path(documents()) / name; }
  void write(const std::string& name, const std::string& bytes) const { put(doc(name), bytes); }
  const Folders& folders() const { return folders_; }

 private:
  Folders folders_;
};

TEST_F(HostileSaveTest, EachReachesTheTitleAndThePlayersFileIsKept) {
  for (const HostileSave& save : hostileSaves()) {
    SCOPED_TRACE(save.what);
    Snapshot docsBefore, outsideBefore;
    testing::internal::CaptureStderr();
    restartGame([&] {
      for (const Folders& f = folders(); const fs::path& folder : {f.docs, f.outside})
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
      save.make(folders());
      docsBefore = snapshot(folders().docs);
      outsideBefore = snapshot(folders().outside);
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(showsText("NEW GAME"));
    EXPECT_EQ(showsText("CONTINUE GAME"), save.continues());
    EXPECT_NE(err.find(save.said), std::string::npos) << err;
    if (save.continues()) {
      ASSERT_TRUE(tapText("CONTINUE GAME"));
      EXPECT_TRUE(showsText("Welcome Back!"));
    } else {
      ASSERT_TRUE(tapText("NEW GAME"));
      EXPECT_TRUE(showsText("$500"));
    }
    runFrames(30);
    engine().files.flush();
    expectKept(save, folders(), docsBefore, outsideBefore);
  }
}

// Pictures a save names by a path out of the resources are taken from the tables instead, and
// the game plays on.
TEST_F(HostileSaveTest, PicturesNamedOutsideTheResourcesAreNeverOpened) {
  const std::string crewOut =
      R"({"statDaysPassed":5,"crewCook":{"name":"X","img":"../../../../etc/passwd"},)"
      R"("crewHolderArray":[{"name":"X","img":"../../../../etc/passwd"}],)"
      R"("uniformData":[{"img":"u1","lock":false,"msg":""},)"
      R"({"img":"/dev/zero\u0000","lock":false,"msg":""}]})";
  testing::internal::CaptureStderr();
  restartGame([&] { write("savedData.txt", crewOut); });
  ASSERT_TRUE(tapText("CONTINUE GAME"));
  runFrames(5);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("img: not a picture name"), std::string::npos) << err;
  EXPECT_EQ(err.find("passwd"), std::string::npos) << "never asked for: " << err;
  EXPECT_EQ(err.find("zero"), std::string::npos) << "never asked for: " << err;
  ASSERT_TRUE(game::savedGame().crewCook);
  const auto& crew = game::roster();
  EXPECT_TRUE(std::any_of(crew.begin(), crew.end(), [](const game::CrewRecord& c) {
    return c.img == game::savedGame().crewCook->img;
  })) << game::savedGame().crewCook->img;
  EXPECT_EQ(game::savedGame().uniformData[1].img, game::tables().uniformData[1].img);
  EXPECT_TRUE(showsText("Welcome Back!"));
}

// What a write cut short leaves beside the save is cleared away at the next start, also when the
// game then writes nothing (its save cannot be read, so it runs unsaved).
TEST_F(HostileSaveTest, ALeftoverTemporaryFileIsRemovedAtStart) {
  restartGame([&] {
    fs::remove(doc("savedData.txt"));
    fs::create_directory(doc("savedData.txt"));
    write("savedData.txt.tmp", "half a save");
  });
  engine().files.flush();
  EXPECT_FALSE(fs::exists(doc("savedData.txt.tmp")));
  EXPECT_TRUE(showsText("NEW GAME"));
}

// The real game, every file it opens logged by a preloaded library (the path asked for and the
// file the descriptor reaches), loads each hostile save and plays on from the title. Only the
// resource folder, the documents folder and the script it is given are ever opened: the headless
// game needs nothing of the system at run time beyond the libraries the loader maps, which do
// not pass through open().
class HostileSaveRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rvhustle-hostile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
    put(dir_ / "title.script",
        "expect-text \"NEW GAME\"\nexpect-no-text \"CONTINUE GAME\"\ntap \"NEW GAME\"\n"
        "expect-text \"$500\"\nframes 30\n");
    put(dir_ / "continue.script",
        "tap \"CONTINUE GAME\"\nexpect-text \"Welcome Back!\"\n"
        "tap-name player\nframes 20\ntap-name characterBack\nframes 30\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the game on the save; its exit status, with what it said and the paths it opened.
  int run(const HostileSave& save, const Folders& f, std::string& said,
          std::vector<fs::path>& opened) const {
    const fs::path log = dir_ / "opened", err = dir_ / "err";
    fs::remove(log);
    const std::string script = (dir_ / (save.continues() ? "continue" : "title")).string();
    const std::string cmd = "RVH_OPEN_LOG='" + log.string() + "' LD_PRELOAD='" +
                            RVH_OPEN_LOG_LIBRARY + "' ASAN_OPTIONS=\"$ASAN_OPTIONS" +
                            ":verify_asan_link_order=0\" '" + RVH_BINARY +
                            "' --headless --seed 1 --script '" + script + ".script' --documents '" +
                            f.docs.string() + "' >/dev/null 2>'" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    said = test::readFile(err.string());
    std::istringstream lines(test::readFile(log.string()));
    opened.clear();
    for (std::string line; std::getline(lines, line);) opened.push_back(line);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  fs::path dir_;
};

bool within(const fs::path& folder, const fs::path& path) {
  const fs::path p = path.lexically_normal();
  return std::mismatch(folder.begin(), folder.end(), p.begin(), p.end()).first == folder.end();
}

TEST_F(HostileSaveRunTest, TheGameOpensNothingOutsideItsFolders) {
  const fs::path resources = fs::canonical(RVH_RESOURCE_DIR);
  for (const HostileSave& save : hostileSaves()) {
    SCOPED_TRACE(save.what);
    const Folders f{dir_ / "docs", dir_ / "outside"};
    for (const fs::path& folder : {f.docs, f.outside}) {
      fs::remove_all(folder);
      fs::create_directory(folder);
    }
    save.make(f);
    const Snapshot docsBefore = snapshot(f.docs), outsideBefore = snapshot(f.outside);
    std::string said;
    std::vector<fs::path> opened;
    EXPECT_EQ(run(save, f, said, opened), 0) << said;
    EXPECT_NE(said.find(save.said), std::string::npos) << said;
    expectKept(save, f, docsBefore, outsideBefore);
    ASSERT_TRUE(std::any_of(opened.begin(), opened.end(), [&](const fs::path& p) {
      return within(resources, p);
    })) << "the log holds what the game opened";
    for (const fs::path& p : opened) {
      const bool allowed = within(resources, p) || within(f.docs, p) ||
                           (p.parent_path() == dir_ && p.extension() == ".script");
      EXPECT_TRUE(allowed) << "opened " << p;
    }
  }
}

}  // namespace
