// The save loader on any bytes: a record comes back or the text is refused, never a crash; a
// record it accepts writes out as text it reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/files.hpp"
#include "game/core/save_record.hpp"
#include "game/core/tables.hpp"

// The game's own tables, as a start-up loads them before the save.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const eng::Files files("", RVH_RESOURCE_DIR);
  std::string error;
  auto loaded = game::loadTables(files, error);
  if (!loaded) __builtin_trap();
  game::useTables(std::move(*loaded));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto record = game::readSave(text);
  if (!record) return 0;
  std::string written, again;
  game::writeText(*record, written);
  const auto reread = game::readSave(written);
  if (!reread) __builtin_trap();  // what the game writes it must read
  game::writeText(*reread, again);
  if (again != written) __builtin_trap();
  return 0;
}
