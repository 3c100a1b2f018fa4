// Tweens, one-shot timers and enter-frame listeners: everything that runs on the frame clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/display.hpp"

namespace eng {

// Target values; the fields left empty are not animated.
struct TweenTo {
  std::optional<float> x{}, y{}, rotation{}, alpha{}, xScale{}, yScale{}, width{}, height{};
};

using TweenId = std::uint64_t;
using TimerId = std::uint64_t;
using ListenerId = std::uint64_t;

// Linear animation from the values an object has when its delay ends to the targets.
// A completion fires exactly once, in the frame whose time reaches delay + duration, also when
// the object was removed meanwhile; only cancel() prevents it.
class Tweens {
 public:
  explicit Tweens(const double& nowMs) : now_(nowMs) {}
  TweenId to(Obj target, const TweenTo& to, double timeMs, double delayMs = 0,
             std::function<void()> onComplete = {});
  void cancel(TweenId id);
  // How many frames on from now a tween of timeMs (its delay included) started now ends: what
  // a rule that falls due with a tween counts, rather than hang on its completion.
  static std::uint64_t framesToEnd(double timeMs);
  // Tweens started during update() first move in the next frame.
  void update();
  std::size_t count() const { return tweens_.size(); }

 private:
  struct Tween {
    TweenId id;
    Obj target;
    TweenTo to, from;
    double startMs, delayMs, timeMs;
    bool started = false;
    bool cancelled = false;
    std::function<void()> onComplete;
  };
  const double& now_;
  TweenId nextId_ = 1;
  std::vector<Tween> tweens_;
  std::vector<Tween> running_;
};

// One-shot timers in milliseconds of the frame clock. A timer fires in the first frame whose
// time reaches its start plus its delay; timers made while timers fire wait for the next frame.
class Timers {
 public:
  explicit Timers(const double& nowMs) : now_(nowMs) {}
  TimerId after(double delayMs, std::function<void()> fn);
  void cancel(TimerId id);
  void update();
  std::size_t count() const { return timers_.size(); }

 private:
  struct Timer {
    TimerId id;
    double dueMs;
    std::function<void()> fn;
  };
  const double& now_;
  TimerId nextId_ = 1;
  std::vector<Timer> timers_;
  std::vector<Timer> due_;
};

// Listeners called once per frame, in the order they were added. One added during the calls
// is first called in the next frame; one removed during them is not called again, not even
// later in the same frame.
class FrameListeners {
 public:
  ListenerId add(std::function<void()> fn);
  void remove(ListenerId id);
  void run();
  std::size_t count() const;

 private:
  struct Entry {
    ListenerId id;
    std::function<void()> fn;
    bool alive = true;
  };
  ListenerId nextId_ = 1;
  bool running_ = false;
  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // during run(), so that entries_ never moves under a caller
};

}  // namespace eng
