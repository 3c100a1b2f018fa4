// The automation script through the real binary: exit statuses, messages and printed JSON.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out, err;
};

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rvhustle-script-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome run(const std::string& script, const std::string& flags = "--headless") {
    const std::string file = dir_ + "/test.script";
    std::ofstream(file) << script;
    const std::string cmd = std::string(RVH_BINARY) + " " + flags + " --script " + file +
                            " --documents " + dir_ + "/docs --seed 3 >" + dir_ + "/out 2>" + dir_ +
                            "/err";
    const int raw = std::system(cmd.c_str());
    auto slurp = [](const std::string& path) {
      std::ostringstream s;
      s << std::ifstream(path).rdbuf();
      return s.str();
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir_ + "/out"), slurp(dir_ + "/err")};
  }

  std::string dir_;
};

TEST_F(ScriptTest, BadScriptsExit2NamingTheLineBeforeAnythingRuns) {
  struct Case {
    std::string script;
    const char* message;
  };
  const Case cases[] = {
      {"frames 1\nscreenshoot x.png\n", "line 3: unknown command screenshoot"},
      {"tap \"NEW GAME\n", "line 2: unterminated quote"},
      {"# comment\n\ntouch began 1 10\n", "line 4: usage: touch"},
      {"frames many\n", "line 2: frames needs a whole number"},
      {"print everything\n", "line 2: print needs"},
      {"key sideways left\n", "line 2: key needs down or up"},
      {"simulate rain\n", "line 2: simulate needs update-ready"},
      // Numbers say what they mean or are refused: no exponents, no hexadecimal, nothing that
      // a conversion would cut short or overflow.
      {"frames 1e3\n", "line 2: frames needs a whole number"},
      {"frames 0x10\n", "line 2: frames needs a whole number"},
      {"frames -1\n", "line 2: frames needs a whole number"},
      {"frames 1000000001\n", "line 2: frames needs a whole number"},
      {std::string("frames 1\0\n", 10), "line 2: frames needs a whole number"},
      {"seed 1e3\n", "line 2: seed needs a whole number"},
      {"seed 18446744073709551616\n", "line 2: seed needs a whole number"},
      {"wait 1e300\n", "line 2: wait needs milliseconds"},
      {"wait 1e-320\n", "line 2: wait needs milliseconds"},
      {"wait inf\n", "line 2: wait needs milliseconds"},
      {"tap-at 1e39 10\n", "line 2: tap-at needs X and Y"},
      {"tap-at 1e-46 10\n", "line 2: tap-at needs X and Y"},
      {"tap-at 10 nan\n", "line 2: tap-at needs X and Y"},
      {"touch began 1 1e39 10\n", "line 2: touch needs X and Y"},
      {"touch began 1000 1 10\n", "line 2: touch id must be"},
  };
  for (const auto& c : cases) {
    const Outcome r = run("print texts\n" + c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave " << r.err;
    EXPECT_EQ(r.out, "") << "nothing runs before the whole script is read";
  }
}

TEST_F(ScriptTest, FailedExpectationExits1WithWhatWasSeen) {
  const Outcome r = run("frames 2\nexpect-text \"NO SUCH BUTTON\"\nprint texts\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 2: expect-text failed"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "the run stops at the failed line";
  const Outcome tap = run("tap-name nav\n");
  EXPECT_EQ(tap.status, 1);
  EXPECT_NE(tap.err.find("line 1: tap-name failed"), std::string::npos) << tap.err;
}

TEST_F(ScriptTest, HeadlessScreenshotFailsClearly) {
  const Outcome r = run("screenshot " + dir_ + "/shot.png\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--offscreen"), std::string::npos) << r.err;
}

TEST_F(ScriptTest, PrintsOneJsonObjectALine) {
  const Outcome ok = run("frames 3\nprint state\nprint runtime\nexpect-no-text \"x\"\nquit\n");
  EXPECT_EQ(ok.status, 0) << ok.err;
  std::istringstream lines(ok.out);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << line;
    ++count;
  }
  EXPECT_EQ(count, 2);
}

// The resources the game asked for, each once: what the title shows and plays, not what start-up
// only preloads. A simulated new version shows on the title.
TEST_F(ScriptTest, PrintsTheResourcesAskedForAndSimulatesANewVersion) {
  const Outcome r =
      run("frames 2\nexpect-no-text \"A new version is ready\"\nsimulate update-ready\nframes 1\n"
          "expect-text \"A new version is ready\"\nprint resources\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::map<std::string, std::string> kinds;
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line);
    EXPECT_TRUE(kinds.emplace(j.at("resource"), j.at("kind")).second) << line;
  }
  EXPECT_EQ(kinds["images/title.jpg"], "picture");
  EXPECT_EQ(kinds["audio/bgmusic.mp3"], "music");
  EXPECT_EQ(kinds.count("audio/menuOpen.mp3"), 0u) << "preloaded, never played";
}

// Whole numbers in range run as written.
TEST_F(ScriptTest, PlainNumbersRunAsWritten) {
  const Outcome r =
      run("seed 007\nframes 0\nframes 3\nwait 16.5\ntap-at -20.25 10\n"
          "touch began 999 480 320.5\ntouch ended 999 480 320.5\nquit\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// What is not a small regular file is refused before it is read: it could block or never end.
TEST_F(ScriptTest, AScriptThatIsNoFileExits2) {
  for (const std::string& path : {dir_, std::string("/dev/zero"), dir_ + "/missing.script"}) {
    const std::string cmd = std::string(RVH_BINARY) + " --headless --script " + path +
                            " --documents " + dir_ + "/docs 2>" + dir_ + "/err";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << path;
    std::ostringstream err;
    err << std::ifstream(dir_ + "/err").rdbuf();
    EXPECT_NE(err.str().find("cannot read script " + path), std::string::npos) << err.str();
  }
}

TEST_F(ScriptTest, WrongFlagsPrintTheUsageAndExit2) {
  for (const char* flags :
       {"--headless --bogus", "--headless --seed -4", "--headless --seed", "--headless --seed +4",
        "--headless --seed 1e3", "--headless --documents"}) {
    const Outcome r = run("frames 1\n", flags);
    EXPECT_EQ(r.status, 2) << flags;
    EXPECT_NE(r.err.find("usage: rvhustle"), std::string::npos) << flags;
  }
  const std::string cmd = std::string(RVH_BINARY) + " --help >" + dir_ + "/help";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::ostringstream help;
  help << std::ifstream(dir_ + "/help").rdbuf();
  for (const char* word : {"--headless", "--script", "--documents", "--seed", "tap-image",
                           "print texts|objects|state|runtime", "expect-no-text"})
    EXPECT_NE(help.str().find(word), std::string::npos) << word;
}

}  // namespace
