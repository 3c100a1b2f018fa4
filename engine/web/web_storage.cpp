// Documents in the browser's storage, through the page.
#include "engine/web/web_storage.hpp"

#include "engine/web/web_glue.hpp"

namespace eng {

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

bool WebStorage::write(const std::string& name, const std::string& bytes, std::string& error) {
  if (rvh_storage_write(name.c_str(), bytes.data(), static_cast<int>(bytes.size()))) return true;
  error = "the browser's storage refused it";
  return false;
}

bool WebStorage::rename(const std::string& from, const std::string& to) {
  return rvh_storage_rename(from.c_str(), to.c_str()) != 0;
}

}  // namespace eng
