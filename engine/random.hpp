// The one seedable random generator behind random(lo, hi).
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed) { gen_.seed(seed); }

  // A whole number from lo to hi, both included; fractional bounds are truncated toward zero.
  // Reversed bounds are swapped. The same seed gives the same draws on every platform.
  long long random(double lo, double hi);
  // A whole number from 1 to n.
  long long random(double n) { return random(1, n); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace eng
