// What drawing one frame of a busy screen costs with the renderer the game uses offscreen:
// draw calls, overdraw, allocations and the draw time, each beside its target.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <new>
#include <sstream>
#include <string>

#include "bench/counting.hpp"
#include "engine/app.hpp"
#include "engine/files.hpp"
#include "engine/headless/null_backend.hpp"
#include "engine/script.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include "game/flow/startup.hpp"

namespace {

// SDL's own allocations are counted with the program's, through its malloc hooks.
void counted(std::size_t bytes) {
  bench::countAllocation(bytes);
}

// Goes straight to the C library's malloc, past operator new, so a request is counted once, here.
// The count comes before the call, so a request that fails is counted too.
void* sdlMalloc(std::size_t size) {
  counted(size);
  return std::malloc(size);
}
void* sdlCalloc(std::size_t n, std::size_t size) {
  counted(n * size);
  return std::calloc(n, size);
}
// A resize counts as one more allocation of the full new size, not of the difference: growing a
// block from 100 to 150 bytes adds 150.
void* sdlRealloc(void* p, std::size_t size) {
  counted(size);
  return std::realloc(p, size);
}
// Freeing is not counted. The totals only grow, so the difference between two readings is what was
// requested in between, not what is still held.
void sdlFree(void* p) {
  std::free(p);
}

// Counts what passes on to the real renderer: calls, and the pixels their triangles cover
// inside the output and the clip.
class CountingRenderer : public eng::Renderer {
 public:
  // The wrapped renderer is held by reference and has to outlive this object.
  explicit CountingRenderer(eng::Renderer& inner) : inner_(inner) {}

  long long calls = 0;
  // Pixels summed over all frames since the last reset, with overlapping triangles counted each
  // time.
  double filled = 0;

  bool decodeImage(std::string_view bytes, eng::PictureSink& sink) override {
    return inner_.decodeImage(bytes, sink);
  }
  eng::TextureId createTexture(int width, int height) override {
    return inner_.createTexture(width, height);
  }
  void destroyTexture(eng::TextureId texture) override { inner_.destroyTexture(texture); }
  void updateTexture(eng::TextureId texture, const eng::IntRect& area, const std::uint8_t* rgba,
                     int pitch) override {
    inner_.updateTexture(texture, area, rgba, pitch);
  }
  void outputSize(int& width, int& height) override { inner_.outputSize(width, height); }
  // The output size is read again and the clip reset to the whole output, so a clip left by the
  // previous frame can't shrink this one's areas.
  void beginFrame() override {
    inner_.outputSize(width_, height_);
    clip_ = {0, 0, width_, height_};
    inner_.beginFrame();
  }
  // A null clip means the whole output. The copy kept here is what clippedArea cuts against, so it
  // has to change together with the inner renderer's.
  void setClip(const eng::IntRect* clip) override {
    clip_ = clip ? *clip : eng::IntRect{0, 0, width_, height_};
    inner_.setClip(clip);
  }
  void drawTriangles(eng::TextureId texture, const eng::Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount) override {
    // A call counts even when the clip hides all its triangles, since it still reaches the inner
    // renderer.
    ++calls;
    for (int i = 0; i + 2 < indexCount; i += 3)
      filled +=
          clippedArea(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
    inner_.drawTriangles(texture, vertices, vertexCount, indices, indexCount);
  }
  bool saveScreenshot(const std::string& path) override { return inner_.saveScreenshot(path); }
  void endFrame() override { inner_.endFrame(); }

  // Filled pixels in units of the whole output: at 960 x 640, 1,536,000 pixels give 2.5. The
  // caller divides by the number of frames.
  double screens() const { return filled / (static_cast<double>(width_) * height_); }

 private:
  // The triangle cut to the clip, which is inside the output (one pass per side), then measured.
  double clippedArea(const eng::Vertex& a, const eng::Vertex& b, const eng::Vertex& c) const {
    const float x0 = static_cast<float>(std::max(0, clip_.x)),
                y0 = static_cast<float>(std::max(0, clip_.y)),
                x1 = static_cast<float>(std::min(width_, clip_.x + clip_.w)),
                y1 = static_cast<float>(std::min(height_, clip_.y + clip_.h));
    // Cutting a convex shape by one side adds at most one corner, so a triangle ends with 3 + 4 =
    // 7 at most and 16 places are enough.
    float px[16] = {a.x, b.x, c.x}, py[16] = {a.y, b.y, c.y};
    float qx[16], qy[16];
    int n = 3;
    // Sides go left, right, top, bottom, each cutting what the one before left. A triangle wholly
    // outside drops to no corners, which ends the loop and gives an area of 0.
    for (int side = 0; side < 4 && n > 0; ++side) {
      auto inside = [&](float x, float y) {
        return side == 0 ? x >= x0 : side == 1 ? x <= x1 : side == 2 ? y >= y0 : y <= y1;
      };
      int m = 0;
      for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const bool in = inside(px[i], py[i]), nextIn = inside(px[j], py[j]);
        if (in) qx[m] = px[i], qy[m++] = py[i];
        // The edge crosses this side, so the crossing point becomes a corner. With x0 = 0, the
        // triangle (-10,0) (10,0) (10,20) becomes (0,0) (10,0) (10,20) (0,10), and its area falls
        // from 200 to 150.
        if (in != nextIn) {
          const float edge = side == 0 ? x0 : side == 1 ? x1 : side == 2 ? y0 : y1;
          // No division by zero: one end is inside and the other outside, so their coordinates on
          // this axis differ.
          const float t =
              side < 2 ? (edge - px[i]) / (px[j] - px[i]) : (edge - py[i]) / (py[j] - py[i]);
          qx[m] = px[i] + t * (px[j] - px[i]);
          qy[m++] = py[i] + t * (py[j] - py[i]);
        }
      }
      n = m;
      std::copy_n(qx, n, px);
      std::copy_n(qy, n, py);
    }
    double area = 0;
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      area += static_cast<double>(px[i]) * py[j] - static_cast<double>(px[j]) * py[i];
    }
    // The sum's sign follows the winding of the corners, which may go either way; twice the area
    // is what was summed.
    return std::abs(area) / 2;
  }

  eng::Renderer& inner_;
  int width_ = 960, height_ = 640;
  eng::IntRect clip_{0, 0, 960, 640};
};

// The screens walk of a new game up to the named screenshot, without its photographs.
std::string walkTo(const std::string& picture) {
  const auto walk = eng::readWholeFile(RVH_SOURCE_DIR "/tests/screens/new_game.script");
  std::istringstream in(walk.value_or(""));
  std::string out, line;
  while (std::getline(in, line)) {
    // Tested before the filter below, which would otherwise drop the wanted line as well. The
    // steps returned stop just short of the photograph.
    if (line == "screenshot " + picture) return out;
    if (line.starts_with("screenshot") || line.starts_with("check-layout")) continue;
    out += line + "\n";
  }
  // The walk never takes that photograph, or could not be read: the steps gathered are dropped.
  return "";
}

// Set before SDL allocates anything, so that every one of its allocations is counted.
const bool sdlCounts = SDL_SetMemoryFunctions(sdlMalloc, sdlCalloc, sdlRealloc, sdlFree) == 0;

// Plays the walk to the picture's screen, lets it settle, then times repeated draws of that one
// state: no frame is stepped between them, so the runs are comparable.
void drawScreen(benchmark::State& state, const std::string& picture) {
  if (!sdlCounts) return state.SkipWithError("SDL's allocations cannot be counted");
  // The hints come before SDL_Init, which picks the video driver. They ask for no display and for
  // drawing on the CPU.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return state.SkipWithError(SDL_GetError());
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 960, 640, 0);
  {
    // Each object here uses those above it, so they are destroyed in reverse: the engine before
    // its renderers, and the SDL renderer before its window.
    eng::SdlRenderer sdl(window);
    CountingRenderer renderer(sdl);
    eng::NullMixer mixer;
    std::string error;
    auto script = eng::parseScript(walkTo(picture), error);
    eng::EngineConfig config;
    config.renderer = &renderer;
    config.mixer = &mixer;
    config.documentsDir = "/nonexistent-bench-documents";
    config.resourceDir = RVH_RESOURCE_DIR;
    eng::Engine engine(config);
    std::ostringstream out;
    eng::ScriptRunner runner(engine, std::move(*script), out, std::cerr);
    if (!game::startUp(engine)) return state.SkipWithError("the game did not start");
    while (runner.beforeFrame()) engine.frame();
    if (runner.exitCode() != 0) return state.SkipWithError("the walk to the screen failed");
    // The first frames rasterise their glyphs and let the atlas settle to what the screen draws
    // (it may give back the pictures the walk here showed).
    for (int i = 0; i < 3; ++i) engine.draw();

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));
    // The settling draws above went through this renderer too. Left in, their 3 frames would be
    // divided among the 100 measured ones and raise the averages by about 3%.
    renderer.calls = 0;
    renderer.filled = 0;
    std::uint64_t allocations = 0, allocatedBytes = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      // Read right around the draw, so the bookkeeping of this loop stays out. The counters cover
      // all threads, so allocations made elsewhere during the draw are included.
      const std::uint64_t allocationsBefore = bench::allocations();
      const std::uint64_t bytesBefore = bench::allocatedBytes();
      engine.draw();
      allocations += bench::allocations() - allocationsBefore;
      allocatedBytes += bench::allocatedBytes() - bytesBefore;
      // The time includes the counting renderer's own clipping work, done inside the draw.
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    // Sorted for the median: of 100 times, index 50 is taken, the upper of the two middle ones.
    std::sort(ms.begin(), ms.end());
    const double frames = static_cast<double>(state.iterations());
    struct Figure {
      const char* name;  // with its target
      double value, most;
      bool below;  // the target excludes its bound
    };
    std::string missed;
    for (const Figure& f : {
             Figure{"calls(<=4)", static_cast<double>(renderer.calls) / frames, 4, false},
             Figure{"overdraw(<=2.5)", renderer.screens() / frames, 2.5, false},
             Figure{"allocs(<=50)", static_cast<double>(allocations) / frames, 50, false},
             Figure{"allocKB(<100)", static_cast<double>(allocatedBytes) / 1024 / frames, 100,
                    true},
             Figure{"medianMs(<=8)", ms.empty() ? 0 : ms[ms.size() / 2], 8, false},
         }) {
      state.counters[f.name] = f.value;
      // A value equal to its bound misses only where the bound is excluded: exactly 50 allocations
      // pass, exactly 100 KB do not.
      if (f.value > f.most || (f.below && f.value == f.most))
        missed += (missed.empty() ? "MISSES " : ", ") + std::string(f.name);
    }
    // Empty when every target is met. A miss is only named in the label; it does not fail the
    // benchmark.
    state.SetLabel(missed);
  }
  // Reached once the block above has closed, when nothing drawing into the window is left.
  SDL_DestroyWindow(window);
  SDL_Quit();
}

void BM_OffscreenStore(benchmark::State& state) {
  drawScreen(state, "store_supplies.png");
}
void BM_OffscreenDealer(benchmark::State& state) {
  drawScreen(state, "dealer_buy.png");
}
// The walk photographs the explosion at its costliest frame.
void BM_OffscreenWeaponsExplosion(benchmark::State& state) {
  drawScreen(state, "weapons_explosion.png");
}
void BM_OffscreenDriving(benchmark::State& state) {
  drawScreen(state, "hud_driving.png");
}
// A fixed count keeps the library from rerunning the function to find one, which would repeat the
// whole walk each time.
BENCHMARK(BM_OffscreenStore)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenDealer)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenWeaponsExplosion)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenDriving)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
