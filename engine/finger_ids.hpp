// Small touch ids for a platform's finger ids, so ids stay small however many touches came before.
#pragma once

#include <cstdint>
#include <map>

namespace eng {

class FingerIds {
 public:
  // The id a finger that just went down touches with: the smallest from 1 that no finger holds
  // now. 0 when that finger is down already (a repeated report).
  int press(std::int64_t finger);
  // The id of a finger that is down, 0 for one that is not.
  int find(std::int64_t finger) const;
  void release(std::int64_t finger) { ids_.erase(finger); }

 private:
  std::map<std::int64_t, int> ids_;
};

}  // namespace eng
