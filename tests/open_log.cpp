// A test-only library preloaded into the game: every path the process asks to open, and where
// each opened file really is, one line each in the file RVH_OPEN_LOG names.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A line goes out in one write() so the game's threads never interleave their lines; the path
// is cut at the buffer, which no path the game uses comes near.
void logLine(const char* path) {
  static const int fd = [] {
    const char* file = std::getenv("RVH_OPEN_LOG");
    using Open = int (*)(const char*, int, ...);
    static const auto realOpen = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    return file && realOpen ? realOpen(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
  }();
  if (fd < 0 || !path) return;
  char line[4096];
  const int n = std::snprintf(line, sizeof line, "%s\n", path);
  if (n > 0 && ::write(fd, line, static_cast<std::size_t>(n)) < 0) return;
}

// A relative path as the kernel reads it: against the working folder or the folder dirfd is.
void logAsked(int dirfd, const char* path) {
  if (!path) return;
  if (path[0] == '/') return logLine(path);
  char base[4096];
  ssize_t n = -1;
  if (dirfd == AT_FDCWD) {
    if (::getcwd(base, sizeof base)) n = static_cast<ssize_t>(std::strlen(base));
  } else {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    n = ::readlink(link, base, sizeof base - 1);
  }
  char full[8192];
  std::snprintf(full, sizeof full, "%.*s/%s", n < 0 ? 1 : static_cast<int>(n), n < 0 ? "?" : base,
                path);
  logLine(full);
}

// The file the descriptor reaches once every link is followed.
void logOpened(int fd) {
  if (fd < 0) return;
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n < 0) return;
  target[n] = '\0';
  logLine(target);
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool takesMode(int flags) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
}

int openAt(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
  using F = int (*)(int, const char*, int, ...);
  static const F real = next<F>(name);
  logAsked(dirfd, path);
  const int fd = real(dirfd, path, flags, mode);
  logOpened(fd);
  return fd;
}

int openPath(const char* name, const char* path, int flags, mode_t mode) {
  using F = int (*)(const char*, int, ...);
  static const F real = next<F>(name);
  logAsked(AT_FDCWD, path);
  const int fd = real(path, flags, mode);
  logOpened(fd);
  return fd;
}

FILE* openStream(const char* name, const char* path, const char* how, FILE* reused = nullptr) {
  logAsked(AT_FDCWD, path);
  FILE* f = nullptr;
  if (reused) {
    using F = FILE* (*)(const char*, const char*, FILE*);
    static const F real = next<F>(name);
    f = real(path, how, reused);
  } else {
    using F = FILE* (*)(const char*, const char*);
    static const F real = next<F>(name);
    f = real(path, how);
  }
  if (f) logOpened(::fileno(f));
  return f;
}

mode_t modeArgument(int flags, va_list args) {
  return takesMode(flags) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openPath("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openPath("open64", path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openAt("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return openAt("openat64", dirfd, path, flags, mode);
}

// The checked forms _FORTIFY_SOURCE builds call.
int __open_2(const char* path, int flags) {
  return openPath("open", path, flags, 0);
}
int __open64_2(const char* path, int flags) {
  return openPath("open64", path, flags, 0);
}
int __openat_2(int dirfd, const char* path, int flags) {
  return openAt("openat", dirfd, path, flags, 0);
}
int __openat64_2(int dirfd, const char* path, int flags) {
  return openAt("openat64", dirfd, path, flags, 0);
}

int creat(const char* path, mode_t mode) {
  return openPath("open", path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}
int creat64(const char* path, mode_t mode) {
  return openPath("open64", path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

FILE* fopen(const char* path, const char* how) {
  return openStream("fopen", path, how);
}
FILE* fopen64(const char* path, const char* how) {
  return openStream("fopen64", path, how);
}
FILE* freopen(const char* path, const char* how, FILE* f) {
  return openStream("freopen", path, how, f);
}
FILE* freopen64(const char* path, const char* how, FILE* f) {
  return openStream("freopen64", path, how, f);
}

// glibc opens a folder without going through open(), so a folder read is logged here.
DIR* opendir(const char* path) {
  using F = DIR* (*)(const char*);
  static const F real = next<F>("opendir");
  logAsked(AT_FDCWD, path);
  DIR* d = real(path);
  if (d) logOpened(::dirfd(d));
  return d;
}

}  // extern "C"
