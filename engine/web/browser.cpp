// Browser run loop: the page's canvas, touches, mouse and keys, frames paced by the display.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include "engine/app.hpp"
#include "engine/finger_ids.hpp"
#include "engine/frame_pass.hpp"
#include "engine/inspect.hpp"
#include "engine/script.hpp"
#include "engine/web/web_glue.hpp"
#include "engine/web/web_mixer.hpp"
#include "engine/web/web_renderer.hpp"
#include "engine/web/web_storage.hpp"

namespace eng {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kMouseTouch = 0;  // the mouse is one finger; real fingers count from 1
// A script runs flat out, but hands the page back often enough that it stays responsive.
constexpr double kScriptSliceMs = 12;
// What a frame may spend on pictures and glyphs coming into the atlas before it leaves the rest
// to the next: with the draw itself, well inside a frame on a slow phone. The display keeps the
// frame before meanwhile, and the game waits for it.
constexpr double kDrawWorkMs = 8;

// The engine's name of a key (a DOM key value), "" for keys the game never reads.
std::string keyName(const std::string& key) {
  static const std::pair<const char*, const char*> named[] = {
      {"ArrowLeft", "left"}, {"ArrowRight", "right"}, {"ArrowUp", "up"},   {"ArrowDown", "down"},
      {"Escape", "escape"},  {" ", "space"},          {"Enter", "return"}, {"F11", "f11"}};
  for (const auto& [dom, name] : named)
    if (key == dom) return name;
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))));
  return "";
}

// Everything the page's frames need; lives as long as the page.
class BrowserApp {
 public:
  // Without WebGL there is no game to start: ok() is false and exitCode() 1.
  BrowserApp(const AppOptions& options, const Game& game) {
    if (!renderer_.ok()) {
      std::cerr << "rvhustle: this browser gives no WebGL\n";
      return;
    }
    session_ = std::make_unique<AppSession>(options, game, renderer_, mixer_, "web");
    if (!session_->ok()) return;
    // Once the script has ended, the page goes on as a game to play. A script's frames are each
    // drawn and costed as a player's display frame would be, but unseen.
    pass_ = std::make_unique<FramePass>(
        *session_, FramePassOptions{
                       .scriptSliceMs = kScriptSliceMs,
                       .clock = emscripten_get_now,
                       .poll = [this] { return fitCanvas(); },
                       .drawn = [this](double ms, bool whole) { drawn(ms, whole); },
                       .scriptEnded = rvh_page_script_ended,
                       .unseen = [this](bool unseen) { renderer_.setUnseen(unseen); },
                       .drawWorkMs = kDrawWorkMs,
                   });
  }

  bool ok() const { return session_ && session_->ok(); }
  const Engine& engine() const { return session_->engine(); }
  int exitCode() const { return session_ ? session_->exitCode() : 1; }

  void listen() {
    emscripten_set_touchstart_callback(kCanvas, this, true, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, true, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, true, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, true, onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, true, onMouse);
    emscripten_set_mousemove_callback(kCanvas, this, true, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKey);
    emscripten_set_webglcontextlost_callback(kCanvas, this, true, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, true, onContextRestored);
  }

  void frame() {
    if (rvh_page_portrait()) {
      pass_->restartClock();  // turned back, the world goes on from where it stood
      return;
    }
    pass_->run(emscripten_get_now());
  }

 private:
  // The drawing buffer follows the canvas's size on the page at the screen's pixel density, so
  // text stays crisp on a phone and the picture follows rotations and resizes. The page's events
  // themselves arrive between frames, queued by their callbacks.
  bool fitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    int nowW = 0, nowH = 0;
    emscripten_get_canvas_element_size(kCanvas, &nowW, &nowH);
    if (w != nowW || h != nowH) emscripten_set_canvas_element_size(kCanvas, w, h);
    session_->engine().setOutputSize(w, h);
    return true;
  }

  void drawn(double costMs, bool whole) {
    if (!drawn_ && whole) {
      drawn_ = true;
      rvh_page_first_frame();
    }
    rvh_page_frame_cost(costMs, whole ? 1 : 0);
    // Outside the frame's cost: a display does a frame's GL work before the next frame, but
    // hundreds of unseen frames in a row would pile theirs onto whichever frame it makes wait.
    renderer_.finishUnseen();
  }

  // CSS pixels on the canvas to content units.
  void touch(TouchPhase phase, int id, double cssX, double cssY) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    if (cssW <= 0 || cssH <= 0) return;
    float cx = 0, cy = 0;
    session_->engine().viewport().toContent(static_cast<float>(cssX * w / cssW),
                                            static_cast<float>(cssY * h / cssH), cx, cy);
    session_->engine().pushTouch(phase, id, cx, cy);
  }

  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto& app = *static_cast<BrowserApp*>(self);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (const int id = app.fingers_.press(t.identifier))
          app.touch(TouchPhase::Began, id, t.targetX, t.targetY);
        continue;
      }
      const int id = app.fingers_.find(t.identifier);
      if (id == 0) continue;
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        app.touch(TouchPhase::Moved, id, t.targetX, t.targetY);
        continue;
      }
      app.touch(type == EMSCRIPTEN_EVENT_TOUCHEND ? TouchPhase::Ended : TouchPhase::Cancelled, id,
                t.targetX, t.targetY);
      app.fingers_.release(t.identifier);
    }
    return true;  // no scrolling, zooming or mouse events made of the touch
  }

  // The release is heard on the whole window, so every mouse position is taken from the
  // client position, the canvas's own offset taken off.
  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto& app = *static_cast<BrowserApp*>(self);
    if (e->button != 0) return false;
    TouchPhase phase = TouchPhase::Moved;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
      if (app.mouseDown_) return true;
      app.mouseDown_ = true;
      phase = TouchPhase::Began;
    } else if (!app.mouseDown_) {
      return false;
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
      app.mouseDown_ = false;
      phase = TouchPhase::Ended;
    }
    double left = 0, top = 0;
    rvh_page_canvas_origin(&left, &top);
    app.touch(phase, kMouseTouch, e->clientX - left, e->clientY - top);
    return true;
  }

  static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto& app = *static_cast<BrowserApp*>(self);
    const std::string name = keyName(e->key);
    if (name.empty() || e->ctrlKey || e->metaKey || e->altKey) return false;
    if (!e->repeat) app.session_->engine().pushKey(name, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return name != "f11";  // F11 stays the browser's own full screen
  }

  // Taking the loss tells the browser that the page will build its pictures again, so the
  // browser gives the context back; the game runs on meanwhile, drawing nothing.
  static EM_BOOL onContextLost(int, const void*, void*) { return true; }
  static EM_BOOL onContextRestored(int, const void*, void* self) {
    static_cast<BrowserApp*>(self)->renderer_.restore();
    return true;
  }

  WebRenderer renderer_{kCanvas};
  WebMixer mixer_;
  std::unique_ptr<AppSession> session_;
  std::unique_ptr<FramePass> pass_;
  FingerIds fingers_;
  bool mouseDown_ = false;
  bool drawn_ = false;
};

// The page's word on the files it still brings and on a new version waiting.
class PageDelivery : public Delivery {
 public:
  bool arriving(const std::string& path) override { return rvh_arriving(path.c_str()) != 0; }
  int arrivingCount(const std::string& prefix) override {
    return prefix.empty() ? rvh_arriving_count() : rvh_arriving_under(prefix.c_str());
  }
  bool updateReady() override { return rvh_update_ready() != 0; }
  void restart() override { rvh_reload(); }
};

std::unique_ptr<BrowserApp> app;

void browserFrame() {
  app->frame();
}

// Returns at once; the page calls a frame on every display refresh from then on.
int runBrowser(const AppOptions& options, const Game& game) {
  app = std::make_unique<BrowserApp>(options, game);
  if (!app->ok()) {
    const int code = app->exitCode();
    app.reset();
    rvh_page_script_ended(code);
    // Ended, so that the page says why the game did not start.
    emscripten_force_exit(code);
  }
  app->listen();
  emscripten_set_main_loop(browserFrame, 0, false);
  return 0;
}

}  // namespace

// What the page's tests see, as a script's "print texts" (what 0) or "print objects" (what 1)
// writes it: one JSON object a line. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rvh_inspect(int what) {
  static std::string lines;
  lines.clear();
  if (!app) return lines.c_str();
  if (what == 0)
    for (const SeenText& t : visibleTexts(app->engine())) lines += textJson(t) + "\n";
  else
    for (const SeenObject& o : touchableObjects(app->engine())) lines += objectJson(o) + "\n";
  return lines.c_str();
}

int runProgram(int argc, char** argv, const Game& game) {
  int exitCode = 0;
  auto options = parseCommandLine(argc, argv, exitCode);
  if (!options) emscripten_force_exit(exitCode);
  // The resources are the page's files at /resources, the title's there before the start and the
  // rest written in behind the first frame; documents go to storage.
  if (options->resourceDir.empty()) options->resourceDir = "/resources";
  static WebStorage storage(options->script.empty());
  options->documents = &storage;
  static PageDelivery delivery;
  options->delivery = &delivery;
  if (!options->headless) return runBrowser(*options, game);
  // Under node the process ends with the script's status.
  emscripten_force_exit(runHeadless(*options, game));
  return 0;
}

}  // namespace eng
