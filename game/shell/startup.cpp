// Start-up of the game in a fresh engine.
#include "game/shell/startup.hpp"

namespace game {

void startUp(eng::Engine& engine) {
  engine.fonts.add(mainFont, engine.files.resourcePath("fonts/Silkscreen-Bold.ttf"));
  engine.fonts.add(accentFont, engine.files.resourcePath("fonts/VT323-Regular.ttf"));
  engine.audio.reserve({1, 2, 31, 32});
}

}  // namespace game
