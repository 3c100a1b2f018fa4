// Heap allocations made so far by every thread of the benchmark program.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t allocations();

}  // namespace bench
