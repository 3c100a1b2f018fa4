// Start-up: what the game sets up in a fresh engine before its first screen.
#pragma once

#include "engine/engine.hpp"

namespace game {

inline constexpr const char* mainFont = "Silkscreen-Bold";
inline constexpr const char* accentFont = "Arcadepix Plus";

// Registers the fonts and keeps the music channels (1, 2, 31, 32) out of "any free channel".
void startUp(eng::Engine& engine);

}  // namespace game
