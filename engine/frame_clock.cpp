// Accumulator of real time into fixed frames, and the grid a self-paced loop keeps to.
#include "engine/frame_clock.hpp"

namespace eng {

namespace {
// Times a loop keeps to the frame grid arrive a rounding error short of a whole frame.
constexpr double kDueSlackMs = 1e-6;
}  // namespace

int FrameClock::stepsFor(double nowMs, int maxSteps) {
  if (!started_) {
    started_ = true;
    lastMs_ = nowMs;
    return 1;
  }
  backlogMs_ += nowMs - lastMs_;
  lastMs_ = nowMs;
  if (backlogMs_ < 0) backlogMs_ = 0;
  int steps = static_cast<int>((backlogMs_ + kDueSlackMs) / kFrameMs);
  if (steps > maxSteps) {
    backlogMs_ = 0;
    return maxSteps;
  }
  backlogMs_ -= steps * kFrameMs;
  return steps;
}

double FramePacer::next(double nowMs) {
  dueMs_ = originMs_ + static_cast<double>(++passes_) * kFrameMs;
  if (nowMs > dueMs_ + kFrameMs) {
    originMs_ = dueMs_ = nowMs;
    passes_ = 0;
  }
  return dueMs_;
}

}  // namespace eng
