// The open station screen's parts, found by the names the screen gives them.
#pragma once

#include <string>

#include "engine/display.hpp"
#include "game/core/runtime.hpp"

namespace test {

// The live object of that name on the station's layers ("clicker", "meterBar", "stationLabel",
// "stationValue", "enemyShot"), or nullptr.
inline eng::Obj stationPart(const std::string& name) {
  for (const eng::Obj* layer : {&game::layers().activityGroup, &game::layers().topGroup})
    for (const eng::Obj& o : (*layer)->children())
      if (o->name == name && !o->removed()) return o;
  return nullptr;
}

}  // namespace test
