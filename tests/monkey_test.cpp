// The monkey's random taps, drags and holds over every screen, with the game's invariants
// checked after every frame. ./test runs a short walk;
// RVH_MONKEY_TOUCHES=1000000 runs a long one.
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <numeric>
#include <string>

#include "engine/monkey.hpp"
#include "game/core/records.hpp"
#include "game/core/save_record.hpp"
#include "tests/harness.hpp"

namespace {

using game::savedGame;

class MonkeyTest : public test::GameTest {
 protected:
  MonkeyTest() { recordSounds = false; }

  // What must hold whatever a player does; the first broken one, "" while all hold.
  static std::string brokenInvariant() {
    const auto& d = savedGame();
    if (!std::isfinite(d.money) || d.money < 0) return "money " + std::to_string(d.money);
    if (d.tonsUsed < 0 || d.tonsUsed > d.cargoSpace) return "cargo " + std::to_string(d.tonsUsed);
    for (const auto held : d.goodsHave)
      if (held < 0) return "goods held " + std::to_string(held);
    if (std::accumulate(d.goodsHave.begin(), d.goodsHave.end(), 0LL) != d.tonsUsed)
      return "goods held do not add up to the cargo room";
    if (!(d.rvHealth >= 0 && d.rvHealth <= 100)) return "health " + std::to_string(d.rvHealth);
    if (!std::isfinite(d.debtMoney)) return "debt";
    const game::CrewMember slots[] = {d.crewCook, d.crewTactical, d.crewEngineer};
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b)
        if (slots[a] && slots[a] == slots[b]) return "one member in two stations";
    return "";
  }

  // Runs frames, checking the invariants after each; false once one breaks.
  bool step(int frames, long long& checks) {
    for (int i = 0; i < frames; ++i) {
      runFrames(1);
      ++checks;
      if (const std::string broken = brokenInvariant(); !broken.empty()) {
        ADD_FAILURE() << "after " << checks << " frames: " << broken;
        return false;
      }
    }
    return true;
  }
};

TEST_F(MonkeyTest, RandomTouchesOverEveryScreenKeepTheGameSound) {
  const char* asked = std::getenv("RVH_MONKEY_TOUCHES");
  const long long touches = asked ? std::atoll(asked) : 3000;
  eng::Monkey monkey(12345);
  long long checks = 0;
  for (long long t = 0; t < touches; ++t)
    if (!monkey.touch(engine(), 100 + static_cast<int>(t % 500),
                      [&](int frames) { return step(frames, checks); }))
      return;
  std::cout << "monkey: " << touches << " touches, " << checks
            << " frames, the invariants checked after each\n";
}

}  // namespace
