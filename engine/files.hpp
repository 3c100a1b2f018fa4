// Files: the writable documents folder and the read-only resource folder.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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
  Failed,    // the disk failed otherwise; the writer's line says how
};
// In a few words, for a line on standard error.
const char* describe(WriteProblem problem);

// Where documents are kept: a folder on disk, the browser's storage, or a test's. Every call is
// synchronous, but for the player's answer to ask(); a write replaces the document whole or
// leaves the old one.
class DocumentStore {
 public:
  using Chosen = std::function<void(std::optional<std::string> bytes)>;

  virtual ~DocumentStore() = default;
  virtual std::optional<std::string> read(const std::string& name) = 0;
  // Replaces the document whole, or leaves the old one and says why (error: in the writer's
  // own words, where the kind alone does not tell).
  virtual WriteProblem write(const std::string& name, const std::string& bytes,
                             std::string& error) = 0;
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
  // Where the documents are kept, in the player's words ("in this browser"); "" for no words.
  virtual std::string place() const { return ""; }

  // A store whose writes a power cut can undo (a disk) keeps a synced copy of each document
  // beside it, at most a second behind; one that keeps every write at once needs none.
  virtual bool losesUnsyncedWrites() const { return false; }
  // Makes a document written by write() last, bytes and name (the file and the folder synced).
  virtual void keep(const std::string& name) { static_cast<void>(name); }
  // A write that lasts: the bytes are synced before the name points at them, then the name.
  virtual WriteProblem writeSynced(const std::string& name, const std::string& bytes,
                                   std::string& error) {
    return write(name, bytes, error);
  }
  // Whether document a was replaced later than document b (both there).
  virtual bool newer(const std::string& a, const std::string& b) {
    static_cast<void>(a), static_cast<void>(b);
    return false;
  }
  // The clock the synced copies are kept by; a simulated disk may run its own.
  virtual std::chrono::steady_clock::time_point now() { return std::chrono::steady_clock::now(); }
};

// How a read of a document (or of any small file) went when it gave no bytes.
enum class FileRead { Read, Missing, Unreadable, TooLarge };

// The resource folders a program's reads have resolved, kept for its run.
class ResourceFolders {
 public:
  // Where folder leads from dir with its links followed, nullopt when that is outside dir.
  std::optional<std::string> resolved(const std::string& dir, std::string_view folder);

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> folders_;  // by dir, a NUL, the folder's name
};

// Where a resource lives: its name is relative, made of segments of letters, digits, '_', '-'
// and '.' (no "." or ".." segment), and it is a regular file inside dir once links are
// resolved. Anything else (a traversal, a device, a folder, a cut-off name) is nullopt, with
// the reason in why. Every read of a resource goes through it. With folders, the folder part
// of the name is resolved once for them; the file itself is looked at every time.
std::optional<std::string> resourceFile(const std::string& dir, std::string_view name,
                                        std::string& why, ResourceFolders* folders = nullptr);

class Files {
 public:
  // Far above any document the game writes; a larger one is not read at all.
  static constexpr std::size_t kLargestDocument = 1 << 20;
  // Beside each document where writes can be lost: its copy, synced at most a second behind.
  static constexpr const char* kSyncedSuffix = ".synced";

  // Documents live in documentsDir on disk, or in store when one is given (not owned).
  Files(std::string documentsDir, std::string resourceDir, DocumentStore* store = nullptr);
  ~Files();  // the final write, then every write kept, as sync() does; a failure is said
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  const std::string& documentsDir() const { return documentsDir_; }
  const std::string& resourceDir() const { return resourceDir_; }
  // resourceFile in this program's resource folder, its folders resolved once.
  std::optional<std::string> resourceFile(std::string_view name, std::string& why) const {
    return eng::resourceFile(resourceDir_, name, why, &resourceFolders_);
  }
  std::string resourcePath(const std::string& name) const { return resourceDir_ + "/" + name; }
  std::string documentPath(const std::string& name) const { return documentsDir_ + "/" + name; }

  // Takes the documents for this run: on disk, an advisory lock on a file in the folder (made
  // if need be), held until the end. False when another program holds it: nothing of the
  // folder is then ever written, moved or removed. The first write claims them too.
  bool claim();
  // The platform's word that another instance now keeps the documents (false, with why), or that
  // they are this one's again.
  void setOwned(bool owned, const std::string& why = "");
  bool owned() const { return owned_; }
  // Why documents are not written: another instance holds them, or the last write failed (its
  // cause); "" while saving works.
  std::string savingProblem() const;

  // Whole-file reads; nullopt when the file cannot be read (a resource also when its name is
  // refused, see resourceFile).
  // A document is read only when it is a regular file of at most kLargestDocument bytes inside
  // the documents folder once links are followed: a pipe, a device or a file elsewhere is never
  // opened, so a read never blocks. how says why nothing came, why in words when it is not
  // simply missing.
  std::optional<std::string> readDocument(const std::string& name, FileRead* how = nullptr,
                                          std::string* why = nullptr) const;
  // The document's synced copy, where writes can be lost; nullopt when there is none.
  std::optional<std::string> readSyncedCopy(const std::string& name) const;
  // Whether the synced copy was written after the document itself (a rename the disk lost).
  bool syncedCopyIsNewer(const std::string& name) const;
  bool documentExists(const std::string& name) const;
  // Later writes of the document are skipped: a file the game could not read stays as it is.
  void protect(const std::string& name);
  // Removes what cut-short writes left beside the document (its temporary files).
  void removeLeftovers(const std::string& name);
  std::optional<std::string> readResource(const std::string& name) const;

  // Replaces the document whole and atomically (a temporary file of this process's own renamed
  // over it): a killed process leaves either the old bytes or the new ones. The disk work happens
  // on a writer thread, so the frame never waits for it (a store is written at once); a newer
  // write of the same document overtakes one not yet begun, and a write of the bytes the file
  // already holds is skipped. Where writes can be lost, a synced copy follows at most a second
  // behind (the copy's file synced, renamed, then the folder synced). A failed write leaves the
  // old file untouched and is reported once per run; false is returned once a write has failed.
  bool writeDocument(const std::string& name, const std::string& bytes);
  // Waits until every write asked for so far is in place (or has failed).
  void flush();
  // For the lifecycle points (leaving a game, the app paused, sent to the background or quit):
  // makes the final write, then waits until every write asked for so far is in place and kept
  // by the disk, the folder's names included. Quitting (the destructor) does it too.
  void sync();
  // What the owner writes before the documents are kept for the last time: its newest state.
  void setFinalWrite(std::function<void()> write) { finalWrite_ = std::move(write); }

  // Moves a document aside under a new name (the old file of that name is replaced).
  bool renameDocument(const std::string& from, const std::string& to);

  // How the last write of a document went; None once one was kept, and before any. Failures are
  // also reported on standard error.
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
  // Where they are kept, in the player's words; "" for no words.
  std::string documentsPlace() const { return store_->place(); }

  // The per-user folder the desktop uses when none is given.
  static std::string defaultDocumentsDir();
  // The folder a run uses: given, else the default; named on standard error when it is not
  // the per-user one.
  static std::string chooseDocumentsDir(const std::string& given);

 private:
  struct Disk;
  struct Writer;
  std::string documentsDir_;
  std::string resourceDir_;
  mutable ResourceFolders resourceFolders_;
  std::unique_ptr<Disk> disk_;                            // when no store is given
  DocumentStore* store_;                                  // the given store, or disk_
  std::unordered_map<std::string, std::string> written_;  // the last bytes asked for, by name
  std::unordered_set<std::string> protected_;             // documents left as they are
  std::unique_ptr<Writer> writer_;
  std::function<void()> finalWrite_;
  bool claimed_ = false, owned_ = true;
  std::string notOwnedWhy_;
  bool reported_ = false;
  std::string lastFailure_;  // of the last write, "" when it went through
  void reportFailure(const std::string& failure);
  void reportFinalFailure();
};

// Reads a regular file of at most `largest` bytes: what is opened is judged, without blocking, so
// a pipe, a device or a folder is never read from. how says why nothing came, error the errno
// of the failing call (0 when none failed).
std::optional<std::string> readSmallFile(const std::string& path, std::size_t largest,
                                         FileRead& how, int* error = nullptr);
// A regular file of any size, whole; nullopt when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

// A path or a word from outside as a message shows it: whole, unless it is far longer than any
// line, when its two ends stand for it.
std::string shortened(const std::string& text);

}  // namespace eng
