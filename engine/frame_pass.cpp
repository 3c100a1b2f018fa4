// The loop's pass: events, the script or the clock deciding the frames, and the draw.
#include "engine/frame_pass.hpp"

#include <chrono>
#include <utility>

#include "engine/app.hpp"
#include "engine/script.hpp"

namespace eng {

// Runs one pass of the loop: events first, then frames, then the draw and its cost. While a script
// lasts it decides the frames; afterwards the frame clock turns real time into steps. An
// unfinished draw goes before new frames in both cases, so the game stands still until its picture
// is whole.
double steadyMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

FramePass::FramePass(AppSession& session, FramePassOptions options)
    : engine_(session.engine()),
      runner_(session.script()),
      script_(runner_),
      options_(std::move(options)) {
  engine_.decodeInDraws(bounded());
}

int FramePass::exitCode() const {
  return runner_ ? runner_->exitCode() : 0;
}

bool FramePass::run(double nowMs) {
  const bool timed = options_.drawn || bounded() || (script_ && options_.scriptSliceMs > 0);
  const double startMs = timed ? options_.clock() : 0;
  sinceMs_ = startMs;
  if (options_.poll && !options_.poll()) return false;
  if (endSignal()) return false;
  bool ended = false;
  if (script_) {
    const bool unseen = static_cast<bool>(options_.unseen);
    if (unseen) options_.unseen(true);
    bool stepped = false, resumed = false;
    do {
      if (engine_.drawUnfinished()) {
        draw();
        resumed = true;
        // Jumps to the loop's condition: a slice may take the draw up again several times, a slice
        // of 0 does so once.
        continue;
      }
      ended = !script_->beforeFrame();
      if (ended) break;
      step(unseen ? Drawing::EachFrame : options_.drawing);
      stepped = true;
    } while (options_.scriptSliceMs > 0 && options_.clock() - startMs < options_.scriptSliceMs);
    if (ended && !options_.scriptEnded) return false;
    if (unseen) {
      options_.unseen(false);
      // Calls the engine directly, with no budget and no report, so this repeat is not counted as
      // a frame's cost.
      if (!engine_.drawUnfinished()) engine_.draw();
    }
    // A pass that only took up an unfinished draw has done its drawing already.
    if (options_.drawing == Drawing::EachPass && !unseen && (stepped || !resumed)) draw();
  } else if (engine_.drawUnfinished()) {
    draw();
    restartClock();
  } else {
    for (int steps = clock_.stepsFor(nowMs); steps > 0 && !engine_.drawUnfinished(); --steps)
      step(options_.drawing);
    if (options_.drawing == Drawing::EachPass) draw();
  }
  if (ended) {
    // runner_ stays set, so exitCode() still answers while later passes follow the clock.
    script_ = nullptr;
    options_.scriptEnded(runner_->exitCode());
  }
  return true;
}

void FramePass::step(Drawing drawing) {
  engine_.frame();
  if (drawing == Drawing::EachFrame) draw();
}

void FramePass::draw() {
  // A frame whose step took its time leaves its pictures to the next; one taken up again gets on.
  engine_.draw(bounded() ? WorkBudget(options_.clock, sinceMs_ + options_.drawWorkMs,
                                      engine_.drawUnfinished())
                         : WorkBudget{});
  if (!options_.drawn) return;
  options_.drawn(options_.clock() - sinceMs_, !engine_.drawUnfinished());
  // Read again after the callback, so that its own time is not billed to the next frame.
  sinceMs_ = options_.clock();
}

}  // namespace eng
