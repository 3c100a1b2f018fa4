// Files: the writable documents folder and the read-only resource folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace eng {

// Documents kept somewhere other than a folder on disk (the browser's storage). Every call is
// synchronous; a write replaces the document whole or leaves the old one.
class DocumentStore {
 public:
  virtual ~DocumentStore() = default;
  virtual std::optional<std::string> read(const std::string& name) = 0;
  // False with a reason in error when the document could not be replaced.
  virtual bool write(const std::string& name, const std::string& bytes, std::string& error) = 0;
  // Moves a document to a new name, replacing what had that name; false when it cannot.
  virtual bool rename(const std::string& from, const std::string& to) = 0;
};

// How a read of a document (or of any small file) went when it gave no bytes.
enum class FileRead { Read, Missing, Unreadable, TooLarge };

class Files {
 public:
  // Far above any document the game writes; a larger one is not read at all.
  static constexpr std::size_t kLargestDocument = 1 << 20;

  // Documents live in documentsDir on disk, or in store when one is given (not owned).
  Files(std::string documentsDir, std::string resourceDir, DocumentStore* store = nullptr);
  ~Files();  // the writes still on their way are made and kept, as sync() does
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  const std::string& documentsDir() const { return documentsDir_; }
  const std::string& resourceDir() const { return resourceDir_; }
  std::string resourcePath(const std::string& name) const { return resourceDir_ + "/" + name; }
  std::string documentPath(const std::string& name) const { return documentsDir_ + "/" + name; }

  // Whole-file reads; nullopt when the file cannot be read (a resource also when its name is
  // refused, see resourceFile).
  // A document is read only when it is a regular file of at most kLargestDocument bytes inside
  // the documents folder once links are followed: a pipe, a device or a file elsewhere is never
  // opened, so a read never blocks. how says why nothing came.
  std::optional<std::string> readDocument(const std::string& name, FileRead* how = nullptr) const;
  bool documentExists(const std::string& name) const;
  // Later writes of the document are skipped: a file the game could not read stays as it is.
  void protect(const std::string& name);
  // Removes what a write cut short left beside the document (its ".tmp").
  void removeLeftovers(const std::string& name);
  std::optional<std::string> readResource(const std::string& name) const;

  // Replaces the document whole and atomically (a temporary file renamed over it): a killed
  // process leaves either the old bytes or the new ones. The disk work happens on a writer
  // thread, so the frame never waits for it (a store is written at once); a newer write of the
  // same document overtakes one not yet begun, and a write of the bytes the file already holds
  // is skipped. The disk is asked to keep the file (fsync) at most once a second, and at sync().
  // A failed write leaves the old file untouched and is reported once per run; false is
  // returned once a write has failed.
  bool writeDocument(const std::string& name, const std::string& bytes);
  // Waits until every write asked for so far is in place (or has failed).
  void flush();
  // For the lifecycle points (leaving a game, the app paused, sent to the background or quit):
  // waits until every write asked for so far is in place and kept by the disk, the renames in
  // the folder included. Quitting (the destructor) does it too.
  void sync();

  // Moves a document aside under a new name (the old file of that name is replaced).
  bool renameDocument(const std::string& from, const std::string& to);

  // The per-user folder the desktop uses when none is given.
  static std::string defaultDocumentsDir();

 private:
  std::string documentsDir_;
  std::string resourceDir_;
  DocumentStore* store_;
  struct Writer;
  std::unordered_map<std::string, std::string> written_;  // the last bytes asked for, by name
  std::unordered_set<std::string> protected_;             // documents left as they are
  std::unique_ptr<Writer> writer_;
  bool reported_ = false;
  void reportFailure(const std::string& failure);
};

// Reads a regular file of at most `largest` bytes: what is opened is judged, without blocking, so
// a pipe, a device or a folder is never read from. how says why nothing came.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t largest,
                                         FileRead& how);
// A regular file of any size, whole; nullopt when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

// Where a resource lives: its name is relative, made of segments of letters, digits, '_', '-'
// and '.' (no "." or ".." segment), and it is a regular file inside dir once links are
// resolved. Anything else (a traversal, a device, a folder, a cut-off name) is nullopt, with
// the reason in why. Every read of a resource goes through it.
std::optional<std::string> resourceFile(const std::string& dir, std::string_view name,
                                        std::string& why);

}  // namespace eng
