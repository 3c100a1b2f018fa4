// The desktop program's figures that need processes of their own, each printed beside its
// target: start-up to the first title frame offscreen, memory at the title and after a busy
// tour with its slowest draw, and the pace of the loop. Runs itself as the measured program,
// several times, and prints the medians.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "engine/sdl/desktop.hpp"
#include "game/flow/startup.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Figures = std::map<std::string, double>;

long long steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double secondsSince(long long ns) {
  return static_cast<double>(steadyNs() - ns) / 1e9;
}

// VmRSS or VmHWM of this process, in megabytes.
double memoryMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
  return 0;
}

eng::AppOptions offscreen(const fs::path& documents, const std::string& script) {
  eng::AppOptions options;
  options.offscreen = true;
  options.script = script;
  options.documentsDir = documents.string();
  options.resourceDir = RVH_RESOURCE_DIR;
  options.seed = 1;
  return options;
}

// As the program: from the process's start (the parent's clock before it spawned us) to the
// first title frame presented; then the title for a second, then the loop's pace over three.
Figures measureTitle(long long spawnedNs, const fs::path& documents) {
  Figures f;
  eng::Desktop desktop(offscreen(documents, ""), game::gameProgram());
  if (!desktop.ok() || !desktop.pass()) return f;
  f["startup_ms"] = secondsSince(spawnedNs) * 1000;
  for (int i = 0; i < 60; ++i) desktop.pass();
  f["title_rss_mb"] = memoryMb("VmRSS");
  // Between presented frames, so the count is not off by a pass at either end.
  const long long paceStart = steadyNs();
  const auto framesBefore = desktop.engine().frameCount();
  long long paceEnd = paceStart;
  int passes = 0;
  while (secondsSince(paceStart) < 3 && desktop.pass()) {
    ++passes;
    paceEnd = steadyNs();
  }
  const double seconds = static_cast<double>(paceEnd - paceStart) / 1e9;
  f["loop_fps"] = passes / seconds;
  f["world_fps"] = static_cast<double>(desktop.engine().frameCount() - framesBefore) / seconds;
  return f;
}

// The whole-game script offscreen, drawn once a second of game time. The slowest draw is the
// one that takes a screen's pictures back into an emptied atlas.
Figures measureTour(const fs::path& documents) {
  Figures f;
  eng::Desktop desktop(offscreen(documents, RVH_TOUR_SCRIPT), game::gameProgram());
  if (!desktop.ok()) return f;
  long long slowest = 0;
  while (desktop.pass()) {
    if (desktop.engine().frameCount() % eng::kFramesPerSecond != 0) continue;
    const long long start = steadyNs();
    desktop.engine().draw();
    slowest = std::max(slowest, steadyNs() - start);
  }
  if (desktop.exitCode() != 0) return f;
  f["tour_peak_mb"] = memoryMb("VmHWM");
  f["tour_rss_mb"] = memoryMb("VmRSS");
  f["tour_slowest_draw_ms"] = static_cast<double>(slowest) / 1e6;
  return f;
}

// Runs this tool as the measured program with the arguments, and reads back its figures.
Figures spawnMeasured(const std::string& self, std::vector<std::string> args) {
  const fs::path dir = fs::temp_directory_path() / ("rvh-figures-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "documents");
  const std::string out = (dir / "figures.txt").string();
  args.insert(args.begin(), {self, "--out", out, "--documents", (dir / "documents").string()});
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::replace(args.begin(), args.end(), std::string("SPAWNED"), std::to_string(steadyNs()));
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Figures f;
  if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(out);
    std::string name;
    double value = 0;
    while (in >> name >> value) f[name] = value;
  }
  posix_spawn_file_actions_destroy(&actions);
  fs::remove_all(dir);
  return f;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Row {
  const char* figure;
  const char* what;
  const char* target;
};
constexpr Row kRows[] = {
    {"startup_ms", "start to first title frame, --offscreen (ms)", "<= 100"},
    {"title_rss_mb", "memory at the title, RSS (MB)", "<= 30"},
    {"tour_peak_mb", "memory after a busy tour, peak RSS (MB)", "<= 30"},
    {"tour_rss_mb", "memory after a busy tour, RSS (MB)", "<= 30"},
    {"tour_slowest_draw_ms", "slowest draw of the tour, --offscreen (ms)", "<= 16.7"},
    {"loop_fps", "desktop loop, passes a second", "60.0 +- 0.1"},
    {"world_fps", "desktop loop, fixed frames a second", "60.0 +- 0.1"},
};

int report(const std::string& self, int runs) {
  std::map<std::string, std::vector<double>> all;
  for (int i = 0; i < runs; ++i) {
    for (const auto& [name, value] : spawnMeasured(self, {"--title", "SPAWNED"}))
      all[name].push_back(value);
    for (const auto& [name, value] : spawnMeasured(self, {"--tour"})) all[name].push_back(value);
  }
  std::printf("%-48s %10s   %s   (median of %d runs)\n", "figure", "measured", "target", runs);
  for (const Row& row : kRows) {
    const auto it = all.find(row.figure);
    if (it == all.end()) {
      std::printf("%-48s %10s   %s\n", row.what, "failed", row.target);
      continue;
    }
    std::printf("%-48s %10.1f   %s\n", row.what, median(it->second), row.target);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, documents, mode;
  long long spawned = 0;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--tour") mode = a;
    if (a == "--out") out = value;
    if (a == "--documents") documents = value;
    if (a == "--runs") runs = std::max(1, std::atoi(value.c_str()));
    if (a == "--title") {
      mode = a;
      spawned = std::atoll(value.c_str());
    }
  }
  if (mode.empty()) return report(fs::read_symlink("/proc/self/exe").string(), runs);
  const Figures f = mode == "--title" ? measureTitle(spawned, documents) : measureTour(documents);
  std::ofstream file(out);
  for (const auto& [name, value] : f) file << name << " " << value << "\n";
  return f.empty() ? 1 : 0;
}
