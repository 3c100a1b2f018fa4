// Frame-clock animation, timers and enter-frame listeners.
#include "engine/tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/frame_clock.hpp"

namespace eng {

namespace {

// Frame times are sums of 1000/60; a tolerance keeps a 100 ms delay landing on frame 6.
constexpr double kEpsilonMs = 1e-6;

using Field = std::optional<float> TweenTo::*;
// A field listed here also needs its own test in member(), whose last return hands height to
// whatever is left over.
constexpr Field kFields[] = {&TweenTo::x,     &TweenTo::y,      &TweenTo::rotation,
                             &TweenTo::alpha, &TweenTo::xScale, &TweenTo::yScale,
                             &TweenTo::width, &TweenTo::height};

float& member(Node& n, Field f) {
  if (f == &TweenTo::x) return n.x;
  if (f == &TweenTo::y) return n.y;
  if (f == &TweenTo::rotation) return n.rotation;
  if (f == &TweenTo::alpha) return n.alpha;
  if (f == &TweenTo::xScale) return n.xScale;
  if (f == &TweenTo::yScale) return n.yScale;
  if (f == &TweenTo::width) return n.width;
  return n.height;
}

}  // namespace

TweenId Tweens::to(Obj target, const TweenTo& to, double timeMs, double delayMs,
                   std::function<void()> onComplete) {
  Tween t;
  t.id = nextId_++;
  t.target = std::move(target);
  t.to = to;
  t.startMs = now_;
  t.delayMs = std::max(0.0, delayMs);
  t.timeMs = std::max(0.0, timeMs);
  t.onComplete = std::move(onComplete);
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

// Rounds up to whole frames: 110 ms is 6.6 frames and gives 7. The tolerance goes off first, so
// that a time meant to be exactly 6 frames does not become 7.
std::uint64_t Tweens::framesToEnd(double timeMs) {
  return static_cast<std::uint64_t>(std::ceil((timeMs - kEpsilonMs) / kFrameMs));
}

// Both lists are searched because a completion may cancel a tween that update() has yet to reach
// in running_.
void Tweens::cancel(TweenId id) {
  for (auto* list : {&tweens_, &running_})
    for (auto& t : *list)
      if (t.id == id) t.cancelled = true;
}

void Tweens::update() {
  // Unfinished tweens go back into the emptied tweens_, and to() called from a completion appends
  // there too, so running_ never grows under the loop.
  running_.swap(tweens_);
  for (auto& t : running_) {
    if (t.cancelled) continue;
    const double elapsed = now_ - t.startMs - t.delayMs;
    if (elapsed < -kEpsilonMs) {
      tweens_.push_back(std::move(t));
      continue;
    }
    Node* n = t.target.get();
    if (!t.started) {
      // Start values are read once; read again each frame, they would follow the moving object and
      // bend the line.
      t.started = true;
      for (Field f : kFields)
        if (t.to.*f && n) t.from.*f = member(*n, f);
    }
    // A duration of 0 counts as done before the division below. Otherwise, 50 ms into 200 ms gives
    // k = 0.25, taking x from 10 towards 30 to 15.
    const bool done = t.timeMs <= 0 || elapsed + kEpsilonMs >= t.timeMs;
    const float k = done ? 1.0f : static_cast<float>(elapsed / t.timeMs);
    // Without a target nothing is written, yet the tween keeps its time and still completes.
    if (n)
      for (Field f : kFields)
        if (t.to.*f) member(*n, f) = *(t.from.*f) + (*(t.to.*f) - *(t.from.*f)) * k;
    if (!done) {
      tweens_.push_back(std::move(t));
      continue;
    }
    if (t.onComplete) {
      auto fn = std::move(t.onComplete);
      t.onComplete = nullptr;
      fn();
    }
  }
  running_.clear();
}

TimerId Timers::after(double delayMs, std::function<void()> fn) {
  timers_.push_back({nextId_, now_ + std::max(0.0, delayMs), std::move(fn)});
  return nextId_++;
}

// Clearing fn leaves the entry in place, so a callback can cancel a later timer in due_ without
// disturbing update()'s loop.
void Timers::cancel(TimerId id) {
  for (auto* list : {&timers_, &due_})
    for (auto& t : *list)
      if (t.id == id) t.fn = nullptr;
}

void Timers::update() {
  auto firstNotDue = std::stable_partition(
      timers_.begin(), timers_.end(), [&](const Timer& t) { return t.dueMs <= now_ + kEpsilonMs; });
  due_.assign(std::make_move_iterator(timers_.begin()), std::make_move_iterator(firstNotDue));
  timers_.erase(timers_.begin(), firstNotDue);
  // Timers due at 30 and 20 ms may share a frame; the one at 20 fires first, and equal times keep
  // the order they were made in.
  std::stable_sort(due_.begin(), due_.end(),
                   [](const Timer& a, const Timer& b) { return a.dueMs < b.dueMs; });
  for (auto& t : due_) {
    if (!t.fn) continue;
    // Called from a local, the function outlives a cancel() of its own id.
    auto fn = std::move(t.fn);
    t.fn = nullptr;
    fn();
  }
  due_.clear();
}

ListenerId FrameListeners::add(std::function<void()> fn) {
  (running_ ? added_ : entries_).push_back({nextId_, std::move(fn)});
  return nextId_++;
}

// Only marks the entry: erasing it here could destroy the function being called, so run() erases
// after its loop.
void FrameListeners::remove(ListenerId id) {
  for (auto* list : {&entries_, &added_})
    for (auto& e : *list)
      if (e.id == id) e.alive = false;
}

void FrameListeners::run() {
  running_ = true;
  for (auto& e : entries_)
    if (e.alive) e.fn();
  running_ = false;
  std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
  for (auto& e : added_)
    if (e.alive) entries_.push_back(std::move(e));
  added_.clear();
}

// Entries marked as removed may still await the end of run(), so they are left out.
std::size_t FrameListeners::count() const {
  auto alive = [](const Entry& e) { return e.alive; };
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), alive) +
                                  std::count_if(added_.begin(), added_.end(), alive));
}

}  // namespace eng
