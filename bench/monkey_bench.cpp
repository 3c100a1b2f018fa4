// Memory of a long monkey walk over every screen: once warmed up, the game must not grow with
// play (no record of what it did, no cache without a bound).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/engine.hpp"
#include "engine/headless/null_backend.hpp"
#include "engine/monkey.hpp"
#include "game/flow/startup.hpp"

namespace {

// Resident memory, MB, as the system counts it.
double residentMb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void BM_MonkeyMemory(benchmark::State& state) {
  const std::filesystem::path documents =
      std::filesystem::temp_directory_path() / "rvhustle-bench-monkey";
  std::filesystem::remove_all(documents);
  const char* asked = std::getenv("RVH_MONKEY_TOUCHES");
  const long long touches = asked ? std::atoll(asked) : 30000, warmUp = 3000;
  double start = 0, end = 0;
  for (auto _ : state) {
    eng::NullRenderer renderer;
    eng::NullMixer mixer;  // as a headless run has it
    eng::EngineConfig config;
    config.renderer = &renderer;
    config.mixer = &mixer;
    config.documentsDir = documents.string();
    config.resourceDir = RVH_RESOURCE_DIR;
    eng::Engine engine(config);
    if (!game::startUp(engine)) return state.SkipWithError("the game did not start");
    eng::Monkey monkey(12345);
    const auto run = [&engine](int frames) {
      for (int i = 0; i < frames; ++i) engine.frame();
      return true;
    };
    for (long long t = 0; t < warmUp + touches; ++t) {
      if (t == warmUp) start = residentMb();
      monkey.touch(engine, 100 + static_cast<int>(t % 500), run);
    }
    end = residentMb();
  }
  std::filesystem::remove_all(documents);
  state.counters["touches"] = static_cast<double>(touches);
  state.counters["RSS start MB"] = start;
  state.counters["RSS end MB"] = end;
  state.counters["growth MB"] = end - start;
  state.SetLabel("target: growth <= 1 MB after the warm-up");
}
BENCHMARK(BM_MonkeyMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
