// Headless run loop: frames back to back, as fast as the processor allows.
#include "engine/app.hpp"
#include "engine/frame_pass.hpp"
#include "engine/headless/null_backend.hpp"

namespace eng {

int runHeadless(const AppOptions& options, const Game& game) {
  NullRenderer renderer;
  NullMixer mixer;
  AppSession session(options, game, renderer, mixer, "headless");
  if (!session.ok()) return session.exitCode();
  if (!session.script()) return 2;  // the command line insists on a script
  FramePass pass(session, {.drawing = Drawing::None});
  // A script's frames follow its commands, not real time.
  while (pass.run(0)) {
  }
  return session.end(pass.exitCode());
}

}  // namespace eng
