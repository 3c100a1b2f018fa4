// Headless run loop: frames back to back, as fast as the processor allows.
#include "engine/app.hpp"
#include "engine/headless/null_backend.hpp"
#include "engine/script.hpp"

namespace eng {

int runHeadless(const AppOptions& options, const Game& game) {
  NullRenderer renderer;
  NullMixer mixer;
  AppSession session(options, game, renderer, mixer, "headless");
  if (!session.ok()) return session.exitCode();
  ScriptRunner* script = session.script();
  if (!script) return 2;  // the command line insists on a script
  while (!endSignal() && script->beforeFrame()) session.engine().frame();
  return session.end(script->exitCode());
}

}  // namespace eng
