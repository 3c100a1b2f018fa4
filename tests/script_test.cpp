// The real binary's command line and automation scripts: exit statuses, messages and printed
// JSON.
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

// The status is -1 when the program was ended by a signal, so a crash cannot match an expected
// exit status.
struct Outcome {
  int status;
  std::string out, err;
};

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rvhustle-script-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, which is why the pattern is a string
    // of our own and is read back afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome run(const std::string& script, const std::string& flags = "--headless") {
    const std::string file = dir_ + "/test.script";
    std::ofstream(file) << script;
    return shell(std::string(RVH_BINARY) + " " + flags + " --script " + file);
  }

  // The binary's command line as a shell runs it, in the test's documents folder.
  Outcome shell(const std::string& command) {
    const std::string cmd =
        command + " --documents " + dir_ + "/docs --seed 3 >" + dir_ + "/out 2>" + dir_ + "/err";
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
  // The print after the failed line must leave no output. Status 1 tells a failed run from a
  // script that could not be read, which gives 2.
  const Outcome r = run("frames 2\nexpect-text \"NO SUCH BUTTON\"\nprint texts\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 2: expect-text failed"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "the run stops at the failed line";
  // Nothing by that name is on the screen at the start, so the tap must fail rather than be passed
  // over.
  const Outcome tap = run("tap-name nav\n");
  EXPECT_EQ(tap.status, 1);
  EXPECT_NE(tap.err.find("line 1: tap-name failed"), std::string::npos) << tap.err;
}

TEST_F(ScriptTest, HeadlessScreenshotFailsClearly) {
  // Without a renderer there is no picture to save, and the message must name the option that
  // gives one.
  const Outcome r = run("screenshot " + dir_ + "/shot.png\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--offscreen"), std::string::npos) << r.err;
}

TEST_F(ScriptTest, PrintsOneJsonObjectALine) {
  // The two prints give one line each; the expectation and quit print nothing, hence the count of
  // 2.
  const Outcome ok = run("frames 3\nprint state\nprint runtime\nexpect-no-text \"x\"\nquit\n");
  EXPECT_EQ(ok.status, 0) << ok.err;
  std::istringstream lines(ok.out);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    // A line that does not parse gives a discarded value, which is no object, so broken JSON fails
    // here without throwing.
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
  // Values at the edge of what is accepted: leading zeros, no frames at all, a negative
  // coordinate, and touch id 999, where 1000 is refused above.
  const Outcome r =
      run("seed 007\nframes 0\nframes 3\nwait 16.5\ntap-at -20.25 10\n"
          "touch began 999 480 320.5\ntouch ended 999 480 320.5\nquit\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// What is not a small regular file is refused before it is read: it could block or never end.
TEST_F(ScriptTest, AScriptThatIsNoFileExits2) {
  // A folder, a device that never ends, and a path with nothing there.
  for (const std::string& path : {dir_, std::string("/dev/zero"), dir_ + "/missing.script"}) {
    const std::string cmd = std::string(RVH_BINARY) + " --headless --script " + path +
                            " --documents " + dir_ + "/docs 2>" + dir_ + "/err";
    const int raw = std::system(cmd.c_str());
    // The exit status has a meaning only after a normal exit, so that is tested first.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << path;
    std::ostringstream err;
    err << std::ifstream(dir_ + "/err").rdbuf();
    EXPECT_NE(err.str().find("cannot read script " + path), std::string::npos) << err.str();
  }
}

// "--script -" reads the script from standard input, to its end and no further than a file's
// 1 MB; its errors name standard input.
TEST_F(ScriptTest, AScriptFromStandardInputRunsAsAFileDoes) {
  std::ofstream(dir_ + "/piped.script") << "frames 3\nexpect-text \"NEW GAME\"\nprint state\n";
  std::ofstream(dir_ + "/bad.script") << "frames 1\nframes many\n";
  std::ofstream(dir_ + "/large.script") << std::string((1 << 20) + 1, '\n');
  struct Case {
    std::string input;  // what standard input is
    int status;
    const char* err;  // what standard error says when it fails
  };
  const Case cases[] = {
      {"< " + dir_ + "/piped.script", 0, ""},
      {"< " + dir_ + "/bad.script", 2, "standard input: line 2: frames needs a whole number"},
      {"< " + dir_ + "/large.script", 2,
       "cannot read script from standard input: larger than 1 MB"},
      {"< /dev/zero", 2, "cannot read script from standard input: larger than 1 MB"},
      {"<&-", 2, "cannot read script from standard input: unreadable"},
  };
  for (const auto& c : cases) {
    const Outcome r = shell(std::string(RVH_BINARY) + " --headless --script - " + c.input);
    EXPECT_EQ(r.status, c.status) << c.input << ": " << r.err;
    if (c.status == 0) {
      EXPECT_TRUE(nlohmann::json::parse(r.out, nullptr, false).is_object()) << r.out;
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.input << ": " << r.err;
    }
  }
  // A pipe too, from a program that writes it a line at a time.
  const Outcome piped = shell("printf 'frames 2\\nprint runtime\\n' | " + std::string(RVH_BINARY) +
                              " --headless --script -");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(nlohmann::json::parse(piped.out, nullptr, false).is_object()) << piped.out;
}

// A huge word from the command line or a script is cut to its two ends in the message that
// names it, so the line stays a line.
TEST_F(ScriptTest, HugeWordsAreCutInTheMessagesThatNameThem) {
  const std::string word(100000, 'w'), text(1 << 19, 't');
  std::ofstream(dir_ + "/tap.script") << "frames 1\ntap \"" << text << "\"\n";
  std::ofstream(dir_ + "/command.script") << word << "\n";
  struct Case {
    std::string command;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"--headless --script " + dir_ + "/tap.script", 1, "line 2: tap failed: no visible text"},
      {"--headless --script " + dir_ + "/command.script", 2, "line 1: unknown command www"},
      {"--headless --script " + dir_ + "/" + word, 2, "cannot read script"},
      {"--headless --" + word, 2, "unknown flag --www"},
  };
  for (const auto& c : cases) {
    const Outcome r = shell(std::string(RVH_BINARY) + " " + c.command);
    EXPECT_EQ(r.status, c.status) << c.err << ": " << r.err.substr(0, 300);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("..."), std::string::npos) << c.err;
    EXPECT_LT(r.err.size(), 4000u) << c.err;
  }
}

// With no display SDL would fall back to drawing offscreen, unseen: a start that wants a window
// says there is none, and how to run without one, and exits 1. --offscreen still runs. The
// timeout only keeps a start that never ends from hanging the test.
TEST_F(ScriptTest, AWindowWithNoDisplaySaysSoAndExits1) {
  const std::string noDisplay =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER timeout 120 ";
  std::ofstream(dir_ + "/title.script") << "frames 2\nexpect-text \"NEW GAME\"\n";
  const Outcome window = shell(noDisplay + RVH_BINARY);
  EXPECT_EQ(window.status, 1) << window.err;
  for (const char* words : {"no display", "DISPLAY and WAYLAND_DISPLAY are unset", "--offscreen",
                            "--headless --script FILE"})
    EXPECT_NE(window.err.find(words), std::string::npos) << words << " in " << window.err;
  const Outcome scripted = shell(noDisplay + RVH_BINARY + " --script " + dir_ + "/title.script");
  EXPECT_EQ(scripted.status, 1) << scripted.err;
  const Outcome offscreen =
      shell(noDisplay + RVH_BINARY + " --offscreen --script " + dir_ + "/title.script");
  EXPECT_EQ(offscreen.status, 0) << offscreen.err;
}

TEST_F(ScriptTest, WrongFlagsPrintTheUsageAndExit2) {
  // run puts --script straight after these flags, so a bare --seed finds that word where its
  // number should be.
  for (const char* flags :
       {"--headless --bogus", "--headless --seed -4", "--headless --seed", "--headless --seed +4",
        "--headless --seed 1e3", "--headless --documents"}) {
    const Outcome r = run("frames 1\n", flags);
    EXPECT_EQ(r.status, 2) << flags;
    EXPECT_NE(r.err.find("usage: rvhustle"), std::string::npos) << flags;
  }
  const std::string cmd = std::string(RVH_BINARY) + " --help >" + dir_ + "/help";
  // 0 from system means that the shell ran the command and it exited with 0; help needs no script.
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::ostringstream help;
  help << std::ifstream(dir_ + "/help").rdbuf();
  for (const char* word : {"--headless", "--script", "--documents", "--seed", "tap-image",
                           "print texts|objects|state|runtime", "expect-no-text"})
    EXPECT_NE(help.str().find(word), std::string::npos) << word;
}

}  // namespace
