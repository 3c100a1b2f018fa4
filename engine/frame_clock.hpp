// Fixed 60 Hz steps out of real time, for backends whose display refresh is anything.
#pragma once

namespace eng {

constexpr int kFramesPerSecond = 60;
constexpr double kFrameMs = 1000.0 / kFramesPerSecond;

class FrameClock {
 public:
  // How many fixed frames to run now, given the real time in milliseconds. After a stall
  // (a dragged window, a breakpoint) at most maxSteps run and the backlog is dropped.
  int stepsFor(double nowMs, int maxSteps = 5);

 private:
  bool started_ = false;
  double lastMs_ = 0;
  double backlogMs_ = 0;
};

}  // namespace eng
