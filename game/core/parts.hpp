// Where the game's mechanics keep their state: each mechanic's own struct, kept in one of two
// holders that say how long it lives.
#pragma once

#include <memory>
#include <vector>

namespace game {

// Each Part made at its first use and all dropped together with the holder.
class Parts {
 public:
  Parts() = default;
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;

  template <typename Part>
  Part& get() {
    for (const Slot& slot : slots_)
      if (slot.key == &kKey<Part>) return *static_cast<Part*>(slot.part.get());
    slots_.push_back(
        {&kKey<Part>, Owned(new Part{}, [](void* p) { delete static_cast<Part*>(p); })});
    return *static_cast<Part*>(slots_.back().part.get());
  }

 private:
  // One address a type: what tells the parts apart, with no registration.
  template <typename Part>
  static constexpr char kKey = 0;
  using Owned = std::unique_ptr<void, void (*)(void*)>;
  struct Slot {
    const void* key;
    Owned part;
  };
  std::vector<Slot> slots_;
};

// This game's: made fresh with every title screen (resetValues), so each game starts on new ones.
Parts& thisGameParts();
// This run's: made with the engine binding and kept through every game on it.
Parts& thisRunParts();

template <typename Part>
Part& thisGame() {
  return thisGameParts().get<Part>();
}
template <typename Part>
Part& thisRun() {
  return thisRunParts().get<Part>();
}

}  // namespace game
