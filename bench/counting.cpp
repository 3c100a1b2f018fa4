// Counts heap allocations: the global operator new is replaced in this program only.
#include "bench/allocations.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> counted{0};

}  // namespace

namespace bench {

std::uint64_t allocations() {
  return counted.load(std::memory_order_relaxed);
}

}  // namespace bench

// The array and nothrow forms of the standard library call this one.
void* operator new(std::size_t size) {
  counted.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
