// The desktop program: SDL, a window, its renderer and mixer, the game, and the paced loop.
#pragma once

#include <memory>

#include "engine/app.hpp"

namespace eng {

// runDesktop is this, run to its end; a benchmark drives it pass by pass.
class Desktop {
 public:
  Desktop(const AppOptions& options, const Game& game);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // False when SDL, the window, the renderer, the script or the game could not start, and
  // has said why; exitCode() tells how it ended.
  bool ok() const { return state_ != nullptr; }
  // One pass of the loop: the wait until it is due, then the FramePass (input, the frames, the
  // draw). On return the frame has been presented. False once the window has
  // been closed, the script has ended or an end signal came, with the save kept.
  bool pass();
  int exitCode() const { return exitCode_; }
  Engine& engine();

 private:
  struct State;
  std::unique_ptr<State> state_;
  int exitCode_ = 0;
};

}  // namespace eng
