// The loop's pass: events, the script or the clock deciding the frames, and the draw.
#include "engine/frame_pass.hpp"

#include <chrono>
#include <utility>

#include "engine/app.hpp"
#include "engine/script.hpp"

namespace eng {

double steadyMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

FramePass::FramePass(AppSession& session, FramePassOptions options)
    : engine_(session.engine()),
      runner_(session.script()),
      script_(runner_),
      options_(std::move(options)) {}

int FramePass::exitCode() const {
  return runner_ ? runner_->exitCode() : 0;
}

bool FramePass::run(double nowMs) {
  const bool timed = options_.drawn || (script_ && options_.scriptSliceMs > 0);
  const double startMs = timed ? options_.clock() : 0;
  sinceMs_ = startMs;
  if (options_.poll && !options_.poll()) return false;
  if (endSignal()) return false;
  if (script_) {
    do {
      if (!script_->beforeFrame()) {
        if (!options_.scriptEnded) return false;
        script_ = nullptr;
        options_.scriptEnded(runner_->exitCode());
        break;
      }
      step();
    } while (options_.scriptSliceMs > 0 && options_.clock() - startMs < options_.scriptSliceMs);
  } else {
    for (int steps = clock_.stepsFor(nowMs); steps > 0; --steps) step();
  }
  if (options_.drawing == Drawing::EachPass) draw();
  return true;
}

void FramePass::step() {
  engine_.frame();
  if (options_.drawing == Drawing::EachFrame) draw();
}

void FramePass::draw() {
  engine_.draw();
  if (!options_.drawn) return;
  options_.drawn(options_.clock() - sinceMs_);
  sinceMs_ = options_.clock();
}

}  // namespace eng
