// Program entry: hand the game to the platform's program, which reads the command line.
#include "engine/app.hpp"
#include "game/flow/startup.hpp"

int main(int argc, char** argv) {
  return eng::runProgram(argc, argv, game::gameProgram());
}
