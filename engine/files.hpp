// Files: the writable documents folder and the read-only resource folder.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

namespace eng {

class Files {
 public:
  Files(std::string documentsDir, std::string resourceDir);

  const std::string& documentsDir() const { return documentsDir_; }
  const std::string& resourceDir() const { return resourceDir_; }
  std::string resourcePath(const std::string& name) const { return resourceDir_ + "/" + name; }
  std::string documentPath(const std::string& name) const { return documentsDir_ + "/" + name; }

  // Whole-file reads; nullopt when the file cannot be read.
  std::optional<std::string> readDocument(const std::string& name) const;
  std::optional<std::string> readResource(const std::string& name) const;

  // Replaces the document whole and atomically: after a crash or power loss the file holds
  // either the old bytes or the new ones. A write of the bytes the file already holds is skipped.
  // On failure the old file is untouched, false is returned, and the folder's fault is reported
  // once per run.
  bool writeDocument(const std::string& name, const std::string& bytes);

  // Moves a document aside under a new name (the old file of that name is replaced).
  bool renameDocument(const std::string& from, const std::string& to);

  // The per-user folder the desktop uses when none is given.
  static std::string defaultDocumentsDir();

 private:
  std::string documentsDir_;
  std::string resourceDir_;
  std::unordered_map<std::string, std::string> written_;
  bool writeFailed_ = false;
};

std::optional<std::string> readWholeFile(const std::string& path);
// Writes a temporary file beside path, flushes it to disk and renames it over path.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace eng
