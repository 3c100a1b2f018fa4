// Program entry: hand the game to the platform's program, which reads the command line.
#include "engine/app.hpp"
#include "game/core/save_record.hpp"
#include "game/flow/runtime_json.hpp"
#include "game/flow/startup.hpp"

int main(int argc, char** argv) {
  eng::Game game;
  game.start = game::startUp;
  game.printState = [] {
    std::string text;
    game::writeText(game::savedData, text);
    return text;
  };
  game.printRuntime = game::runtimeJson;
  return eng::runProgram(argc, argv, game);
}
