// The desktop program's figures that need processes of their own, each printed beside its
// target: start-up to the first title frame offscreen, memory at the title, the pace of the
// loop, and the whole-game replay with every frame drawn on the software canvas: what each frame
// costs the CPU (its step and its draw), the frames a player would see stutter, the worst of
// them with what was on screen, and the peak memory. Runs itself as the measured program,
// several times, and prints the medians.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sdl/desktop.hpp"
#include "game/flow/startup.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// What a measured run found: figures by name, and lines that name frames.
struct Figures {
  std::map<std::string, double> values;
  std::vector<std::string> notes;
};

constexpr double kBudgetMs = 1000.0 / 60;
constexpr double kTwoFramesMs = 33.0;
constexpr int kWorstListed = 8;

long long steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double secondsSince(long long ns) {
  return static_cast<double>(steadyNs() - ns) / 1e9;
}

// The CPU this thread has used: what a frame costs, whatever else the machine runs meanwhile.
long long cpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The peak resident memory so far, in kilobytes: a system call that reads no file, cheap enough
// after every frame.
long peakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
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
  f.values["startup_ms"] = secondsSince(spawnedNs) * 1000;
  for (int i = 0; i < 60; ++i) desktop.pass();
  f.values["title_rss_mb"] = memoryMb("VmRSS");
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
  f.values["loop_fps"] = passes / seconds;
  f.values["world_fps"] =
      static_cast<double>(desktop.engine().frameCount() - framesBefore) / seconds;
  return f;
}

// The largest picture and the largest text the object shows, itself or below it.
struct Shown {
  std::string picture, text;
  float area = 0, size = 0;

  void look(const eng::Node& n) {
    if (!n.isVisible || n.alpha <= 0) return;
    if (n.kind() == eng::Kind::Image && n.width * n.height > area) {
      area = n.width * n.height;
      picture = n.file();
    }
    if (n.kind() == eng::Kind::Text && !n.text().empty() && n.layoutSize() > size) {
      size = n.layoutSize();
      text = n.text().substr(0, n.text().find('\n')).substr(0, 32);
    }
    for (const auto& c : n.children()) look(*c);
  }
};

// What was on screen: the front-most layer that shows a picture or a text (a popup over a
// station, a station over the RV), by its name, its largest text and its largest picture.
std::string onScreen(const eng::Engine& engine) {
  const auto& layers = engine.stage()->children();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    Shown shown;
    shown.look(**it);
    if (shown.picture.empty() && shown.text.empty()) continue;
    std::string what = (*it)->name;
    if (!shown.text.empty()) what += " \"" + shown.text + "\"";
    if (!shown.picture.empty()) what += " (" + shown.picture + ")";
    return what;
  }
  return "nothing";
}

struct FrameCost {
  std::uint64_t frame;
  double ms;
  std::string screen;
};

// Frame costs counted in steps of 10 us, the last step holding all beyond: the tool's own
// memory stays flat over any length of game, so the peak measured is the game's.
class Costs {
 public:
  void add(double ms) {
    const auto step = static_cast<std::size_t>(ms * 100);
    ++counts_[std::min(step, counts_.size() - 1)];
    ++total_;
  }
  long long total() const { return total_; }
  long long over(double ms) const {
    long long n = 0;
    for (std::size_t step = static_cast<std::size_t>(ms * 100) + 1; step < counts_.size(); ++step)
      n += counts_[step];
    return n;
  }
  double median() const {
    long long seen = 0;
    for (std::size_t step = 0; step < counts_.size(); ++step)
      if ((seen += counts_[step]) * 2 >= total_) return static_cast<double>(step) / 100;
    return 0;
  }

 private:
  std::vector<long long> counts_ = std::vector<long long>(100 * 100 + 1);
  long long total_ = 0;
};

// The whole-game script offscreen, every frame stepped and drawn as the player would see it.
Figures measureTour(const fs::path& documents) {
  Figures f;
  eng::AppOptions options = offscreen(documents, RVH_TOUR_SCRIPT);
  options.drawEveryFrame = true;
  eng::Desktop desktop(options, game::gameProgram());
  if (!desktop.ok()) return f;
  eng::Engine& engine = desktop.engine();
  Costs costs;                        // every frame after the first
  std::vector<FrameCost> worst;       // the slowest of them, slowest first
  std::map<std::string, int> overBy;  // those over the budget, by what was on screen
  // The frames that raised the peak by a step or more, the last few kept: where it was made.
  constexpr long kPeakStepKb = 256;
  std::vector<std::string> rises;
  long peak = peakKb();
  double first = -1;
  for (;;) {
    const long long start = cpuNs();
    if (!desktop.pass()) break;
    const double ms = static_cast<double>(cpuNs() - start) / 1e6;
    if (const long now = peakKb(); now >= peak + kPeakStepKb) {
      char line[64];
      std::snprintf(line, sizeof line, "peak %5.1f MB  frame %6llu  ",
                    static_cast<double>(now) / 1024,
                    static_cast<unsigned long long>(engine.frameCount()));
      rises.push_back(line + onScreen(engine));
      if (rises.size() > kWorstListed) rises.erase(rises.begin());
      peak = now;
    }
    if (first < 0) {
      first = ms;
      continue;
    }
    costs.add(ms);
    if (ms > kBudgetMs) ++overBy[onScreen(engine)];
    if (worst.size() == kWorstListed && ms <= worst.back().ms) continue;
    const FrameCost cost{engine.frameCount(), ms, onScreen(engine)};
    worst.insert(
        std::upper_bound(worst.begin(), worst.end(), cost,
                         [](const FrameCost& a, const FrameCost& b) { return a.ms > b.ms; }),
        cost);
    if (worst.size() > kWorstListed) worst.pop_back();
  }
  if (desktop.exitCode() != 0 || worst.empty()) return f;
  f.values["tour_peak_mb"] = memoryMb("VmHWM");
  f.values["tour_rss_mb"] = memoryMb("VmRSS");
  f.values["tour_over_budget"] = static_cast<double>(costs.over(kBudgetMs));
  f.values["tour_over_two_frames"] = static_cast<double>(costs.over(kTwoFramesMs));
  f.values["tour_worst_ms"] = worst.front().ms;
  f.values["tour_first_ms"] = first;
  f.values["tour_frames"] = static_cast<double>(costs.total() + 1);
  f.values["tour_median_ms"] = costs.median();
  for (const FrameCost& w : worst) {
    char line[64];
    std::snprintf(line, sizeof line, "%7.2f ms  frame %6llu  ", w.ms,
                  static_cast<unsigned long long>(w.frame));
    f.notes.push_back(line + w.screen);
  }
  for (const auto& [screen, count] : overBy)
    f.notes.push_back(std::to_string(count) + " over budget on " + screen);
  f.notes.insert(f.notes.end(), rises.begin(), rises.end());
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
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("note ", 0) == 0) {
        f.notes.push_back(line.substr(5));
        continue;
      }
      std::istringstream words(line);
      std::string name;
      double value = 0;
      if (words >> name >> value) f.values[name] = value;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  fs::remove_all(dir);
  return f;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Row {
  const char* figure;
  const char* what;
  double most;  // the target: at most this; with within, this give or take within
  double within = -1;
};
constexpr double kNone = -1;
constexpr Row kRows[] = {
    {"startup_ms", "start to first title frame, --offscreen (ms)", 100},
    {"title_rss_mb", "memory at the title, RSS (MB)", 30},
    {"loop_fps", "desktop loop, passes a second", 60, 0.1},
    {"world_fps", "desktop loop, fixed frames a second", 60, 0.1},
    {"tour_frames", "whole game, every frame drawn: frames", kNone},
    {"tour_over_budget", "  frames over 16.67 ms, CPU step + draw", 0},
    {"tour_over_two_frames", "  frames over 33 ms", 0},
    {"tour_worst_ms", "  worst frame (ms), the first aside", kBudgetMs},
    {"tour_median_ms", "  median frame (ms)", kBudgetMs},
    {"tour_first_ms", "  first frame (ms)", kNone},
    {"tour_peak_mb", "  memory, peak RSS (MB)", 32},
    {"tour_rss_mb", "  memory at the end, RSS (MB)", 32},
};

std::string target(const Row& row) {
  char text[32] = "(none set)";
  if (row.within >= 0)
    std::snprintf(text, sizeof text, "%g +- %g", row.most, row.within);
  else if (row.most >= 0)
    std::snprintf(text, sizeof text, "<= %g", row.most);
  return text;
}

bool missed(const Row& row, double value) {
  if (row.within >= 0) return value < row.most - row.within || value > row.most + row.within;
  return row.most >= 0 && value > row.most;
}

int report(const std::string& self, int runs, int tourRuns) {
  std::map<std::string, std::vector<double>> all;
  std::vector<Figures> tours;
  for (int i = 0; i < runs; ++i)
    for (const auto& [name, value] : spawnMeasured(self, {"--title", "SPAWNED"}).values)
      all[name].push_back(value);
  for (int i = 0; i < tourRuns; ++i) {
    tours.push_back(spawnMeasured(self, {"--tour"}));
    for (const auto& [name, value] : tours.back().values) all[name].push_back(value);
  }
  std::printf("%-48s %10s   %-12s (median of %d runs, the whole game of %d)\n", "figure",
              "measured", "target", runs, tourRuns);
  bool allMet = true;
  for (const Row& row : kRows) {
    const auto it = all.find(row.figure);
    if (it == all.end()) {
      std::printf("%-48s %10s   %-12s MISSED\n", row.what, "failed", target(row).c_str());
      allMet = false;
      continue;
    }
    const double value = median(it->second);
    const bool miss = missed(row, value);
    allMet = allMet && !miss;
    std::printf("%-48s %10.2f   %-12s%s\n", row.what, value, target(row).c_str(),
                miss ? " MISSED" : "");
  }
  // The median hides a run that missed: the peak memory of every run.
  if (const auto peaks = all.find("tour_peak_mb"); peaks != all.end() && peaks->second.size() > 1) {
    std::printf("  peak memory of each run (MB):");
    for (const double peak : peaks->second) std::printf(" %.2f", peak);
    std::printf("\n");
  }
  // The slowest frames of the run whose worst is the median one, with what was on screen, and
  // where its frames over budget were.
  std::sort(tours.begin(), tours.end(), [](const Figures& a, const Figures& b) {
    return a.values.count("tour_worst_ms") && b.values.count("tour_worst_ms") &&
           a.values.at("tour_worst_ms") < b.values.at("tour_worst_ms");
  });
  if (!tours.empty() && !tours[tours.size() / 2].notes.empty()) {
    std::printf(
        "slowest frames of the whole game, where frames missed (target <= %.2f ms) and the "
        "frames that raised the peak memory:\n",
        kBudgetMs);
    for (const std::string& note : tours[tours.size() / 2].notes)
      std::printf("  %s\n", note.c_str());
  }
  return allMet ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, documents, mode;
  long long spawned = 0;
  int runs = 5, tourRuns = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--tour") mode = a;
    if (a == "--out") out = value;
    if (a == "--documents") documents = value;
    if (a == "--runs") runs = std::max(1, std::atoi(value.c_str()));
    if (a == "--tour-runs") tourRuns = std::max(1, std::atoi(value.c_str()));
    if (a == "--title") {
      mode = a;
      spawned = std::atoll(value.c_str());
    }
  }
  if (mode.empty()) return report(fs::read_symlink("/proc/self/exe").string(), runs, tourRuns);
  const Figures f = mode == "--title" ? measureTitle(spawned, documents) : measureTour(documents);
  std::ofstream file(out);
  for (const auto& [name, value] : f.values) file << name << " " << value << "\n";
  for (const std::string& note : f.notes) file << "note " << note << "\n";
  return f.values.empty() ? 1 : 0;
}
