// One pass of the program's loop, the same for every backend; a backend keeps its events, its
// clock and presenting.
#pragma once

#include <functional>

#include "engine/frame_clock.hpp"

namespace eng {

class AppSession;
class Engine;
class ScriptRunner;

// Which frames a pass draws.
enum class Drawing {
  None,       // none but a script's screenshots: no one watches (headless, an offscreen script)
  EachPass,   // once a pass, after its frames: what a display shows
  EachFrame,  // every fixed frame after its step, each with its own cost
};

// Real time in milliseconds, on the steady clock.
double steadyMs();

struct FramePassOptions {
  Drawing drawing = Drawing::EachPass;
  // A script runs frames until this much of the pass has gone on the clock; 0: one a pass.
  double scriptSliceMs = 0;
  // Real time in milliseconds, read only for script slices and frame costs.
  std::function<double()> clock = steadyMs;
  // Hands the backend's events since the pass before to the engine; false once the player has
  // closed the program.
  std::function<bool()> poll{};
  // After each frame drawn, with its cost on the clock: from the pass's start, or the frame
  // before's report, to its draw's end; whole is false for a draw left unfinished, which shows
  // nothing.
  std::function<void(double ms, bool whole)> drawn{};
  // Set, the script's end leaves the game to the player, who plays on, and hears the script's
  // exit status; unset, the script's end ends the run.
  std::function<void(int exitCode)> scriptEnded{};
  // Set, a script's frames are each drawn for their cost alone between unseen(true) and
  // unseen(false), where the backend draws over no pixels, and the pass's last frame is drawn
  // again to be shown, uncounted: a player's frame costs are measured without a slice of
  // frames filling pixels no one sees.
  std::function<void(bool unseen)> unseen{};
  // Set, a frame's draw puts the pictures and glyphs it shows into the atlas for at most this
  // long from the frame's start. A draw that needs longer is dropped, the frame before staying on
  // screen, and the next pass only goes on with it, getting at least one picture's band or glyph
  // in each time: the game's frames and a script wait (so the game plays the same) until a draw
  // is whole, and real time does not catch up meanwhile.
  double drawWorkMs = 0;
};

// The order of one pass, written down here alone:
//   1. the backend's events (poll); an end signal ends the run;
//   2. a script's commands before each of its frames (a failed or last one ends it), then the
//      frame: one, or as many as the slice holds; without a script, as many fixed frames as real
//      time asks for;
//   3. the draw, after every frame (EachFrame) or once after them (EachPass), then its cost; a
//      script's frames with `unseen` set are each drawn unseen and costed, then shown once; a
//      draw left unfinished (drawWorkMs) is all the next passes do until one is whole;
//   4. a script that ended and leaves the game to the player says so (scriptEnded).
// A frame (Engine::frame) is the queued input, a picture that has come, the enter-frame
// listeners, timers due, sound completions, tweens, and decoding ahead.
class FramePass {
 public:
  FramePass(AppSession& session, FramePassOptions options);

  // One pass, nowMs being the real time that the fixed frames catch up with. False once the run
  // is over: the player closed it, a signal asked, or the script ended with no one to play on.
  // The save is the session's to keep then (AppSession::end).
  bool run(double nowMs);
  // After a pause the world goes on from where it stood, with no frames to catch up.
  void restartClock() { clock_ = FrameClock{}; }
  // The script's exit status, 0 without one.
  int exitCode() const;

 private:
  void step(Drawing drawing);
  void draw();
  bool bounded() const { return options_.drawWorkMs > 0; }

  Engine& engine_;
  ScriptRunner* const runner_;
  ScriptRunner* script_;  // the runner while its script goes on
  FramePassOptions options_;
  FrameClock clock_;
  double sinceMs_ = 0;  // where the cost of the next frame drawn starts
};

}  // namespace eng
