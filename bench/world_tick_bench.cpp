// Cost of one world-tick frame while the RV drives, and of the save it makes to disk each frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/counting.hpp"
#include "engine/engine.hpp"
#include "engine/headless/null_backend.hpp"
#include "engine/inspect.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/flow/startup.hpp"
#include "game/flow/travel.hpp"

namespace {

void tap(eng::Engine& engine, float x, float y) {
  engine.pushTouch(eng::TouchPhase::Began, 1, x, y);
  engine.frame();
  engine.pushTouch(eng::TouchPhase::Ended, 1, x, y);
  engine.frame();
}

void tapText(eng::Engine& engine, const std::string& text) {
  for (const auto& t : eng::visibleTexts(engine))
    if (t.text == text) return tap(engine, t.x, t.y);
}

// A new game on the road in a documents folder of its own, removed with the game.
class Driving {
 public:
  Driving() {
    std::filesystem::remove_all(documents_);
    config_.renderer = &renderer_;
    config_.mixer = &mixer_;
    config_.documentsDir = documents_.string();
    config_.resourceDir = RVH_RESOURCE_DIR;
    engine_ = std::make_unique<eng::Engine>(config_);
    if (!game::startUp(*engine_)) return;
    tapText(*engine_, "NEW GAME");
    for (int page = 0; page < 3; ++page) tapText(*engine_, "Next");
    game::setCourseTo(6);
    // Slow enough never to arrive, yet every frame moves the RV and so changes the save.
    game::savedGame().rvSpeed = 1e-9;
    started_ = true;
  }
  ~Driving() {
    engine_.reset();  // its writes are done when it is gone
    std::filesystem::remove_all(documents_);
  }

  bool started() const { return started_; }
  eng::Engine& engine() { return *engine_; }

  // Kept short of the day limit and of the next mob car, the debt (whose text the HUD lays out
  // anew each frame) kept from compounding to a length no game reaches: every frame drives alike.
  static void holdTheDay() {
    game::savedGame().statDaysPassed = 0;
    game::savedGame().statLastAttack = 0;
    game::savedGame().debtMoney = 20000;
  }

 private:
  std::filesystem::path documents_ =
      std::filesystem::temp_directory_path() / "rvhustle-bench-documents";
  eng::NullRenderer renderer_;
  eng::NullMixer mixer_;
  eng::EngineConfig config_;
  std::unique_ptr<eng::Engine> engine_;
  bool started_ = false;
};

void countAllocations(benchmark::State& state, const char* name, std::uint64_t before) {
  state.counters[name] = benchmark::Counter(static_cast<double>(bench::allocations() - before),
                                            benchmark::Counter::kAvgIterations);
}

// A whole headless frame of the game on the road, the save included.
void BM_DrivingFrame(benchmark::State& state) {
  Driving driving;
  if (!driving.started()) return state.SkipWithError("the game did not start");
  for (int warm = 0; warm < 100; ++warm) driving.engine().frame();
  // The count starts just after a copy was kept (or two seconds on, where the disk keeps no
  // copies): the copies' pace, not where the window falls.
  const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (const std::uint64_t kept = bench::folderFsyncs();
       bench::folderFsyncs() == kept && std::chrono::steady_clock::now() < waitUntil;) {
    Driving::holdTheDay();
    driving.engine().frame();
  }
  const std::uint64_t before = bench::allocations(), fsyncsBefore = bench::fsyncs(),
                      foldersBefore = bench::folderFsyncs();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Driving::holdTheDay();
    driving.engine().frame();
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  countAllocations(state, "allocs/frame", before);
  // Of real time: the disk is asked to keep the save's copy by the clock, not by the frame.
  const auto folders = static_cast<double>(bench::folderFsyncs() - foldersBefore);
  state.counters["file fsync/s"] =
      (static_cast<double>(bench::fsyncs() - fsyncsBefore) - folders) / seconds.count();
  state.counters["folder fsync/min"] = folders * 60 / seconds.count();
  state.counters["driving"] = game::driving() ? 1 : 0;
  state.SetLabel(
      "targets: <= 15 us, <= 10 allocs/frame, <= 1 file fsync/s, <= 60 folder fsyncs/min");
}
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The save alone, of a record that changed since the last one (as it does on the road).
void BM_SaveWhileDriving(benchmark::State& state) {
  Driving driving;
  if (!driving.started()) return state.SkipWithError("the game did not start");
  for (int warm = 0; warm < 100; ++warm) driving.engine().frame();
  const std::uint64_t before = bench::allocations();
  for (auto _ : state) {
    game::savedGame().rvXPos += 1e-9;
    game::save(driving.engine().files);
  }
  countAllocations(state, "allocs/save", before);
  state.SetLabel("target: <= 5 us");
}
BENCHMARK(BM_SaveWhileDriving)->Unit(benchmark::kMicrosecond);

}  // namespace
