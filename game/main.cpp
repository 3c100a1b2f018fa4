// Program entry: parse the command line and hand the game to the desktop or headless loop.
#include "engine/app.hpp"
#include "game/shell/runtime.hpp"
#include "game/shell/save_record.hpp"
#include "game/shell/startup.hpp"

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto options = eng::parseCommandLine(argc, argv, exitCode);
  if (!options) return exitCode;
  eng::Game game;
  game.start = game::startUp;
  game.printState = [] { return game::toJson(game::savedData).dump(); };
  game.printRuntime = game::runtimeJson;
  return options->headless ? eng::runHeadless(*options, game) : eng::runDesktop(*options, game);
}
