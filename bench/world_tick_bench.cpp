// Cost of one world-tick frame while the RV drives, the save to disk included.
#include <benchmark/benchmark.h>

#include <filesystem>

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

void driveFrames(benchmark::State& state, const std::filesystem::path& documents) {
  eng::NullRenderer renderer;
  eng::NullMixer mixer;
  eng::EngineConfig config;
  config.renderer = &renderer;
  config.mixer = &mixer;
  config.documentsDir = documents.string();
  config.resourceDir = RVH_RESOURCE_DIR;
  eng::Engine engine(config);
  if (!game::startUp(engine)) {
    state.SkipWithError("the game did not start");
    return;
  }
  tapText(engine, "NEW GAME");
  for (int page = 0; page < 3; ++page) tapText(engine, "Next");
  game::setCourseTo(6);
  // Slow enough never to arrive, kept short of the day limit and of the next mob car: every
  // frame drives.
  game::savedData.shipSpeed = 1e-9;
  for (auto _ : state) {
    game::savedData.statDaysPassed = 0;
    game::savedData.statLastAttack = 0;
    engine.frame();
  }
  state.counters["driving"] = game::rt.travel ? 1 : 0;
}

void BM_WorldTickWhileDriving(benchmark::State& state) {
  const auto documents = std::filesystem::temp_directory_path() / "rvhustle-bench-documents";
  std::filesystem::remove_all(documents);
  driveFrames(state, documents);  // the engine, and its writes, are done when it returns
  std::filesystem::remove_all(documents);
}
BENCHMARK(BM_WorldTickWhileDriving)->Unit(benchmark::kMicrosecond);

}  // namespace
