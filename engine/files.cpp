// Whole-file reads and atomic whole-file writes.
#include "engine/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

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

Files::Files(std::string documentsDir, std::string resourceDir)
    : documentsDir_(std::move(documentsDir)), resourceDir_(std::move(resourceDir)) {}

std::optional<std::string> Files::readDocument(const std::string& name) const {
  return readWholeFile(documentPath(name));
}

std::optional<std::string> Files::readResource(const std::string& name) const {
  return readWholeFile(resourcePath(name));
}

bool Files::writeDocument(const std::string& name, const std::string& bytes) {
  auto last = written_.find(name);
  if (last != written_.end() && last->second == bytes) return true;
  std::error_code ec;
  fs::create_directories(documentsDir_, ec);
  std::string error;
  if (!writeFileAtomically(documentPath(name), bytes, error)) {
    if (!writeFailed_) {
      report("cannot write " + documentPath(name) + " (" + error + "); the game goes on unsaved");
      writeFailed_ = true;
    }
    return false;
  }
  written_[name] = bytes;
  return true;
}

bool Files::renameDocument(const std::string& from, const std::string& to) {
  written_.erase(from);
  written_.erase(to);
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
