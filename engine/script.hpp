// The automation script: a text file of commands that drives the game and checks what it shows.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "engine/layout_check.hpp"

namespace eng {

struct ScriptCommand {
  int line = 0;
  std::string name;               // "frames", "tap", "print", ...
  std::vector<std::string> args;  // quoted arguments arrive unquoted
};

struct Script {
  std::vector<ScriptCommand> commands;
};

// A whole number written in decimal digits alone (no sign, no exponent), at most max; false
// for anything else. Scripts and the command line read whole numbers by it.
bool parseWholeNumber(std::string_view s, unsigned long long max, unsigned long long& out);

// Parses a whole script. On an error returns nullopt with "line N: what is wrong" in error.
std::optional<Script> parseScript(const std::string& text, std::string& error);

// Runs a parsed script against an engine, one fixed frame at a time: call beforeFrame() before
// every engine.frame(); it runs commands until one needs frames to pass.
class ScriptRunner {
 public:
  ScriptRunner(Engine& engine, Script script, std::ostream& out, std::ostream& err);
  ~ScriptRunner();  // gives the engine back the platform's delivery
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  std::function<std::string()> printState;
  std::function<std::string()> printRuntime;
  LayoutRules layoutRules;  // what check-layout adds for the game

  // False when the script has ended (every line ran, a "quit", or a failure).
  bool beforeFrame();
  int exitCode() const { return exitCode_; }

 private:
  void runCommand(const ScriptCommand& c);
  void fail(const ScriptCommand& c, const std::string& what);
  void tapAt(float x, float y);

  Engine& engine_;
  Script script_;
  std::ostream& out_;
  std::ostream& err_;
  std::size_t next_ = 0;
  long long framesLeft_ = 0;  // frames the current command still waits
  int pendingRelease_ = 0;    // a tap's touch id to end on the next frame, 0 for none
  float releaseX_ = 0, releaseY_ = 0;
  int nextTouchId_ = 1000;
  bool done_ = false;
  int exitCode_ = 0;
  std::unique_ptr<SimulatedDelivery> simulated_;  // once the script simulates the platform
};

}  // namespace eng
