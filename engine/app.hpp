// The program's command line and the run loops that backends provide.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.hpp"
#include "engine/layout_check.hpp"

namespace eng {

struct AppOptions {
  bool headless = false;
  bool offscreen = false;  // no display and no sound card: SDL's offscreen video, dummy audio
  std::string script;      // automation script to run, "" for none
  std::string documentsDir;
  std::string resourceDir;
  std::optional<std::uint64_t> seed;  // from the clock when absent
  // Set by a backend that keeps documents somewhere other than documentsDir; not owned.
  DocumentStore* documents = nullptr;
  // Set by a backend that brings resources after the start or installs new versions; not owned.
  Delivery* delivery = nullptr;
  // Every fixed frame drawn, even in a run no one watches: what a player's frames would cost.
  bool drawEveryFrame = false;
};

// Parses the command line. On a bad flag prints the usage to standard error and returns
// nullopt with exitCode 2; on --help prints it to standard output and returns nullopt with 0.
// The folders the command line leaves empty are the platform's to choose.
std::optional<AppOptions> parseCommandLine(int argc, char** argv, int& exitCode);
std::string usage();

// Where the running program's resources are, found from the program's own location and never
// from the current folder: "resources" beside it, as the build lays them out, else an install's
// "share/NAME" beside the program's folder, NAME the program's own (bin/rvhustle finds
// share/rvhustle).
std::string programResourceDir();

// What the game does once the engine exists: register fonts, build the title, and so on.
struct Game {
  std::function<bool(Engine&)> start;         // false: the game cannot start, and has said why
  std::function<std::string()> printState;    // savedData as one line of JSON
  std::function<std::string()> printRuntime;  // the transient values as one line of JSON
  LayoutRules layoutRules;                    // what a script's check-layout adds
};

// SIGTERM, SIGINT and SIGHUP end the run at its next frame, the save kept first: the handler
// only notes the signal, and the run loops look for it each frame. A signal the program was
// started with ignored (nohup, a shell's background job) stays ignored. Before SDL starts, so
// that it never turns them into a window's quit.
void catchEndSignals();
// The signal that asked the run to end, 0 while none has.
int endSignal();

// Run loops. Each returns the process exit status (the script's, when one runs; 128 + the
// signal's number when one ended it).
int runHeadless(const AppOptions& options, const Game& game);
int runDesktop(const AppOptions& options, const Game& game);  // desktop builds only

// The whole program on the platform it is built for: parses the command line, chooses the
// folders it left open, and runs the headless loop or the platform's own. Defined by the
// desktop backend and by the browser backend, one per build.
int runProgram(int argc, char** argv, const Game& game);

}  // namespace eng

namespace eng {

class ScriptRunner;

// What both run loops share: the script read and parsed before anything runs, then the engine
// with the game started in it.
class AppSession {
 public:
  AppSession(const AppOptions& options, const Game& game, Renderer& renderer, Mixer& mixer,
             const std::string& platform);
  ~AppSession();

  // False when the script could not be read or parsed (exitCode 2) or the game could not
  // start (exitCode 1).
  bool ok() const { return engine_ != nullptr; }
  Engine& engine() { return *engine_; }
  ScriptRunner* script() { return runner_.get(); }
  int exitCode() const { return exitCode_; }
  // How a run ends, whatever ended it: the save kept by the disk, then the status, which is
  // 128 + the signal's number when a signal asked for the end (never a script's 0).
  int end(int exitCode);

 private:
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ScriptRunner> runner_;
  int exitCode_ = 0;
};

}  // namespace eng
