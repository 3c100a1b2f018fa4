// The real binary killed while it drives: whatever the instant, the save it leaves loads and plays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "tests/harness.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class SaveKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rvhustle-kill-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // On the road for far longer than any kill waits.
    script("drive",
           "tap \"NEW GAME\"\ntap \"Next\"\ntap \"Next\"\ntap \"Next\"\n"
           "tap-name nav\ntap-name loc6\ntap \"Let's go!\"\nframes 10000000\n");
    script("continue", "tap \"CONTINUE GAME\"\nexpect-text \"Welcome Back!\"\nframes 2\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void script(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ + "/" + name + ".script") << text;
  }
  std::string documents() const { return dir_ + "/docs"; }

  nlohmann::json savedFile() const {
    return nlohmann::json::parse(test::readFile(documents() + "/savedData.txt"), nullptr, false);
  }

  // Starts the driving script and waits until its save shows the RV on the road; from then on
  // every save it makes is of a game under way. -1 when it never got there.
  pid_t startDriving() {
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string binary = RVH_BINARY, script = dir_ + "/drive.script", docs = documents();
    const char* argv[] = {binary.c_str(), "--headless", "--script", script.c_str(),
                          "--documents",  docs.c_str(), nullptr};
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, binary.c_str(), &quiet, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    // A guard against a run that hangs before the road, not a limit the game must keep.
    for (int looks = 0; looks < 60000; ++looks) {
      const auto saved = savedFile();
      if (saved.is_object() && saved.contains("currentLoc") && saved["currentLoc"] == "Travel" &&
          saved.value("statDaysPassed", 0) > 0)
        return pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }

  // Continues the saved game through the title, as a player would; the exit status.
  int check() {
    const std::string cmd = std::string(RVH_BINARY) + " --headless --script " + dir_ +
                            "/continue.script --documents " + documents() + " >/dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  std::string dir_;
};

TEST_F(SaveKillTest, AKillWhileDrivingAlwaysLeavesASaveThatLoadsAndContinues) {
  std::mt19937 random(20);
  std::uniform_int_distribution<int> waitMs(0, 50);
  for (int kill = 0; kill < 50; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const pid_t pid = startDriving();
    ASSERT_GT(pid, 0) << "the game did not get on the road";
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs(random)));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "it ended before the kill";

    const auto saved = savedFile();
    ASSERT_TRUE(saved.is_object()) << test::readFile(documents() + "/savedData.txt");
    ASSERT_EQ(check(), 0) << saved.dump();
    ASSERT_FALSE(fs::exists(fs::path(documents()) / "savedData.txt.corrupt"));
  }
}

}  // namespace
