// What the benchmark program has done so far, all threads together: heap allocations, fsyncs.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t allocations();
std::uint64_t fsyncs();

}  // namespace bench
