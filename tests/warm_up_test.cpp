// The title has the RV's costliest picture decoded ahead of the game that shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/harness.hpp"

namespace test {
namespace {

bool asked(eng::Engine& engine, const std::string& file) {
  const auto all = engine.resourcesAsked();
  return std::any_of(all.begin(), all.end(), [&](const auto& a) { return a.file == file; });
}

TEST_F(GameTest, TheTitleHasTheRvInteriorReadyBeforeAGameShowsIt) {
  const auto atTitle = engine().atlasBytes();
  runFrames(30);
  // In the atlas, and yet no picture the game asked for.
  EXPECT_GT(engine().atlasBytes(), atTitle + 2333 * 425 * 4);
  EXPECT_FALSE(asked(engine(), "images/bg.png"));
  playNewGame();
  EXPECT_TRUE(asked(engine(), "images/bg.png"));
  EXPECT_TRUE(engine().image("images/bg.png").ok);
}

}  // namespace
}  // namespace test
