// Whole-file reads and atomic whole-file writes.
#include "engine/files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "engine/log.hpp"

namespace eng {

namespace fs = std::filesystem;

std::string shortened(const std::string& text) {
  constexpr std::size_t kLongest = 200;
  return text.size() <= kLongest ? text
                                 : text.substr(0, 40) + "..." + text.substr(text.size() - 40);
}

namespace {

using Clock = std::chrono::steady_clock;

// A document's synced copy lags it at most this much; the document itself is still replaced at
// every change, so a killed process leaves its last bytes behind.
constexpr auto kSyncInterval = std::chrono::seconds(1);

// Best effort: a file that cannot be kept now is kept by its next write.
void syncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Why dir cannot hold files, in words: a path too long, a file where a folder should be, or the
// failing call's own error.
std::string folderProblem(const std::string& dir, int error) {
  if (dir.size() >= PATH_MAX)
    return "the path " + shortened(dir) + " is " + std::to_string(dir.size()) +
           " bytes long, more than the system allows (" + std::to_string(PATH_MAX - 1) + ")";
  fs::path prefix;
  for (const auto& part : fs::path(dir)) {
    prefix /= part;
    struct stat info {};
    if (::stat(prefix.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
      return prefix.string() + " is a file where a folder should be";
  }
  return std::strerror(error);
}

// Errors of a call on a file that say the folder round it is at fault.
bool folderAtFault(int error) {
  return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG;
}

// Writes bytes to temp, on disk first when durable, then renames temp over path.
bool writeFileAtomically(const std::string& path, const std::string& temp, const std::string& bytes,
                         bool durable, int& error) {
  // Made afresh: a leftover of that name, a link among them, is never written through.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
    error = errno;
    return false;
  }
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno;
    return false;
  }
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (ok && durable && ::fsync(fd) != 0) {
    error = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Where name leads from dir once every link is followed; nullopt when that is outside dir, or
// when the way cannot be followed (error says why, 0 for outside).
std::optional<fs::path> resolvedInside(const std::string& dir, std::string_view name,
                                       int* error = nullptr) {
  std::error_code ec;
  const auto failed = [&] {
    if (error) *error = ec.value();
    return std::nullopt;
  };
  fs::path base = fs::weakly_canonical(dir.empty() ? "." : dir, ec);
  if (ec) return failed();
  if (!base.has_filename()) base = base.parent_path();  // a folder not made yet, named with a '/'
  const fs::path file = fs::weakly_canonical(base / fs::path(name), ec);
  if (ec || std::mismatch(base.begin(), base.end(), file.begin(), file.end()).first != base.end())
    return failed();
  return file;
}

}  // namespace

// A resource folder resolved as resolvedInside does, once: the resource folders are the
// program's own and stay as they are while it runs. One not there yet (still arriving in the
// browser) is resolved again next time.
std::optional<std::string> ResourceFolders::resolved(const std::string& dir,
                                                     std::string_view folder) {
  std::string key = dir;
  key.append(1, '\0').append(folder);
  std::lock_guard lock(mutex_);
  if (const auto it = folders_.find(key); it != folders_.end()) return it->second;
  auto path = resolvedInside(dir, folder);
  if (!path) return std::nullopt;
  std::error_code ec;
  if (fs::is_directory(*path, ec)) folders_.emplace(std::move(key), path->string());
  return path->string();
}

// The documents folder on disk. Temporary files carry the process's id, so two programs on
// one folder never write, rename or remove each other's.
struct Files::Disk : DocumentStore {
  explicit Disk(std::string folder) : folder(std::move(folder)) {}
  ~Disk() override {
    if (lock >= 0) ::close(lock);
  }

  std::string folder;
  std::string tempSuffix = "." + std::to_string(::getpid()) + ".tmp";
  std::string unusable;  // why the folder cannot be made, "" when it is there
  int lock = -1;
  std::map<std::string, std::pair<std::string, std::string>> paths;  // the file and its temp

  std::string path(const std::string& name) const { return folder + "/" + name; }
  // The words for a failed call on a document: the folder's fault named as such.
  std::string why(int error) const {
    if (!unusable.empty()) return "the documents folder cannot be made: " + unusable;
    return folderAtFault(error) ? "the documents folder " + folder +
                                      " cannot be used: " + folderProblem(folder, error)
                                : std::strerror(error);
  }
  void syncFolder() const { syncPath(folder, O_RDONLY | O_DIRECTORY); }

  std::optional<std::string> read(const std::string& name) override {
    FileRead how;
    return readSmallFile(path(name), kLargestDocument, how);
  }
  WriteProblem write(const std::string& name, const std::string& bytes,
                     std::string& error) override {
    return put(name, bytes, false, error);
  }
  WriteProblem writeSynced(const std::string& name, const std::string& bytes,
                           std::string& error) override {
    // The bytes last before the name points at them, and the name before anything relies on it.
    const WriteProblem problem = put(name, bytes, true, error);
    if (problem == WriteProblem::None) syncFolder();
    return problem;
  }
  bool rename(const std::string& from, const std::string& to) override {
    return std::rename(path(from).c_str(), path(to).c_str()) == 0;
  }
  bool losesUnsyncedWrites() const override { return true; }
  std::string place() const override { return "on this computer"; }
  void keep(const std::string& name) override {
    syncPath(path(name), O_RDONLY);
    syncFolder();
  }
  bool newer(const std::string& a, const std::string& b) override {
    struct stat sa {
    }, sb{};
    if (::stat(path(a).c_str(), &sa) != 0 || ::stat(path(b).c_str(), &sb) != 0) return false;
    return std::tie(sa.st_mtim.tv_sec, sa.st_mtim.tv_nsec) >
           std::tie(sb.st_mtim.tv_sec, sb.st_mtim.tv_nsec);
  }

  // Only the writer calls it: the paths of each document are made once, so a steady stream of
  // saves allocates nothing.
  WriteProblem put(const std::string& name, const std::string& bytes, bool durable,
                   std::string& error) {
    auto it = paths.find(name);
    if (it == paths.end())
      it = paths.emplace(name, std::pair{path(name), path(name) + tempSuffix}).first;
    const auto& [target, temp] = it->second;
    int failed = 0;
    if (writeFileAtomically(target, temp, bytes, durable, failed)) return WriteProblem::None;
    // What stands in the way of the temporary file is named, not the error of the next call.
    error = failed == EISDIR || failed == EPERM
                ? temp + " is in the way (" + std::strerror(failed) + ")"
                : why(failed);
    if (failed == ENOSPC || failed == EDQUOT) return WriteProblem::Full;
    return failed == EROFS || failed == EACCES ? WriteProblem::Refused : WriteProblem::Failed;
  }
};

// Writes documents, the newest bytes of each, and keeps their synced copies. On disk it is a
// thread of its own, so the frame never waits; with a store it works at once, in the caller.
// Every buffer is kept and swapped, never freed, so a steady stream of saves allocates nothing.
struct Files::Writer {
  struct Document {
    std::string name;
    std::string bytes;   // waiting to be written while pending
    std::string latest;  // what the document holds now, for its copy
    bool pending = false;
    bool copyBehind = false;                    // the synced copy is older than the document
    bool unkept = false;                        // replaced since the last lifecycle point
    WriteProblem problem = WriteProblem::None;  // of its last write
  };

  // Failures name a document by shownAs + its name (its path, on disk).
  Writer(DocumentStore& store, bool threaded, std::string shownAs)
      : store(store), shownAs(std::move(shownAs)) {
    if (threaded) thread.emplace([this] { run(); });
  }

  DocumentStore& store;
  const std::string shownAs;
  const bool copies = store.losesUnsyncedWrites();
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::map<std::string, Document> documents;  // by name
  std::string writing;                        // the bytes on their way, the writer's own
  bool busy = false, stopping = false;
  bool syncWanted = false;                                   // a lifecycle point
  Clock::time_point lastCopy = store.now() - kSyncInterval;  // the first write is copied at once
  std::string failure;      // the first failed write not yet said, "" while none
  std::string lastFailure;  // of the last write, "" when it went through
  std::optional<std::thread> thread;

  bool anyPending() const {
    for (const auto& [name, d] : documents)
      if (d.pending) return true;
    return false;
  }
  bool anyBehind() const {
    for (const auto& [name, d] : documents)
      if (d.copyBehind) return true;
    return false;
  }
  bool copiesDue() { return anyBehind() && store.now() - lastCopy >= kSyncInterval; }

  void fail(const std::string& name, const std::string& error) {
    lastFailure = "cannot write " + shownAs + name + " (" + error + ")";
    if (failure.empty()) failure = lastFailure;
  }

  void run() {
    std::unique_lock lock(mutex);
    while (true) {
      const auto ready = [&] { return anyPending() || syncWanted || stopping || copiesDue(); };
      if (anyBehind())
        wake.wait_until(lock, lastCopy + kSyncInterval, ready);
      else
        wake.wait(lock, ready);
      // A due copy goes before the next write, so a steady stream of saves never holds it back.
      if (copiesDue() && !syncWanted && !stopping) {
        keepAll(lock, false);
      } else if (anyPending()) {
        writeFirstPending(lock);
      } else if (syncWanted || stopping) {
        keepAll(lock, true);
        if (stopping) return;
      }
    }
  }

  // Writes the first pending document, the lock released meanwhile.
  void writeFirstPending(std::unique_lock<std::mutex>& lock) {
    auto it = documents.begin();
    while (!it->second.pending) ++it;
    Document& d = it->second;
    std::swap(writing, d.bytes);
    d.pending = false;
    busy = true;
    lock.unlock();
    std::string error;
    // A document too large to read back would be lost at the next start: the old one stays.
    const WriteProblem problem = writing.size() > kLargestDocument
                                     ? WriteProblem::TooLarge
                                     : store.write(d.name, writing, error);
    lock.lock();
    busy = false;
    d.problem = problem;
    if (problem == WriteProblem::None) {
      std::swap(d.latest, writing);
      d.copyBehind = copies;
      d.unkept = true;
      lastFailure.clear();
    } else {
      fail(d.name, error.empty() ? describe(problem) : error);
    }
    if (!anyPending() && !syncWanted) idle.notify_all();
  }

  // Brings the synced copies up to date; at a lifecycle point the documents themselves are kept
  // too. The list is walked under the lock, each document's disk work done without it: only the
  // writer touches what a document holds.
  void keepAll(std::unique_lock<std::mutex>& lock, bool lifecycle) {
    // From when it began: the copies keep their pace however long the disk takes.
    lastCopy = store.now();
    std::string error;
    for (auto& [name, d] : documents) {
      const bool keep = lifecycle && d.unkept && copies, copy = d.copyBehind;
      d.unkept = d.copyBehind = false;
      if (!keep && !copy) continue;
      lock.unlock();
      if (keep) store.keep(name);
      const bool ok =
          !copy || store.writeSynced(name + kSyncedSuffix, d.latest, error) == WriteProblem::None;
      lock.lock();
      if (!ok) fail(name + kSyncedSuffix, error);
    }
    if (lifecycle) syncWanted = false;
    idle.notify_all();
  }

  // A store's writer, in the caller: the document now, then its copy when one is due.
  void writeNow(std::unique_lock<std::mutex>& lock) {
    if (anyPending()) writeFirstPending(lock);
    if (copiesDue()) keepAll(lock, false);
  }

  // Makes and keeps what is pending, then ends the thread.
  void stop() {
    if (!thread) return;
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_one();
    thread->join();
    thread.reset();
  }
  ~Writer() { stop(); }
};

Files::Files(std::string documentsDir, std::string resourceDir, DocumentStore* store)
    : documentsDir_(std::move(documentsDir)),
      resourceDir_(std::move(resourceDir)),
      disk_(store ? nullptr : std::make_unique<Disk>(documentsDir_)),
      store_(store ? store : disk_.get()) {}

Files::~Files() {
  if (finalWrite_ && owned_) finalWrite_();
  if (!writer_) return;
  if (writer_->thread)
    writer_->stop();
  else
    sync();
  reportFinalFailure();
}

bool Files::claim() {
  if (claimed_) return owned_;
  claimed_ = true;
  if (!disk_) return owned_;
  std::error_code made, looked;
  fs::create_directories(documentsDir_, made);
  if (!fs::is_directory(documentsDir_, looked)) {
    const int error = made ? made.value() : looked ? looked.value() : ENOTDIR;
    disk_->unusable = shortened(documentsDir_) + ": " + folderProblem(documentsDir_, error);
    return owned_;  // the writes say why they fail
  }
  disk_->lock = ::open(documentPath(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (disk_->lock < 0) return owned_;
  if (::flock(disk_->lock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    setOwned(false, "another program is using the documents folder " + documentsDir_);
  return owned_;
}

void Files::setOwned(bool owned, const std::string& why) {
  claimed_ = true;
  owned_ = owned;
  notOwnedWhy_ = owned ? "" : why;
  // What this instance wrote last may be gone or replaced by the other's.
  written_.clear();
}

std::string Files::savingProblem() const {
  if (!owned_) return notOwnedWhy_;
  if (!writer_) return lastFailure_;
  std::lock_guard lock(writer_->mutex);
  return writer_->lastFailure;
}

std::optional<std::string> Files::readDocument(const std::string& name, FileRead* how,
                                               std::string* why) const {
  FileRead ignored;
  FileRead& result = how ? *how : ignored;
  std::string unused;
  std::string& because = why ? *why : unused;
  if (!disk_) {
    auto stored = store_->read(name);
    result = !stored                             ? FileRead::Missing
             : stored->size() > kLargestDocument ? FileRead::TooLarge
                                                 : FileRead::Read;
    return result == FileRead::Read ? stored : std::nullopt;
  }
  // A folder that cannot be made holds nothing; the writes say why.
  if (!disk_->unusable.empty()) {
    result = FileRead::Missing;
    return std::nullopt;
  }
  // Only the folder is the game's: a document that is a link out of it is never opened.
  int failed = 0;
  const auto path = resolvedInside(documentsDir_, name, &failed);
  if (!path) {
    result = FileRead::Unreadable;
    because = failed ? disk_->why(failed) : "a link out of the documents folder";
    return std::nullopt;
  }
  int error = 0;
  auto text = readSmallFile(path->string(), kLargestDocument, result, &error);
  if (result == FileRead::Unreadable) because = error ? disk_->why(error) : "not a regular file";
  return text;
}

std::optional<std::string> Files::readSyncedCopy(const std::string& name) const {
  if (!store_->losesUnsyncedWrites()) return std::nullopt;
  return readDocument(name + kSyncedSuffix);
}

bool Files::syncedCopyIsNewer(const std::string& name) const {
  return store_->losesUnsyncedWrites() && store_->newer(name + kSyncedSuffix, name);
}

std::optional<std::string> readSmallFile(const std::string& path, std::size_t largest,
                                         FileRead& how, int* error) {
  // What is judged is what was opened, so a file swapped for a pipe after a look at its name
  // cannot block the read; opening without blocking or taking a terminal has no effect of its own.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno;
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
      if (n < 0 && error) *error = errno;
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
  if (!disk_) return store_->read(name).has_value();
  std::error_code ec;
  return fs::exists(fs::symlink_status(documentPath(name), ec));
}

void Files::protect(const std::string& name) {
  protected_.insert(name);
}

void Files::removeLeftovers(const std::string& name) {
  // With the folder's lock held, no temporary file beside the document is another's.
  if (!disk_ || !claim() || disk_->lock < 0) return;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(documentsDir_, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.size() > name.size() && file.starts_with(name) && file.ends_with(".tmp"))
      fs::remove(entry.path(), ec);
  }
}

std::optional<std::string> Files::readResource(const std::string& name) const {
  std::string why;
  const auto path = resourceFile(name, why);
  if (!path) {
    report("resource " + name + " refused: " + why);
    return std::nullopt;
  }
  return readWholeFile(*path);
}

std::optional<std::string> resourceFile(const std::string& dir, std::string_view name,
                                        std::string& why, ResourceFolders* folders) {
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
  const std::size_t slash = name.rfind('/');
  const std::string_view folderName =
      slash == std::string_view::npos ? std::string_view(".") : name.substr(0, slash);
  std::optional<std::string> folder;
  if (folders)
    folder = folders->resolved(dir, folderName);
  else if (const auto path = resolvedInside(dir, folderName))
    folder = path->string();
  if (!folder) {
    why = "outside the resource folder";
    return std::nullopt;
  }
  // A file that is no link lies where its folder does; a link is followed all the way.
  fs::path file = fs::path(*folder) / fs::path(name.substr(slash + 1));
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) {
    why = "no such file";
    return std::nullopt;
  }
  if (S_ISLNK(info.st_mode)) {
    const auto target = resolvedInside(dir, name);
    if (!target) {
      why = "outside the resource folder";
      return std::nullopt;
    }
    file = *target;
    if (::stat(file.c_str(), &info) != 0) {
      why = "no such file";
      return std::nullopt;
    }
  }
  if (!S_ISREG(info.st_mode)) {
    why = "not a regular file";
    return std::nullopt;
  }
  return file.string();
}

void Files::reportFailure(const std::string& failure) {
  if (reported_) return;
  report(failure + "; the game goes on, and saves again as soon as the disk lets it");
  reported_ = true;
}

void Files::reportFinalFailure() {
  std::string failure;
  {
    std::lock_guard lock(writer_->mutex);
    failure = writer_->failure;
  }
  if (!failure.empty() && !reported_) report(failure);
  reported_ = reported_ || !failure.empty();
}

bool Files::writeDocument(const std::string& name, const std::string& bytes) {
  if (protected_.count(name) || !claim()) return false;
  auto last = written_.find(name);
  const bool changed = last == written_.end() || last->second != bytes;
  if (!writer_)
    writer_ = std::make_unique<Writer>(*store_, disk_ != nullptr,
                                       disk_ ? shortened(documentsDir_) + "/" : "");
  std::string failure;
  {
    std::unique_lock lock(writer_->mutex);
    if (changed) {
      if (last == written_.end())
        written_[name] = bytes;
      else
        last->second = bytes;  // in the room the last bytes had
      auto [it, added] = writer_->documents.try_emplace(name);
      if (added) it->second.name = name;
      it->second.bytes = bytes;
      it->second.pending = true;
      writer_->wake.notify_one();
    }
    if (!writer_->thread) {
      writer_->writeNow(lock);
      // A store that refused the bytes is asked again at their next change.
      if (!writer_->lastFailure.empty()) written_.erase(name);
    }
    failure = writer_->failure;
    lastFailure_ = writer_->lastFailure;
  }
  if (failure.empty()) return !reported_;
  reportFailure(failure);
  return false;
}

void Files::flush() {
  if (!writer_ || !writer_->thread) return;
  std::unique_lock lock(writer_->mutex);
  writer_->idle.wait(lock, [this] { return !writer_->anyPending() && !writer_->busy; });
}

void Files::sync() {
  if (finalWrite_ && owned_) finalWrite_();
  if (!writer_) return;
  std::unique_lock lock(writer_->mutex);
  if (!writer_->thread) {
    writer_->keepAll(lock, true);
    return;
  }
  writer_->syncWanted = true;
  writer_->wake.notify_one();
  writer_->idle.wait(lock, [this] { return !writer_->syncWanted; });
}

bool Files::renameDocument(const std::string& from, const std::string& to) {
  if (!claim()) return false;
  flush();
  written_.erase(from);
  written_.erase(to);
  return store_->rename(from, to);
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
    case WriteProblem::Failed:
      return "the disk failed";
  }
  return "";
}

WriteProblem Files::writeProblem(const std::string& name) const {
  if (!writer_) return WriteProblem::None;
  std::lock_guard lock(writer_->mutex);
  const auto it = writer_->documents.find(name);
  return it == writer_->documents.end() ? WriteProblem::None : it->second.problem;
}

bool Files::offerDocument(const std::string& name) {
  flush();
  const auto bytes = readDocument(name);
  if (!bytes) return false;
  if (!disk_) {
    store_->offer(name, *bytes);
    return true;
  }
  return writeDocument(name + ".backup", *bytes);
}

void Files::askForDocument(const std::string& name, DocumentStore::Chosen chosen) {
  if (!disk_) return store_->ask(std::move(chosen));
  flush();
  chosen(readDocument(name + ".backup"));
}

void Files::keepDocumentsForGood() {
  store_->keepForGood();
}

bool Files::documentsMayBeDropped() const {
  return store_->mayBeDropped();
}

std::string Files::defaultDocumentsDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/rvhustle";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/rvhustle";
  return "rvhustle-documents";
}

std::string Files::chooseDocumentsDir(const std::string& given) {
  const std::string dir = given.empty() ? defaultDocumentsDir() : given;
  const bool perUser = given.empty() && dir != "rvhustle-documents";
  if (!perUser) {
    std::error_code ec;
    const auto shown = fs::absolute(dir, ec);
    report(std::string(given.empty() ? "neither XDG_DATA_HOME nor HOME is set: " : "") +
           "the documents folder is " + (ec ? dir : shown.string()));
  }
  return dir;
}

}  // namespace eng
