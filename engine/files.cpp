// Whole-file reads and atomic whole-file writes.
#include "engine/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "engine/log.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Between lifecycle points the disk is asked to keep a document at most this often; the file is
// still replaced at every change, so a killed process leaves its last bytes behind.
constexpr auto kSyncInterval = std::chrono::seconds(1);

// Best effort: a file that cannot be kept now is kept by its next write.
void syncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes bytes to temp, on disk first when durable, then renames temp over path.
bool writeFileAtomically(const std::string& path, const std::string& temp, const std::string& bytes,
                         bool durable, std::string& error) {
  // Made afresh: a leftover of that name, a link among them, is never written through.
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
  if (ok && durable && ::fsync(fd) != 0) ok = false;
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

// Where name leads from dir once every link is followed; nullopt when that is outside dir.
std::optional<fs::path> resolvedInside(const std::string& dir, std::string_view name) {
  std::error_code ec;
  fs::path base = fs::weakly_canonical(dir.empty() ? "." : dir, ec);
  if (ec) return std::nullopt;
  if (!base.has_filename()) base = base.parent_path();  // a folder not made yet, named with a '/'
  const fs::path file = fs::weakly_canonical(base / fs::path(name), ec);
  if (ec || std::mismatch(base.begin(), base.end(), file.begin(), file.end()).first != base.end())
    return std::nullopt;
  return file;
}

}  // namespace

// One thread that writes documents, the newest bytes of each. Every buffer is kept and swapped,
// never freed, so a steady stream of saves allocates nothing.
struct Files::Writer {
  struct Document {
    std::string path, temp;
    std::string bytes;  // waiting to be written while pending
    bool pending = false;
    bool unsynced = false;  // in place, but the disk was not asked to keep it
  };

  explicit Writer(std::string folder) : folder(std::move(folder)) {}

  std::mutex mutex;
  std::condition_variable wake, idle;
  std::string folder;
  std::map<std::string, Document> documents;  // by name
  std::string writing;                        // the bytes on their way, the thread's own
  bool busy = false, stopping = false;
  bool syncWanted = false;      // a lifecycle point: everything durable, the folder too
  bool folderUnsynced = false;  // a rename since the folder was last kept
  Clock::time_point lastSync = Clock::now() - kSyncInterval;  // the first write is kept
  std::string failure;  // the first failed write, "" while none
  std::thread thread{[this] { run(); }};

  bool anyPending() const {
    for (const auto& [name, d] : documents)
      if (d.pending) return true;
    return false;
  }
  bool anyUnsynced() const {
    for (const auto& [name, d] : documents)
      if (d.unsynced) return true;
    return false;
  }
  bool syncDue(Clock::time_point now) const { return now - lastSync >= kSyncInterval; }

  void run() {
    std::unique_lock lock(mutex);
    while (true) {
      const auto syncNow = [this] {
        return syncWanted || stopping || (anyUnsynced() && syncDue(Clock::now()));
      };
      const auto ready = [&] { return anyPending() || syncNow(); };
      if (anyUnsynced())
        wake.wait_until(lock, lastSync + kSyncInterval, ready);
      else
        wake.wait(lock, ready);
      if (anyPending()) {
        write(lock);
      } else if (syncNow()) {
        keep();
        if (stopping) return;
      }
    }
  }

  // Asks the disk to keep what the interval kept from it, in place; at a lifecycle point the
  // renames too.
  void keep() {
    for (auto& [name, d] : documents) {
      if (d.unsynced) syncPath(d.path, O_RDONLY);
      d.unsynced = false;
    }
    if ((syncWanted || stopping) && folderUnsynced) {
      syncPath(folder, O_RDONLY | O_DIRECTORY);
      folderUnsynced = false;
    }
    lastSync = Clock::now();
    syncWanted = false;
    idle.notify_all();
  }

  // Writes the first pending document, the lock released meanwhile.
  void write(std::unique_lock<std::mutex>& lock) {
    auto it = documents.begin();
    while (!it->second.pending) ++it;
    Document& d = it->second;
    std::swap(writing, d.bytes);
    d.pending = false;
    busy = true;
    const bool durable = syncWanted || stopping || syncDue(Clock::now());
    lock.unlock();
    std::string error;
    const bool ok = writeFileAtomically(d.path, d.temp, writing, durable, error);
    lock.lock();
    busy = false;
    if (ok) {
      d.unsynced = !durable;
      folderUnsynced = true;
      if (durable) lastSync = Clock::now();
    } else if (failure.empty()) {
      failure = "cannot write " + d.path + " (" + error + ")";
    }
    if (!anyPending() && !syncWanted) idle.notify_all();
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

Files::~Files() = default;  // the writer makes and keeps what is pending before it joins

std::optional<std::string> Files::readDocument(const std::string& name, FileRead* how) const {
  FileRead ignored;
  FileRead& result = how ? *how : ignored;
  if (store_) {
    auto stored = store_->read(name);
    result = !stored                             ? FileRead::Missing
             : stored->size() > kLargestDocument ? FileRead::TooLarge
                                                 : FileRead::Read;
    return result == FileRead::Read ? stored : std::nullopt;
  }
  // Only the folder is the game's: a document that is a link out of it is never opened.
  const auto path = resolvedInside(documentsDir_, name);
  if (!path) {
    result = FileRead::Unreadable;
    return std::nullopt;
  }
  return readSmallFile(path->string(), kLargestDocument, result);
}

std::optional<std::string> readSmallFile(const std::string& path, std::size_t largest,
                                         FileRead& how) {
  // What is judged is what was opened, so a file swapped for a pipe after a look at its name
  // cannot block the read; opening without blocking or taking a terminal has no effect of its own.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    how = errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    return std::nullopt;
  }
  struct stat info {};
  std::optional<std::string> text;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    how = FileRead::Unreadable;
  } else if (static_cast<std::uintmax_t>(info.st_size) > largest) {
    how = FileRead::TooLarge;
  } else {
    text.emplace(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    while (got < text->size()) {
      const ssize_t n = ::read(fd, text->data() + got, text->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    how = got == text->size() ? FileRead::Read : FileRead::Unreadable;
    if (how != FileRead::Read) text.reset();
  }
  ::close(fd);
  return text;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  FileRead how;
  return readSmallFile(path, std::numeric_limits<std::size_t>::max(), how);
}

bool Files::documentExists(const std::string& name) const {
  if (store_) return store_->read(name).has_value();
  std::error_code ec;
  return fs::exists(fs::symlink_status(documentPath(name), ec));
}

void Files::protect(const std::string& name) {
  protected_.insert(name);
}

void Files::removeLeftovers(const std::string& name) {
  if (store_) return;
  std::error_code ec;
  fs::remove(documentPath(name) + ".tmp", ec);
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
  const auto file = resolvedInside(dir, name);
  if (!file) {
    why = "outside the resource folder";
    return std::nullopt;
  }
  std::error_code ec;
  const auto status = fs::status(*file, ec);
  if (ec || !fs::is_regular_file(status)) {
    why = fs::exists(status) ? "not a regular file" : "no such file";
    return std::nullopt;
  }
  return file->string();
}

void Files::reportFailure(const std::string& failure) {
  if (reported_) return;
  report(failure + "; the game goes on, and saves again as soon as the disk lets it");
  reported_ = true;
}

bool Files::writeDocument(const std::string& name, const std::string& bytes) {
  if (protected_.count(name)) return false;
  auto last = written_.find(name);
  const bool changed = last == written_.end() || last->second != bytes;
  if (store_) {
    if (changed) {
      // A document too large to read back would be lost at the next start: the old one stays.
      const WriteProblem problem =
          bytes.size() > kLargestDocument ? WriteProblem::TooLarge : store_->write(name, bytes);
      problems_[name] = problem;
      if (problem == WriteProblem::None)
        written_[name] = bytes;
      else
        reportFailure("cannot write " + name + " (" + describe(problem) + ")");
    }
    return !reported_;
  }
  if (!writer_) {
    std::error_code ec;
    fs::create_directories(documentsDir_, ec);
    writer_ = std::make_unique<Writer>(documentsDir_);
  }
  std::string failure;
  {
    std::lock_guard lock(writer_->mutex);
    failure = writer_->failure;
    if (changed) {
      if (last == written_.end())
        written_[name] = bytes;
      else
        last->second = bytes;  // in the room the last bytes had
      auto [it, added] = writer_->documents.try_emplace(name);
      if (added) {
        it->second.path = documentPath(name);
        it->second.temp = it->second.path + ".tmp";
      }
      it->second.bytes = bytes;
      it->second.pending = true;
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
  writer_->idle.wait(lock, [this] { return !writer_->anyPending() && !writer_->busy; });
}

void Files::sync() {
  if (!writer_) return;
  std::unique_lock lock(writer_->mutex);
  writer_->syncWanted = true;
  writer_->wake.notify_one();
  writer_->idle.wait(lock, [this] { return !writer_->syncWanted; });
}

bool Files::renameDocument(const std::string& from, const std::string& to) {
  flush();
  written_.erase(from);
  written_.erase(to);
  if (store_) return store_->rename(from, to);
  return std::rename(documentPath(from).c_str(), documentPath(to).c_str()) == 0;
}

const char* describe(WriteProblem problem) {
  switch (problem) {
    case WriteProblem::None:
      return "kept";
    case WriteProblem::Full:
      return "the storage is full";
    case WriteProblem::Refused:
      return "the storage refuses writes";
    case WriteProblem::TooLarge:
      return "too large to keep";
  }
  return "";
}

WriteProblem Files::writeProblem(const std::string& name) const {
  const auto it = problems_.find(name);
  return it == problems_.end() ? WriteProblem::None : it->second;
}

bool Files::offerDocument(const std::string& name) {
  flush();
  const auto bytes = readDocument(name);
  if (!bytes) return false;
  if (store_) {
    store_->offer(name, *bytes);
    return true;
  }
  return writeDocument(name + ".backup", *bytes);
}

void Files::askForDocument(const std::string& name, DocumentStore::Chosen chosen) {
  if (store_) return store_->ask(std::move(chosen));
  flush();
  chosen(readDocument(name + ".backup"));
}

void Files::keepDocumentsForGood() {
  if (store_) store_->keepForGood();
}

bool Files::documentsMayBeDropped() const {
  return store_ && store_->mayBeDropped();
}

std::string Files::defaultDocumentsDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/rvhustle";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/rvhustle";
  return "rvhustle-documents";
}

}  // namespace eng
