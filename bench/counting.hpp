// What the benchmark program has done so far, all threads together: heap allocations, fsyncs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

std::uint64_t allocations();
std::uint64_t allocatedBytes();
std::uint64_t fsyncs();
// Of those, the fsyncs of a folder (keeping its names: renames and new files).
std::uint64_t folderFsyncs();
// Counts an allocation made past operator new (a C library's own allocator hooks).
void countAllocation(std::size_t bytes);

}  // namespace bench
