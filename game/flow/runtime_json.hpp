// What a script's "print runtime" shows: the transient values of every mechanic.
#pragma once

#include <string>

namespace game {

// The transient values as one line of JSON, in a fixed order of keys.
std::string runtimeJson();

}  // namespace game
