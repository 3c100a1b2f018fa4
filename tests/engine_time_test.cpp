// The frame clock: tweens, timers, enter-frame listeners and sound completions at 60 Hz.
#include "tests/harness.hpp"

namespace {

using test::EngineTest;

TEST_F(EngineTest, DelayedTweenLandsOnItsFrame) {
  auto box = engine().newRect(nullptr, 0, 0, 10, 10);
  bool done = false;
  // 100 ms delay and 200 ms of animation: moving from frame 6, at the target on frame 18.
  engine().tweens.to(box, {.x = 120}, 200, 100, [&] { done = true; });
  runFrames(6);
  EXPECT_FLOAT_EQ(box->x, 0);
  runFrames(6);
  EXPECT_NEAR(box->x, 60, 1e-3);
  runFrames(5);
  EXPECT_FALSE(done);
  runFrames(1);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(box->x, 120);
}

TEST_F(EngineTest, ATweensLengthInFramesIsTheFrameItsCompletionFiresIn) {
  // Whole frames, a rounding error either side of one, and a fraction of one.
  for (const double ms : {400.0, 50.0, 1000.0 / 60, 100.0 + 1e-9, 100.0 - 1e-9, 10.0}) {
    SCOPED_TRACE(ms);
    bool done = false;
    engine().tweens.to(engine().newRect(nullptr, 0, 0, 10, 10), {.x = 1}, ms, 0,
                       [&] { done = true; });
    runFrames(static_cast<int>(eng::Tweens::framesToEnd(ms)) - 1);
    EXPECT_FALSE(done);
    runFrames(1);
    EXPECT_TRUE(done);
  }
}

TEST_F(EngineTest, TweenStartsFromTheValueItFindsWhenItsDelayEnds) {
  auto box = engine().newRect(nullptr, 0, 0, 10, 10);
  engine().tweens.to(box, {.y = 100}, 100, 50);
  box->y = 50;  // moved by the game before the delay ran out
  runMs(100);
  EXPECT_NEAR(box->y, 75, 1e-3);
  runMs(50);
  EXPECT_FLOAT_EQ(box->y, 100);
}

TEST_F(EngineTest, CompletionsFireOnceEvenAfterTheirObjectWasRemoved) {
  auto layer = engine().newLayer("screen");
  auto box = engine().newRect(layer, 0, 0, 10, 10);
  int tweenDone = 0, timerDone = 0;
  engine().tweens.to(box, {.alpha = 0}, 300, 0, [&] { ++tweenDone; });
  engine().timers.after(300, [&] { ++timerDone; });
  runFrames(3);
  layer->removeSelf();  // the screen closes mid-animation
  runMs(1000);
  EXPECT_EQ(tweenDone, 1);
  EXPECT_EQ(timerDone, 1);
  EXPECT_TRUE(box->removed());
  box->x = 5;  // handles of removed objects stay usable
  box->toFront();
}

TEST_F(EngineTest, CancelledTweensAndTimersNeverComplete) {
  auto box = engine().newRect(nullptr, 0, 0, 10, 10);
  bool fired = false;
  auto tween = engine().tweens.to(box, {.x = 50}, 100, 0, [&] { fired = true; });
  auto timer = engine().timers.after(100, [&] { fired = true; });
  runFrames(2);
  engine().tweens.cancel(tween);
  engine().timers.cancel(timer);
  runMs(500);
  EXPECT_FALSE(fired);
  EXPECT_LT(box->x, 50);
}

TEST_F(EngineTest, TimersFireInDueOrderAndTimersMadeThenWait) {
  std::vector<std::string> order;
  engine().timers.after(50, [&] { order.push_back("b"); });
  engine().timers.after(0, [&] {
    order.push_back("a");
    engine().timers.after(0, [&] { order.push_back("later"); });
  });
  runFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"a"}));
  runFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "later"}));
  runMs(50);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "later", "b"}));
}

TEST_F(EngineTest, EnterFrameListenerRemovedMidFrameIsNotCalledAgain) {
  std::vector<std::string> calls;
  eng::ListenerId second = 0;
  engine().enterFrame.add([&] {
    calls.push_back("first");
    engine().enterFrame.remove(second);  // a teardown during the tick
    engine().enterFrame.add([&] { calls.push_back("added"); });
  });
  second = engine().enterFrame.add([&] { calls.push_back("second"); });
  runFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  runFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(EngineTest, FrameOrderIsInputThenTickThenTimersThenTweens) {
  std::vector<std::string> order;
  auto r = engine().newRect(nullptr, 100, 100, 50, 50);
  r->setTouch([&](const eng::TouchEvent&) {
    order.push_back("touch");
    return true;
  });
  engine().enterFrame.add([&] { order.push_back("tick"); });
  engine().timers.after(0, [&] { order.push_back("timer"); });
  engine().tweens.to(r, {.x = 0}, 0, 0, [&] { order.push_back("tween"); });
  touch(eng::TouchPhase::Began, 1, 100, 100);
  runFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"touch", "tick", "timer", "tween"}));
}

TEST_F(EngineTest, SoundCompletesWhenItsFileEnds) {
  const auto info = mixer().load(std::string(RVH_RESOURCE_DIR) + "/audio/arrival.mp3",
                                 "audio/arrival.mp3", false);
  ASSERT_GT(info.durationMs, 500);
  double doneAt = -1;
  engine().audio.reserve({1, 2, 31, 32});
  // One repeat: two plays, completing in the first frame after both.
  const int channel =
      engine().audio.play("audio/arrival.mp3", {.loops = 1, .onComplete = [&](bool completed) {
                                                  EXPECT_TRUE(completed);
                                                  doneAt = engine().nowMs();
                                                }});
  EXPECT_GE(channel, 3);  // 1 and 2 are kept for music and footsteps
  runMs(info.durationMs * 3);
  EXPECT_GE(doneAt, 2 * info.durationMs);
  EXPECT_LT(doneAt, 2 * info.durationMs + eng::kFrameMs);
  EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"audio/arrival.mp3"}));
}

TEST_F(EngineTest, LoopsAndStopsOnFixedChannels) {
  int completions = 0;
  engine().audio.play("audio/driving.mp3",
                      {.channel = 31, .loops = -1, .onComplete = [&](bool) { ++completions; }});
  runMs(60000);
  EXPECT_TRUE(engine().audio.isPlaying(31));
  EXPECT_EQ(completions, 0);
  engine().audio.setVolume(31, 0);
  EXPECT_FLOAT_EQ(mixer().volume(31), 0);
  engine().audio.stop(31);
  EXPECT_FALSE(engine().audio.isPlaying(31));
  EXPECT_EQ(completions, 1);  // stopped, not completed
}

TEST_F(EngineTest, MissingSoundIsSilentAndCompletesAtOnce) {
  bool done = false;
  engine().audio.play("audio/no-such-sound.mp3", {.onComplete = [&](bool) { done = true; }});
  EXPECT_FALSE(done);
  runFrames(1);
  EXPECT_TRUE(done);
  EXPECT_TRUE(mixer().played().empty());
}

// A headless run or a desktop without a sound card plays for hours: its mixer keeps no record of
// the plays unless a test listens, and the listening test's record is gone once cleared.
TEST(NullMixerTest, KeepsTheSoundsPlayedOnlyWhileATestListens) {
  eng::NullMixer mixer;
  const int sound =
      mixer.load(std::string(RVH_RESOURCE_DIR) + "/audio/select.mp3", "audio/select.mp3", false)
          .sound;
  ASSERT_GT(sound, 0);
  for (int i = 0; i < 10000; ++i) mixer.play(3 + i % 29, sound, 0, i * eng::kFrameMs);
  EXPECT_TRUE(mixer.played().empty());
  mixer.recordPlays(true);
  mixer.play(3, sound, 0, 0);
  mixer.play(4, sound, 2, 0);
  ASSERT_EQ(mixer.played().size(), 2u);
  EXPECT_EQ(mixer.played()[1].loops, 2);
  mixer.clearPlayed();
  EXPECT_TRUE(mixer.played().empty());
  mixer.recordPlays(false);
  mixer.play(3, sound, 0, 0);
  EXPECT_TRUE(mixer.played().empty());
}

// A paced desktop loop hands the pacer's due times to the frame clock: a pass on time must run
// exactly one fixed frame, hour after hour, however far the high-resolution counter has got.
TEST(FramePacer, PassesOnTimeRunOneFixedFrameEachForAnHour) {
  const double start = 3.7e8;  // milliseconds since the machine booted, some days in
  eng::FramePacer pacer(start);
  eng::FrameClock clock;
  ASSERT_EQ(clock.stepsFor(pacer.dueMs()), 1);
  const int passes = 60 * 60 * 60;
  int frames = 1;
  for (int pass = 1; pass < passes; ++pass) {
    const double presented = pacer.dueMs() + 4.5;  // the pass's own work
    const int steps = clock.stepsFor(pacer.next(presented));
    ASSERT_EQ(steps, 1) << "pass " << pass;
    frames += steps;
  }
  EXPECT_EQ(frames, passes);
  EXPECT_NEAR(pacer.dueMs(), start + (passes - 1) * eng::kFrameMs, 1e-3);
}

struct PaceCase {
  const char* what;
  double presentedAfterDueMs;  // when the pass presented, after it was due
  double nextAfterDueMs;       // when the next pass is due, after this one was
};

class FramePacerCases : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramePacerCases, NextPassIsDueOnTheGridUnlessALongStallResetsIt) {
  const PaceCase& c = GetParam();
  const double due = 1000;
  eng::FramePacer pacer(due);
  EXPECT_DOUBLE_EQ(pacer.next(due + c.presentedAfterDueMs), due + c.nextAfterDueMs) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Passes, FramePacerCases,
    ::testing::Values(PaceCase{"quick pass: wait out the frame", 3, eng::kFrameMs},
                      PaceCase{"vsync at 120 Hz: wait for the second refresh", 8.3, eng::kFrameMs},
                      PaceCase{"slow pass: the next one catches up", 25, eng::kFrameMs},
                      PaceCase{"almost two frames late: still on the grid", 2 * eng::kFrameMs - 0.5,
                               eng::kFrameMs},
                      PaceCase{"stalled: start afresh from now", 200, 200}));

}  // namespace
