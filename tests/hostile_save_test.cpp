// Saves made to hurt: each reaches the title, the player's file is kept (aside with its bytes,
// or untouched where it cannot be read), and nothing outside the game's folders is read.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"
#include "tests/harness.hpp"

namespace {

namespace fs = std::filesystem;

class HostileSaveTest : public test::GameTest {
 public:
  fs::path doc(const std::string& name) const { return fs::path(documents()) / name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(doc(name), std::ios::binary) << bytes;
  }
};

std::string nested(int depth) {
  return "{\"x\":" + std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']') + "}";
}

TEST_F(HostileSaveTest, EachReachesTheTitleAndThePlayersFileIsKept) {
  struct Case {
    const char* what;
    std::function<void(HostileSaveTest&)> make;
    const char* keptAs;  // where the player's bytes must be after the start; "" if untouched
    const char* said;    // part of the line on standard error
  };
  const Case cases[] = {
      {"nested far deeper than any save",
       [](HostileSaveTest& t) { t.write("savedData.txt", nested(100000)); },
       "savedData.txt.corrupt", "not a saved game"},
      {"larger than any save",
       [](HostileSaveTest& t) {
         t.write("savedData.txt", "{\"x\":\"" + std::string(2 << 20, 'a') + "\"}");
       },
       "savedData.txt.corrupt", "not a saved game"},
      {"a second damaged save beside the first kept one",
       [](HostileSaveTest& t) {
         t.write("savedData.txt.corrupt", "the first");
         t.write("savedData.txt", "{");
       },
       "savedData.txt.corrupt.2", "kept as savedData.txt.corrupt.2"},
      {"a pipe, which would block a read",
       [](HostileSaveTest& t) { ASSERT_EQ(mkfifo(t.doc("savedData.txt").c_str(), 0600), 0); }, "",
       "cannot be read"},
      {"a folder", [](HostileSaveTest& t) { fs::create_directory(t.doc("savedData.txt")); }, "",
       "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string before;
    testing::internal::CaptureStderr();
    restartGame([&] {
      for (const char* name : {"savedData.txt", "savedData.txt.corrupt", "savedData.txt.corrupt.2"})
        fs::remove_all(doc(name));
      c.make(*this);
      if (fs::is_regular_file(doc("savedData.txt")))
        before = test::readFile(doc("savedData.txt").string());
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(showsText("NEW GAME"));
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    if (*c.keptAs) {
      EXPECT_EQ(test::readFile(doc(c.keptAs).string()), before);
    } else {
      EXPECT_TRUE(fs::exists(fs::symlink_status(doc("savedData.txt"))));
      EXPECT_FALSE(fs::is_regular_file(doc("savedData.txt"))) << "left as it was";
    }
    if (std::string(c.keptAs) == "savedData.txt.corrupt.2") {
      EXPECT_EQ(test::readFile(doc("savedData.txt.corrupt").string()), "the first");
    }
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
  ASSERT_TRUE(game::savedData.crewCook);
  const auto& crew = game::tables.crewData;
  EXPECT_TRUE(std::any_of(crew.begin(), crew.end(), [](const game::CrewRecord& c) {
    return c.img == game::savedData.crewCook->img;
  })) << game::savedData.crewCook->img;
  EXPECT_EQ(game::savedData.uniformData[1].img, game::tables.uniformData[1].img);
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

}  // namespace
