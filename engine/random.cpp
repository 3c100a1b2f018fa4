// Uniform whole draws by rejection, so results do not depend on the standard library's
// distributions.
#include "engine/random.hpp"

#include <cmath>
#include <limits>
#include <utility>

namespace eng {

long long Random::random(double lo, double hi) {
  auto a = static_cast<long long>(std::trunc(lo));
  auto b = static_cast<long long>(std::trunc(hi));
  if (a > b) std::swap(a, b);
  const auto span = static_cast<std::uint64_t>(b - a) + 1;  // 0 means the whole 64-bit range
  if (span == 0) return static_cast<long long>(gen_());
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / span * span;
  std::uint64_t r;
  do r = gen_();
  while (r >= limit);
  return a + static_cast<long long>(r % span);
}

}  // namespace eng
