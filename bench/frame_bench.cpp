// Cost of one headless frame of a busy scene: a few hundred objects, many of them tweening.
#include <benchmark/benchmark.h>

#include "engine/engine.hpp"
#include "engine/headless/null_backend.hpp"
#include "game/core/palette.hpp"

namespace {

// A scene of state.range(0) objects in eight layers, half of them bobbing on endless tweens.
struct BusyScene {
  explicit BusyScene(int objects);
  eng::NullRenderer renderer;
  eng::NullMixer mixer;
  std::unique_ptr<eng::Engine> engine;
  std::vector<eng::Obj> layers, all;
  std::function<void(const eng::Obj&, bool)> bob;
};

BusyScene::BusyScene(int objects) {
  eng::EngineConfig config;
  config.renderer = &renderer;
  config.mixer = &mixer;
  config.documentsDir = "/nonexistent-bench-documents";
  config.resourceDir = RVH_RESOURCE_DIR;
  engine = std::make_unique<eng::Engine>(config);
  engine->fonts.add(game::mainFont, engine->files.resourcePath("fonts/Silkscreen-Bold.ttf"));

  for (int l = 0; l < 8; ++l) layers.push_back(engine->newLayer("layer" + std::to_string(l)));
  for (int i = 0; i < objects; ++i) {
    const auto& layer = layers[static_cast<std::size_t>(i) % layers.size()];
    const float x = static_cast<float>(i % 30) * 32, y = static_cast<float>(i / 30) * 24;
    eng::Obj o;
    switch (i % 4) {
      case 0:
        o = engine->newImage(layer, "images/i-" + std::to_string(i % 8 + 1) + ".png", x, y);
        break;
      case 1:
        o = engine->newRoundedRect(layer, x, y, 30, 20, 6);
        break;
      case 2:
        o = engine->newCircle(layer, x, y, 10);
        break;
      default:
        o = engine->newText(layer, {.text = "$" + std::to_string(i * 37),
                                    .x = x,
                                    .y = y,
                                    .font = game::mainFont,
                                    .fontSize = 18});
    }
    o->setTouch([](const eng::TouchEvent&) { return true; });
    all.push_back(o);
  }
  // A bobbing half of the scene: tweens that restart as they complete, as the game's do.
  bob = [this](const eng::Obj& o, bool up) {
    engine->tweens.to(o, {.y = o->y + (up ? -10.0f : 10.0f), .alpha = up ? 0.5f : 1.0f}, 150, 0,
                      [this, o, up] { bob(o, !up); });
  };
  for (std::size_t i = 0; i < all.size(); i += 2) bob(all[i], true);
  engine->enterFrame.add([this] { layers[0]->x = layers[0]->x > 100 ? 0 : layers[0]->x + 1; });
}

// The engine's share of a frame stays a tenth of the frame's budget, whatever the game adds.
constexpr const char* kTarget = "target: <= 1667 us";

// A finger on the screen every frame: a hit test through the whole tree.
void touchEveryFrame(eng::Engine& engine) {
  const bool down = engine.frameCount() % 2 == 0;
  engine.pushTouch(down ? eng::TouchPhase::Began : eng::TouchPhase::Ended, 1, 470, 200);
}

// One frame as the headless build runs it: input, the tick, timers, sounds, tweens.
void BM_HeadlessFrame(benchmark::State& state) {
  BusyScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    touchEveryFrame(*scene.engine);
    scene.engine->frame();
  }
  state.counters["tweens"] = static_cast<double>(scene.engine->tweens.count());
  state.SetLabel(kTarget);
}
BENCHMARK(BM_HeadlessFrame)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

// Walking the tree into triangles, the processor's share of drawing a frame on a screen.
void BM_DrawScene(benchmark::State& state) {
  BusyScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    touchEveryFrame(*scene.engine);
    scene.engine->frame();
    scene.engine->draw();
  }
  state.SetLabel(kTarget);
}
BENCHMARK(BM_DrawScene)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
