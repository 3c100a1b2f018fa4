// Frame clock semantics: timers, tweens and enter-frame listeners on the 60 Hz clock.
#include "tests/harness.hpp"

namespace {

using test::GameTest;

TEST_F(GameTest, DelayedTweenLandsOnItsFrame) {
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

}  // namespace
