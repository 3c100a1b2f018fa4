// Files: the writable documents folder and the read-only resource folder.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace eng {

// Why a write did not keep a document.
enum class WriteProblem {
  None,
  Full,      // no room left
  Refused,   // writes are not allowed at all (private browsing may say so)
  TooLarge,  // larger than any document is read back (Files::kLargestDocument)
};
// In a few words, for a line on standard error.
const char* describe(WriteProblem problem);

// Documents kept somewhere other than a folder on disk (the browser's storage). Every call is
// synchronous, but for the player's answer to ask().
class DocumentStore {
 public:
  using Chosen = std::function<void(std::optional<std::string> bytes)>;

  virtual ~DocumentStore() = default;
  virtual std::optional<std::string> read(const std::string& name) = 0;
  // Replaces the document whole, or leaves the old one and says why.
  virtual WriteProblem write(const std::string& name, const std::string& bytes) = 0;
  // Moves a document to a new name, replacing what had that name; false when it cannot.
  virtual bool rename(const std::string& from, const std::string& to) = 0;

  // Hands the player a copy of a document as a file of their own (a download, or the share
  // sheet where there is one).
  virtual void offer(const std::string& /*name*/, const std::string& /*bytes*/) {}
  // Asks the player for a file; chosen gets its bytes, or nullopt when none came. The answer
  // may come later, between frames.
  virtual void ask(Chosen chosen) { chosen(std::nullopt); }
  // Asks that the documents be kept even when the device runs short of room.
  virtual void keepForGood() {}
  // The documents may be dropped after some days away unless the game is installed.
  virtual bool mayBeDropped() { return false; }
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

  // How the last write of a document went; None once one was kept, and before any. A store says
  // why it refused; the disk's failures are reported on standard error.
  WriteProblem writeProblem(const std::string& name) const;
  // The player's own copy of a document: the store hands it over as a file; on disk it is kept
  // beside the document as name + ".backup". False when there is no such document.
  bool offerDocument(const std::string& name);
  // A file from the player to take the document's place: the store asks for one (the answer may
  // come later); on disk it is the ".backup" beside the document, at once.
  void askForDocument(const std::string& name, DocumentStore::Chosen chosen);
  // Asks that the documents be kept even when the device runs short of room.
  void keepDocumentsForGood();
  // The documents may be dropped after some days away unless the game is installed.
  bool documentsMayBeDropped() const;

  // The per-user folder the desktop uses when none is given.
  static std::string defaultDocumentsDir();

 private:
  std::string documentsDir_;
  std::string resourceDir_;
  DocumentStore* store_;
  struct Writer;
  std::unordered_map<std::string, std::string> written_;    // the last bytes asked for, by name
  std::unordered_set<std::string> protected_;               // documents left as they are
  std::unordered_map<std::string, WriteProblem> problems_;  // a store's refusals, by name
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
