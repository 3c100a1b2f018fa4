// Accumulator of real time into fixed frames.
#include "engine/frame_clock.hpp"

namespace eng {

int FrameClock::stepsFor(double nowMs, int maxSteps) {
  if (!started_) {
    started_ = true;
    lastMs_ = nowMs;
    return 1;
  }
  backlogMs_ += nowMs - lastMs_;
  lastMs_ = nowMs;
  if (backlogMs_ < 0) backlogMs_ = 0;
  int steps = static_cast<int>(backlogMs_ / kFrameMs);
  if (steps > maxSteps) {
    backlogMs_ = 0;
    return maxSteps;
  }
  backlogMs_ -= steps * kFrameMs;
  return steps;
}

}  // namespace eng
