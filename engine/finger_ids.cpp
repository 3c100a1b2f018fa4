// Small touch ids for a platform's finger ids.
#include "engine/finger_ids.hpp"

#include <algorithm>

namespace eng {

int FingerIds::press(std::int64_t finger) {
  if (ids_.contains(finger)) return 0;
  int id = 1;
  while (
      std::any_of(ids_.begin(), ids_.end(), [id](const auto& held) { return held.second == id; }))
    ++id;
  ids_.emplace(finger, id);
  return id;
}

int FingerIds::find(std::int64_t finger) const {
  const auto it = ids_.find(finger);
  return it == ids_.end() ? 0 : it->second;
}

}  // namespace eng
