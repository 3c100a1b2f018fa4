// The real binary ended by SIGTERM, SIGINT or SIGHUP in each of its loops: the save is on disk,
// the folder kept by the disk after the signal, and the status says which signal it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Loop {
  const char* name;
  std::vector<std::string> flags;
  std::vector<std::string> environment;  // over the test's own
  bool driving;  // a script takes the game on the road; else it waits at the title
};

// A window without a display: SDL's offscreen video drawn by its software renderer, as no GL
// driver is there to find.
const std::vector<std::string> kHeadlessWindow = {
    "SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0"};

const Loop kLoops[] = {
    {"headless script", {"--headless"}, {}, true},
    {"offscreen script", {"--offscreen"}, {}, true},
    {"offscreen title, paced", {"--offscreen"}, {}, false},
    {"window script, paced and drawn", {}, kHeadlessWindow, true},
};

class SignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rvhustle-signal-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
    std::ofstream(dir_ / "drive.script")
        << "tap \"NEW GAME\"\ntap \"Next\"\ntap \"Next\"\ntap \"Next\"\n"
           "tap-name nav\ntap-name loc6\ntap \"Let's go!\"\nframes 10000000\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path documents() const { return dir_ / "docs"; }
  fs::path syncLog() const { return dir_ / "synced"; }
  nlohmann::json savedFile() const {
    return nlohmann::json::parse(test::readFile(documents() / "savedData.txt"), nullptr, false);
  }

  // Starts the game with the end signals as they are by default, or through nohup; -1 when it
  // could not be started.
  pid_t start(const Loop& loop, bool nohup = false) {
    std::vector<std::string> args;
    if (nohup) args.push_back("nohup");
    args.push_back(RVH_BINARY);
    args.insert(args.end(), loop.flags.begin(), loop.flags.end());
    if (loop.driving) args.insert(args.end(), {"--script", (dir_ / "drive.script").string()});
    args.insert(args.end(), {"--documents", documents().string(), "--seed", "1"});

    std::vector<std::string> env = loop.environment;
    env.push_back("RVH_SYNC_LOG=" + syncLog().string());
    env.push_back(std::string("LD_PRELOAD=") + RVH_OPEN_LOG_LIBRARY);
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0");
    const auto set = [&env](const std::string& key) {
      return std::ranges::any_of(env, [&](const std::string& e) { return e.starts_with(key); });
    };
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!set(entry.substr(0, entry.find('=') + 1))) env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Whatever this test was started with (a shell's background job ignores SIGINT).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&quiet);
    return spawned == 0 ? pid : -1;
  }

  // Starts the game and waits until its save shows it where the loop takes it: on the road,
  // or at the title (the save that start-up writes). -1 when it never got there. The wait is
  // a guard against a run that hangs, not a limit the game must keep.
  pid_t startAndArrive(const Loop& loop, bool nohup = false) {
    const pid_t pid = start(loop, nohup);
    if (pid <= 0) return -1;
    for (int looks = 0; looks < 60000; ++looks) {
      const auto saved = savedFile();
      if (saved.is_object() &&
          (!loop.driving || (saved.value("currentLoc", nlohmann::json()) == "Travel" &&
                             saved.value("statDaysPassed", 0) > 0)))
        return pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }

  // Sends the signal and waits for the end; the status as a shell sees it, and the folders
  // and files the disk was asked to keep from the signal on.
  int end(pid_t pid, int signal, std::vector<std::string>& keptSince) {
    const std::size_t before = test::readFile(syncLog()).size();
    if (::kill(pid, signal) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    std::istringstream lines(test::readFile(syncLog()).substr(before));
    for (std::string line; std::getline(lines, line);) keptSince.push_back(line);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }

  fs::path dir_;
};

TEST_F(SignalTest, EachEndSignalInEachLoopKeepsTheSaveAndExitsWithItsNumber) {
  for (const Loop& loop : kLoops) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(loop.name) + ", " + strsignal(signal));
      fs::remove_all(documents());
      const pid_t pid = startAndArrive(loop);
      ASSERT_GT(pid, 0) << "the game never got there";
      std::vector<std::string> kept;
      EXPECT_EQ(end(pid, signal, kept), 128 + signal);

      const auto saved = savedFile();
      ASSERT_TRUE(saved.is_object()) << test::readFile(documents() / "savedData.txt");
      if (loop.driving) {
        EXPECT_EQ(saved["currentLoc"], "Travel");
        EXPECT_GT(saved.value("statDaysPassed", 0), 0);
        // Every frame on the road renames a new save into the folder.
        EXPECT_TRUE(std::ranges::find(kept, documents().string()) != kept.end())
            << "the folder was not kept after the signal";
      }
      for (const auto& entry : fs::directory_iterator(documents()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
            << "left behind: " << entry.path();
    }
  }
}

// nohup's hangup is ignored on purpose: the game plays on through it, and still ends on SIGTERM.
TEST_F(SignalTest, AnEndSignalIgnoredAtTheStartStaysIgnored) {
  const Loop& loop = kLoops[0];
  const pid_t pid = startAndArrive(loop, true);
  ASSERT_GT(pid, 0) << "the game never got on the road";
  ASSERT_EQ(::kill(pid, SIGHUP), 0);
  const int daysThen = savedFile().value("statDaysPassed", 0);
  // Frames pass after the hangup: the game is still playing.
  for (int looks = 0; looks < 60000 && savedFile().value("statDaysPassed", 0) <= daysThen + 60;
       ++looks) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the hangup ended it";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::vector<std::string> kept;
  EXPECT_EQ(end(pid, SIGTERM, kept), 128 + SIGTERM);
  EXPECT_GT(savedFile().value("statDaysPassed", 0), daysThen + 60);
}

}  // namespace
