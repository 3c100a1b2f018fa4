// Documents in the browser's storage, through the page.
#include "engine/web/web_storage.hpp"

#include <emscripten.h>

#include "engine/web/web_glue.hpp"

namespace eng {

namespace {

// The player's answer to the page's file picker, waited for; one at a time.
DocumentStore::Chosen waiting;

}  // namespace

// Each call goes straight to the page's rvh_storage functions, and the class adds no fields of its
// own. The constructor opens the storage, so it runs before any read, write or rename.
WebStorage::WebStorage(bool persistent) {
  rvh_storage_open(persistent ? 1 : 0);
}

std::optional<std::string> WebStorage::read(const std::string& name) {
  const int size = rvh_storage_size(name.c_str());
  // Size 0 is an empty document, not a missing one.
  if (size < 0) return std::nullopt;
  // Sized beforehand, since rvh_storage_read is given no length.
  std::string bytes(static_cast<std::size_t>(size), '\0');
  rvh_storage_read(name.c_str(), bytes.data());
  return bytes;
}

WriteProblem WebStorage::write(const std::string& name, const std::string& bytes, std::string&) {
  switch (rvh_storage_write(name.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
    case 1:
      return WriteProblem::None;
    case -1:
      return WriteProblem::Full;
    default:
      return WriteProblem::Refused;
  }
}

bool WebStorage::rename(const std::string& from, const std::string& to) {
  return rvh_storage_rename(from.c_str(), to.c_str()) != 0;
}

void WebStorage::offer(const std::string& name, const std::string& bytes) {
  rvh_storage_offer(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

void WebStorage::ask(Chosen chosen) {
  // A picker the player walked away from never answers: a new question replaces it.
  waiting = std::move(chosen);
  rvh_storage_ask(static_cast<int>(Files::kLargestDocument));
}

void WebStorage::keepForGood() {
  rvh_storage_keep();
}

bool WebStorage::mayBeDropped() {
  return rvh_storage_may_be_dropped() != 0;
}

}  // namespace eng

// The page's answer to rvh_storage_ask: the file's bytes, or size -1 when none came.
extern "C" EMSCRIPTEN_KEEPALIVE void rvh_storage_chosen(const char* bytes, int size) {
  auto chosen = std::move(eng::waiting);
  eng::waiting = nullptr;
  if (!chosen) return;
  chosen(size < 0 ? std::nullopt
                  : std::optional<std::string>(std::string(bytes, static_cast<std::size_t>(size))));
}
