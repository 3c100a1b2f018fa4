// Desktop run loop: an SDL window, the mouse and fingers as touches, keys, and paced frames.
#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "engine/app.hpp"
#include "engine/finger_ids.hpp"
#include "engine/frame_pass.hpp"
#include "engine/headless/null_backend.hpp"
#include "engine/sdl/desktop.hpp"
#include "engine/sdl/sdl_mixer.hpp"
#include "engine/sdl/sdl_renderer.hpp"

namespace eng {

namespace {

constexpr int kMouseTouch = 0;  // the mouse is one finger; real fingers count from 1

// SDL itself, quit after everything made with it is gone.
struct SdlLibrary {
  bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  ~SdlLibrary() { SDL_Quit(); }
};

double nowMs() {
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

struct NamedKey {
  SDL_Keycode key;
  const char* name;
};
constexpr NamedKey kNamedKeys[] = {
    {SDLK_LEFT, "left"},     {SDLK_RIGHT, "right"}, {SDLK_UP, "up"},         {SDLK_DOWN, "down"},
    {SDLK_ESCAPE, "escape"}, {SDLK_SPACE, "space"}, {SDLK_RETURN, "return"}, {SDLK_F11, "f11"}};

// The engine's name of a key, "" for keys the game never reads.
std::string keyName(SDL_Keycode key) {
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return k.name;
  // SDL's keycodes for letters and digits are their lowercase characters.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
    return std::string(1, static_cast<char>(key));
  return "";
}

// Turns window events into the engine's touches, keys and output size.
class DesktopInput {
 public:
  DesktopInput(SDL_Window* window, SdlRenderer& renderer, Engine& engine)
      : window_(window), renderer_(renderer), engine_(engine) {}

  // Hands every pending event to the engine; false once the window has been closed.
  bool poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          return false;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_TERMINATING:
          engine_.files.sync();  // the system may end a program in the background unasked
          break;
        case SDL_WINDOWEVENT:
          window(e.window);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          key(e.key);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          mouseButton(e.button);
          break;
        case SDL_MOUSEMOTION:
          if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
            mouse(TouchPhase::Moved, e.motion.x, e.motion.y);
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
          finger(e.type, e.tfinger);
          break;
        default:
          break;
      }
    }
    return true;
  }

  // The engine lays the content out for the drawable's pixel size, not the window's points.
  void resized() {
    int w = 0, h = 0;
    renderer_.outputSize(w, h);
    engine_.setOutputSize(w, h);
  }

 private:
  void window(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        resized();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        engine_.files.sync();  // the player has turned away: the save is made to last
        break;
      default:
        break;
    }
  }

  void key(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    const bool down = k.type == SDL_KEYDOWN;
    if (down && k.keysym.sym == SDLK_F11) {
      const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    const std::string name = keyName(k.keysym.sym);
    if (!name.empty()) engine_.pushKey(name, down);
  }

  void mouseButton(const SDL_MouseButtonEvent& b) {
    // Touches arrive as finger events too; the mouse events SDL makes of them are doubles.
    if (b.button != SDL_BUTTON_LEFT || b.which == SDL_TOUCH_MOUSEID) return;
    const bool down = b.type == SDL_MOUSEBUTTONDOWN;
    if (down == mouseDown_) return;
    mouseDown_ = down;
    mouse(down ? TouchPhase::Began : TouchPhase::Ended, b.x, b.y);
  }

  void mouse(TouchPhase phase, int windowX, int windowY) {
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    if (windowW <= 0 || windowH <= 0) return;
    touch(phase, kMouseTouch, static_cast<float>(windowX) / windowW,
          static_cast<float>(windowY) / windowH);
  }

  void finger(Uint32 type, const SDL_TouchFingerEvent& f) {
    if (type == SDL_FINGERDOWN) {
      if (const int id = fingers_.press(f.fingerId)) touch(TouchPhase::Began, id, f.x, f.y);
      return;
    }
    const int id = fingers_.find(f.fingerId);
    if (id == 0) return;
    if (type == SDL_FINGERMOTION) {
      touch(TouchPhase::Moved, id, f.x, f.y);
      return;
    }
    touch(TouchPhase::Ended, id, f.x, f.y);
    fingers_.release(f.fingerId);
  }

  // x and y are fractions of the window, as SDL gives fingers.
  void touch(TouchPhase phase, int id, float x, float y) {
    int w = 0, h = 0;
    renderer_.outputSize(w, h);
    float cx = 0, cy = 0;
    engine_.viewport().toContent(x * w, y * h, cx, cy);
    engine_.pushTouch(phase, id, cx, cy);
  }

  SDL_Window* window_;
  SdlRenderer& renderer_;
  Engine& engine_;
  bool mouseDown_ = false;
  FingerIds fingers_;
};

// SDL's drivers that draw nowhere anyone sees.
bool noDisplay(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The displays SDL looked for, as the message names them.
std::string displaysTried() {
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (!x11 && !wayland) return "DISPLAY and WAYLAND_DISPLAY are unset";
  std::string tried = "none answers at";
  if (x11) tried += std::string(" DISPLAY=") + x11;
  if (wayland) tried += std::string(" WAYLAND_DISPLAY=") + wayland;
  return tried;
}

// SDL_Delay sleeps whole milliseconds, and a sleep may run over; the last of the wait is spun
// out on the high-resolution counter.
void waitUntil(double dueMs) {
  for (double left = dueMs - nowMs(); left > 0; left = dueMs - nowMs()) {
    if (left > 2)
      SDL_Delay(static_cast<Uint32>(left) - 1);
    else
      std::this_thread::yield();
  }
}

}  // namespace

struct Desktop::State {
  SdlLibrary sdl;
  std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window{nullptr, SDL_DestroyWindow};
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<Mixer> mixer;
  std::unique_ptr<AppSession> session;
  std::unique_ptr<DesktopInput> input;
  std::unique_ptr<FramePass> pass;
  bool watched = true;
  FramePacer pacer{nowMs()};
};

Desktop::Desktop(const AppOptions& options, const Game& game) {
#ifdef __GLIBC__
  // Decoded pictures are freed once they are in the atlas. With the threshold fixed, blocks that
  // large always go back to the system; glibc would raise it after the first one freed and keep
  // the later ones in its heap.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  // SDL would make a signal a window's quit, which ends a script with status 0: the end signals
  // are ours alone (catchEndSignals), whatever the environment says.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  if (options.offscreen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    // Offscreen GL would be a CPU rasteriser behind EGL anyway; SDL's own software renderer
    // gives the same screenshot on every machine and loads no GL driver at all.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // Without a display SDL falls back to its offscreen video on its own: the game would play on
  // with no window, unseen, until killed. Only --offscreen (or SDL_VIDEODRIVER) asks for that.
  const bool driverChosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
  auto s = std::make_unique<State>();
  exitCode_ = 1;
  if (!s->sdl.ok) {
    std::cerr << "rvhustle: cannot start SDL: " << SDL_GetError() << "\n";
    return;
  }
  if (!driverChosen && noDisplay(SDL_GetCurrentVideoDriver())) {
    std::cerr << "rvhustle: there is no display to open a window on (" << displaysTried()
              << "). Run with --offscreen for the real renderer without a display, or with "
                 "--headless --script FILE for a scripted run without one.\n";
    return;
  }
  s->window.reset(SDL_CreateWindow("RV Hustle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                                   640, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!s->window) {
    std::cerr << "rvhustle: cannot open a window: " << SDL_GetError() << "\n";
    return;
  }
  s->renderer = std::make_unique<SdlRenderer>(s->window.get());
  if (!s->renderer->ok()) {
    std::cerr << "rvhustle: cannot create a renderer: " << SDL_GetError() << "\n";
    return;
  }
  // Without a sound card the game still runs, and its sounds still end on time.
  auto sdlMixer = std::make_unique<SdlMixer>();
  if (sdlMixer->ok()) {
    s->mixer = std::move(sdlMixer);
  } else {
    std::cerr << "rvhustle: no sound (" << sdlMixer->error() << "); playing silently\n";
    s->mixer = std::make_unique<NullMixer>();
  }
  s->session = std::make_unique<AppSession>(options, game, *s->renderer, *s->mixer, "desktop");
  exitCode_ = s->session->exitCode();
  if (!s->session->ok()) return;
  s->input = std::make_unique<DesktopInput>(s->window.get(), *s->renderer, s->session->engine());
  s->input->resized();
  // An offscreen script has no one watching: it runs flat out, like a headless one, and draws
  // only the screenshots it takes, or every frame when asked.
  s->watched = !(options.offscreen && s->session->script());
  DesktopInput& input = *s->input;
  s->pass = std::make_unique<FramePass>(
      *s->session, FramePassOptions{.drawing = options.drawEveryFrame ? Drawing::EachFrame
                                               : s->watched           ? Drawing::EachPass
                                                                      : Drawing::None,
                                    .poll = [&input] { return input.poll(); }});
  s->pacer = FramePacer(nowMs());
  state_ = std::move(s);
}

Desktop::~Desktop() = default;

Engine& Desktop::engine() {
  return state_->session->engine();
}

bool Desktop::pass() {
  State& s = *state_;
  if (s.watched) waitUntil(s.pacer.dueMs());
  if (!s.pass->run(s.pacer.dueMs())) {
    exitCode_ = s.session->end(s.pass->exitCode());
    return false;
  }
  // With vsync, presenting waits for the display too; the pacer's wait is then near nothing.
  if (s.watched) s.pacer.next(nowMs());
  return true;
}

int runDesktop(const AppOptions& options, const Game& game) {
  Desktop desktop(options, game);
  if (!desktop.ok()) return desktop.exitCode();
  while (desktop.pass()) {
  }
  return desktop.exitCode();
}

int runProgram(int argc, char** argv, const Game& game) {
  int exitCode = 0;
  auto options = parseCommandLine(argc, argv, exitCode);
  if (!options) return exitCode;
  catchEndSignals();
  options->documentsDir = Files::chooseDocumentsDir(options->documentsDir);
  if (options->resourceDir.empty()) options->resourceDir = programResourceDir();
  return options->headless ? runHeadless(*options, game) : runDesktop(*options, game);
}

}  // namespace eng
