// Deduplicated reports on standard error.
#include "engine/log.hpp"

#include <cstdio>
#include <set>

namespace eng {

void report(const std::string& line) {
  std::fprintf(stderr, "rvhustle: %s\n", line.c_str());
}

void reportOnce(const std::string& line) {
  static std::set<std::string> seen;
  if (seen.insert(line).second) report(line);
}

}  // namespace eng
