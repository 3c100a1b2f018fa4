// The monkey: random taps, drags and holds over whatever is on the screen, half of them aimed at
// what takes a touch. Tests walk the game with it; a benchmark watches its memory.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

#include "engine/engine.hpp"

namespace eng {

class Monkey {
 public:
  explicit Monkey(std::uint32_t seed) : rng_(seed) {}

  // One touch from its beginning to its end on that finger. Between its phases run(n) runs n
  // frames and says whether to go on; false once it has said no.
  bool touch(Engine& engine, int finger, const std::function<bool(int frames)>& run);

 private:
  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

  std::mt19937 rng_;
};

}  // namespace eng
