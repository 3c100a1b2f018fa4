// Whole-file reads and atomic whole-file writes.
#include "engine/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/log.hpp"

namespace eng {

namespace fs = std::filesystem;

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (!ok) error = std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// One thread that writes documents in the order asked, the newest bytes of each.
struct Files::Writer {
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::map<std::string, std::string> pending;  // by path
  bool busy = false, stopping = false;
  std::string failure;  // the first failed write, "" while none
  std::thread thread{[this] { run(); }};

  void run() {
    std::unique_lock lock(mutex);
    while (true) {
      wake.wait(lock, [this] { return stopping || !pending.empty(); });
      if (pending.empty()) return;
      auto job = pending.extract(pending.begin());
      busy = true;
      lock.unlock();
      std::string error;
      const bool ok = writeFileAtomically(job.key(), job.mapped(), error);
      lock.lock();
      busy = false;
      if (!ok && failure.empty()) failure = "cannot write " + job.key() + " (" + error + ")";
      if (pending.empty()) idle.notify_all();
    }
  }
  ~Writer() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_one();
    thread.join();
  }
};

Files::Files(std::string documentsDir, std::string resourceDir, DocumentStore* store)
    : documentsDir_(std::move(documentsDir)), resourceDir_(std::move(resourceDir)), store_(store) {}

Files::~Files() = default;  // the writer finishes what is pending before it joins

std::optional<std::string> Files::readDocument(const std::string& name) const {
  if (store_) return store_->read(name);
  return readWholeFile(documentPath(name));
}

std::optional<std::string> Files::readResource(const std::string& name) const {
  std::string why;
  const auto path = resourceFile(resourceDir_, name, why);
  if (!path) {
    report("resource " + name + " refused: " + why);
    return std::nullopt;
  }
  return readWholeFile(*path);
}

std::optional<std::string> resourceFile(const std::string& dir, std::string_view name,
                                        std::string& why) {
  const auto segmentChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  };
  constexpr std::size_t kLongest = 200;
  bool wellFormed = !name.empty() && name.size() <= kLongest;
  for (std::size_t start = 0; wellFormed && start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view segment = name.substr(start, end - start);
    wellFormed = !segment.empty() && segment != "." && segment != ".." &&
                 std::all_of(segment.begin(), segment.end(), segmentChar);
    start = end + 1;
  }
  if (!wellFormed) {
    why = "not a resource name";
    return std::nullopt;
  }
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(dir.empty() ? "." : dir, ec);
  const fs::path file = fs::weakly_canonical(base / fs::path(name), ec);
  if (ec || std::mismatch(base.begin(), base.end(), file.begin(), file.end()).first != base.end()) {
    why = "outside the resource folder";
    return std::nullopt;
  }
  const auto status = fs::status(file, ec);
  if (ec || !fs::is_regular_file(status)) {
    why = fs::exists(status) ? "not a regular file" : "no such file";
    return std::nullopt;
  }
  return file.string();
}

void Files::reportFailure(const std::string& failure) {
  if (reported_) return;
  report(failure + "; the game goes on unsaved");
  reported_ = true;
}

bool Files::writeDocument(const std::string& name, const std::string& bytes) {
  if (store_) {
    auto last = written_.find(name);
    if (last == written_.end() || last->second != bytes) {
      std::string error;
      if (store_->write(name, bytes, error))
        written_[name] = bytes;
      else
        reportFailure("cannot write " + name + " (" + error + ")");
    }
    return !reported_;
  }
  if (!writer_) {
    std::error_code ec;
    fs::create_directories(documentsDir_, ec);
    writer_ = std::make_unique<Writer>();
  }
  std::string failure;
  {
    std::lock_guard lock(writer_->mutex);
    failure = writer_->failure;
    auto last = written_.find(name);
    if (last == written_.end() || last->second != bytes) {
      written_[name] = bytes;
      writer_->pending[documentPath(name)] = bytes;
      writer_->wake.notify_one();
    }
  }
  if (failure.empty()) return true;
  reportFailure(failure);
  return false;
}

void Files::flush() {
  if (!writer_) return;
  std::unique_lock lock(writer_->mutex);
  writer_->idle.wait(lock, [this] { return writer_->pending.empty() && !writer_->busy; });
}

bool Files::renameDocument(const std::string& from, const std::string& to) {
  flush();
  written_.erase(from);
  written_.erase(to);
  if (store_) return store_->rename(from, to);
  return std::rename(documentPath(from).c_str(), documentPath(to).c_str()) == 0;
}

std::string Files::defaultDocumentsDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/rvhustle";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/rvhustle";
  return "rvhustle-documents";
}

}  // namespace eng
