// The monkey's touches.
#include "engine/monkey.hpp"

#include "engine/inspect.hpp"

namespace eng {

// Pushes a touch's beginning, a drag, hold or tap, then its end, with frames run between; when run
// says no it returns at once, leaving the finger without an end.
bool Monkey::touch(Engine& engine, int finger, const std::function<bool(int frames)>& run) {
  float x = uniform(0, 960), y = uniform(0, 640);
  const auto aimed = touchableObjects(engine);
  if (!aimed.empty() && rng_() % 2 == 0) reachablePoint(engine, aimed[rng_() % aimed.size()], x, y);
  engine.pushTouch(TouchPhase::Began, finger, x, y);
  if (!run(1)) return false;
  switch (rng_() % 4) {
    case 0:  // a drag
      for (int k = 0; k < 5; ++k) {
        // Two statements fix the order of the draws, which call arguments would leave unspecified.
        const float dx = uniform(-300, 300);
        const float dy = uniform(-60, 60);
        // Each offset is from the starting point, so moves do not add up.
        engine.pushTouch(TouchPhase::Moved, finger, x + dx, y + dy);
        if (!run(1)) return false;
      }
      break;
    case 1:  // a hold
      if (!run(static_cast<int>(rng_() % 90))) return false;
      break;
    default:  // a tap
      break;
  }
  engine.pushTouch(rng_() % 20 == 0 ? TouchPhase::Cancelled : TouchPhase::Ended, finger, x, y);
  return run(1 + static_cast<int>(rng_() % 30));
}

}  // namespace eng
