// What a game keeps and what its run keeps: the two lifetimes every mechanic's state has.
#include "game/core/parts.hpp"

#include "game/core/runtime.hpp"
#include "harness.hpp"

namespace {

// Counter and Other have the same layout on purpose: a part is found by its type alone, so the two
// must still be separate objects.
struct Counter {
  int n = 0;
};
struct Other {
  int n = 0;
};

class PartsTest : public test::GameTest {};

TEST_F(PartsTest, EachTypeHasOnePartMadeAtItsFirstUse) {
  game::Parts parts;
  parts.get<Counter>().n = 3;
  EXPECT_EQ(parts.get<Counter>().n, 3);
  EXPECT_EQ(parts.get<Other>().n, 0);
  EXPECT_EQ(&parts.get<Counter>(), &parts.get<Counter>());
}

TEST_F(PartsTest, TheTitleStartsAFreshGameWhileTheRunKeepsItsOwn) {
  playNewGame();
  game::thisGame<Counter>().n = 1;
  game::thisRun<Counter>().n = 2;
  ASSERT_TRUE(tapName("settings"));
  runFrames(30);
  ASSERT_TRUE(tapText("Exit to Main Menu"));
  runFrames(30);
  // Leaving for the title drops the game's parts, so this call finds a Counter with n at its
  // initial 0.
  EXPECT_EQ(game::thisGame<Counter>().n, 0);
  EXPECT_EQ(game::thisRun<Counter>().n, 2);
  restartGame();
  EXPECT_EQ(game::thisRun<Counter>().n, 0);
}

}  // namespace
