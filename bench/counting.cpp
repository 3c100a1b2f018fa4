// Counts heap allocations and fsyncs: the global operator new and the C library's fsync are
// replaced in this program only.
#include "bench/counting.hpp"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> allocated{0}, bytes{0}, synced{0}, foldersSynced{0};

}  // namespace

namespace bench {

std::uint64_t allocations() {
  return allocated.load(std::memory_order_relaxed);
}

std::uint64_t allocatedBytes() {
  return bytes.load(std::memory_order_relaxed);
}

void countAllocation(std::size_t size) {
  allocated.fetch_add(1, std::memory_order_relaxed);
  bytes.fetch_add(size, std::memory_order_relaxed);
}

std::uint64_t fsyncs() {
  return synced.load(std::memory_order_relaxed);
}

std::uint64_t folderFsyncs() {
  return foldersSynced.load(std::memory_order_relaxed);
}

}  // namespace bench

// The array and nothrow forms of the standard library call this one.
void* operator new(std::size_t size) {
  bench::countAllocation(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

extern "C" int fsync(int fd) {
  synced.fetch_add(1, std::memory_order_relaxed);
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    foldersSynced.fetch_add(1, std::memory_order_relaxed);
  return static_cast<int>(syscall(SYS_fsync, fd));
}
