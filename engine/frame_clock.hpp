// Fixed 60 Hz steps out of real time, for backends whose display refresh is anything.
#pragma once

#include <functional>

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

// When the passes of a loop that paces itself are due: one fixed frame apart, on a grid that
// does not drift with the time each pass takes.
class FramePacer {
 public:
  explicit FramePacer(double startMs) : originMs_(startMs), dueMs_(startMs) {}

  // When the current pass was due. Handed to FrameClock in place of the time the loop woke, it
  // makes every pass on time run exactly one fixed frame.
  double dueMs() const { return dueMs_; }
  // After the pass presented its frame at nowMs: moves on to the next pass and returns when it
  // is due. A pass more than a frame late starts the grid afresh rather than rushing to catch
  // up; so does each frame of a display slower than 60 Hz, whose presenting waits longer.
  double next(double nowMs);

 private:
  // Counted from the grid's origin rather than added up, so that rounding never builds up.
  double originMs_;
  long long passes_ = 0;
  double dueMs_;
};

// How long a frame may still spend on work that can wait for the next one: pictures and glyphs
// going into the atlas. Without a clock there is no bound.
class WorkBudget {
 public:
  WorkBudget() = default;
  // Until the clock reads untilMs; the clock must outlive the budget. Sure: the first piece asked
  // for goes on whatever the clock says, so that a draw taken up again gets on however little
  // time its frame had.
  WorkBudget(const std::function<double()>& clock, double untilMs, bool sure)
      : clock_(&clock), untilMs_(untilMs), sure_(sure) {}
  bool bounded() const { return clock_ != nullptr; }
  // Whether one more piece of such work may go on now.
  bool left() const {
    const bool first = sure_;
    sure_ = false;
    return first || !clock_ || (*clock_)() < untilMs_;
  }

 private:
  const std::function<double()>* clock_ = nullptr;
  double untilMs_ = 0;
  mutable bool sure_ = false;
};

}  // namespace eng
