// A test-only library preloaded into the game: every path the process asks to open, and where
// each opened file really is, one line each in the file RVH_OPEN_LOG names; and every file or
// folder the disk is asked to keep (fsync, fdatasync), one line each in the file RVH_SYNC_LOG
// names.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using FopenFn = FILE* (*)(const char*, const char*);
using FreopenFn = FILE* (*)(const char*, const char*, FILE*);

int openLog(const char* variable) {
  const char* file = std::getenv(variable);
  const auto real = next<OpenFn>("open");
  return file && real ? real(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
}

int openedLog() {
  static const int fd = openLog("RVH_OPEN_LOG");
  return fd;
}

int syncLog() {
  static const int fd = openLog("RVH_SYNC_LOG");
  return fd;
}

// A line goes out in one write() so the game's threads never interleave their lines; the path
// is cut at the buffer, which no path the game uses comes near.
void logLine(int fd, const char* path) {
  if (fd < 0 || !path) return;
  char line[4096];
  const int n = std::snprintf(line, sizeof line, "%s\n", path);
  if (n > 0 && ::write(fd, line, static_cast<std::size_t>(n)) < 0) return;
}

void logLine(const char* path) {
  logLine(openedLog(), path);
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

// The file the descriptor reaches once every link is followed, into the log.
void logTarget(int log, int fd) {
  if (fd < 0) return;
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n < 0) return;
  target[n] = '\0';
  logLine(log, target);
}

void logOpened(int fd) {
  logTarget(openedLog(), fd);
}

// Logged once kept, so a line says the disk has it.
int loggedSync(int fd, int kept) {
  if (kept == 0) logTarget(syncLog(), fd);
  return kept;
}

// Logs the path asked for, opens it as the real call does, and logs where the result leads.
template <typename Open>
int logged(int dirfd, const char* path, Open open) {
  logAsked(dirfd, path);
  const int fd = open();
  logOpened(fd);
  return fd;
}

template <typename Open>
FILE* loggedStream(const char* path, Open open) {
  logAsked(AT_FDCWD, path);
  FILE* f = open();
  if (f) logOpened(::fileno(f));
  return f;
}

mode_t modeArgument(int flags, va_list args) {
  const bool takesMode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
  return takesMode ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static const auto real = next<OpenFn>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return logged(AT_FDCWD, path, [&] { return real(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  static const auto real = next<OpenFn>("open64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return logged(AT_FDCWD, path, [&] { return real(path, flags, mode); });
}

int openat(int dirfd, const char* path, int flags, ...) {
  static const auto real = next<OpenAtFn>("openat");
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return logged(dirfd, path, [&] { return real(dirfd, path, flags, mode); });
}

int openat64(int dirfd, const char* path, int flags, ...) {
  static const auto real = next<OpenAtFn>("openat64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  return logged(dirfd, path, [&] { return real(dirfd, path, flags, mode); });
}

// The checked forms that _FORTIFY_SOURCE builds call.
int __open_2(const char* path, int flags) {
  static const auto real = next<int (*)(const char*, int)>("__open_2");
  return logged(AT_FDCWD, path, [&] { return real(path, flags); });
}

int __open64_2(const char* path, int flags) {
  static const auto real = next<int (*)(const char*, int)>("__open64_2");
  return logged(AT_FDCWD, path, [&] { return real(path, flags); });
}

int __openat_2(int dirfd, const char* path, int flags) {
  static const auto real = next<int (*)(int, const char*, int)>("__openat_2");
  return logged(dirfd, path, [&] { return real(dirfd, path, flags); });
}

int __openat64_2(int dirfd, const char* path, int flags) {
  static const auto real = next<int (*)(int, const char*, int)>("__openat64_2");
  return logged(dirfd, path, [&] { return real(dirfd, path, flags); });
}

int creat(const char* path, mode_t mode) {
  static const auto real = next<int (*)(const char*, mode_t)>("creat");
  return logged(AT_FDCWD, path, [&] { return real(path, mode); });
}

int creat64(const char* path, mode_t mode) {
  static const auto real = next<int (*)(const char*, mode_t)>("creat64");
  return logged(AT_FDCWD, path, [&] { return real(path, mode); });
}

FILE* fopen(const char* path, const char* how) {
  static const auto real = next<FopenFn>("fopen");
  return loggedStream(path, [&] { return real(path, how); });
}

FILE* fopen64(const char* path, const char* how) {
  static const auto real = next<FopenFn>("fopen64");
  return loggedStream(path, [&] { return real(path, how); });
}

FILE* freopen(const char* path, const char* how, FILE* f) {
  static const auto real = next<FreopenFn>("freopen");
  return loggedStream(path, [&] { return real(path, how, f); });
}

FILE* freopen64(const char* path, const char* how, FILE* f) {
  static const auto real = next<FreopenFn>("freopen64");
  return loggedStream(path, [&] { return real(path, how, f); });
}

int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
  return loggedSync(fd, real(fd));
}

int fdatasync(int fd) {
  static const auto real = next<int (*)(int)>("fdatasync");
  return loggedSync(fd, real(fd));
}

// glibc opens a folder without going through open(), so a folder read is logged here.
DIR* opendir(const char* path) {
  static const auto real = next<DIR* (*)(const char*)>("opendir");
  logAsked(AT_FDCWD, path);
  DIR* d = real(path);
  if (d) logOpened(::dirfd(d));
  return d;
}

}  // extern "C"
