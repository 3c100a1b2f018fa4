// Delivery: what the platform still brings of the game after it has started (a page fetches its
// pictures and sounds behind the first frame), and whether a newer version of the game waits.
#pragma once

#include <set>
#include <string>

namespace eng {

// The platform's word on it. This one has every file from the start and never a newer version:
// the desktop and headless runs.
class Delivery {
 public:
  virtual ~Delivery() = default;
  // Whether the file at this path (the full path a resource is opened by) is still on its way:
  // it is not there yet, and will be.
  virtual bool arriving(const std::string& /*path*/) { return false; }
  // How many files still on their way have a path that begins with prefix; all of them for "".
  virtual int arrivingCount(const std::string& /*prefix*/) { return 0; }
  // A newer version of the game is installed and starts with restart().
  virtual bool updateReady() { return false; }
  virtual void restart() {}
};

// A delivery played out by a test or a script: files on their way until taken out of the set,
// a newer version when said, and the restarts asked for, counted.
class SimulatedDelivery : public Delivery {
 public:
  bool arriving(const std::string& path) override { return onTheirWay.count(path) > 0; }
  int arrivingCount(const std::string& prefix) override {
    int count = 0;
    for (const std::string& path : onTheirWay) count += path.starts_with(prefix) ? 1 : 0;
    return count;
  }
  bool updateReady() override { return updateWaiting; }
  void restart() override { ++restarts; }

  std::set<std::string> onTheirWay;  // full paths
  bool updateWaiting = false;
  int restarts = 0;
};

}  // namespace eng
