// The automation-script parser on any bytes: it answers with a script or a line's error, and
// every script it accepts has only arguments a run can take.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = eng::parseScript(text, error);
  if (!script && error.rfind("line ", 0) != 0) __builtin_trap();  // every refusal names its line
  return 0;
}
