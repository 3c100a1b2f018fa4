// Test harness: the game started headless in a fresh documents folder with a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/headless/null_backend.hpp"
#include "engine/inspect.hpp"

namespace test {

// Documents in memory, as the browser keeps them; every write is refused while `refusing` says
// why.
struct MemoryStore : eng::DocumentStore {
  std::map<std::string, std::string> documents;
  eng::WriteProblem refusing = eng::WriteProblem::None;
  int writes = 0;

  std::optional<std::string> read(const std::string& name) override;
  eng::WriteProblem write(const std::string& name, const std::string& bytes,
                          std::string& error) override;
  bool rename(const std::string& from, const std::string& to) override;
};

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What the engine runs when a test starts; the game's start-up unless a test says otherwise.
  virtual void startGame(eng::Engine& engine);
  // Runs before the first start, with the documents folder empty: a test may put a save there.
  virtual void prepareDocuments(const std::string& folder);
  // Where the documents are kept instead of the folder (a test's store), nullptr for the folder.
  virtual eng::DocumentStore* documentStore() { return nullptr; }
  // Quits and launches the game again on the same documents folder, as a player would;
  // whileStopped runs in between (the quitting game has finished writing its files by then).
  void restartGame(const std::function<void()>& whileStopped = {});

  eng::Engine& engine() { return *engine_; }
  eng::NullMixer& mixer() { return mixer_; }
  // The platform's word, played out: what is still on its way, a new version, the restarts.
  // It lasts across restarts of the game; a test may set it up before the first start (in its
  // constructor).
  eng::SimulatedDelivery& delivery() { return delivery_; }
  // Resource files (by resource path, or every file under a folder ending in "/") that are
  // still on their way, and that have come.
  void arriveLater(const std::string& resource);
  void arrive(const std::string& resource);
  eng::NullRenderer& renderer() { return renderer_; }
  const std::string& documents() const { return documents_; }

  void runFrames(int n);
  void runMs(double ms);  // the frames that ms milliseconds take, rounded up

  // A tap is a began and, one frame later, an ended on the same point: two frames in all.
  // The text, name or image tapped must be there; otherwise the test fails and false returns.
  void tapAt(float x, float y);
  bool tapText(const std::string& text);
  bool tapName(const std::string& name);
  bool tapImage(const std::string& file);
  // One raw touch, handled in the next frame.
  void touch(eng::TouchPhase phase, int id, float x, float y);

  // Starts a new game from the title and pages through its tutorial, if any: the world runs.
  void playNewGame();
  // On the road to the city of that row, a mob car attacks, and its Defend popup is closed: the
  // fight goes on, the battle music plays.
  void beginMobCarAttack(int row = 4);
  // The travel screen's shortcut gem, as a player uses it: on the way to row, the RV arrives in
  // the frame "Let's go!" is tapped; on a trip under way, the screen closes and the next frame
  // arrives.
  void driveByShortcut(int row);
  void shortcutNow();

  std::vector<std::string> texts();
  bool showsText(const std::string& text);
  std::vector<eng::SeenObject> objects();
  // Every image on the stage whose file ("images/bus.png") begins with prefix, back to front.
  std::vector<eng::Obj> images(const std::string& prefix);
  // Files of the sounds played so far, in order ("audio/select.mp3", ...).
  std::vector<std::string> soundsPlayed();

  std::uint64_t seed = 1;
  // The mixer keeps every sound played for soundsPlayed(); a test that plays for a long time
  // and never asks turns it off, so that its memory stays flat.
  bool recordSounds = true;

 private:
  std::string documents_;
  eng::SimulatedDelivery delivery_;
  eng::NullRenderer renderer_;
  eng::NullMixer mixer_;
  std::unique_ptr<eng::Engine> engine_;
  int nextTouchId_ = 500;
};

// A new game under way from the first frame of the test.
class PlayTest : public GameTest {
 protected:
  void SetUp() override;
};

// A whole file's bytes, "" when it cannot be read.
std::string readFile(const std::string& path);
// Every file of the resource folder, by resource path ("images/bus.png"), sorted.
std::vector<std::string> resourceFiles();

// The engine alone, with the game's fonts but nothing of the game on the stage.
class EngineTest : public GameTest {
 protected:
  void startGame(eng::Engine& engine) override;
};

}  // namespace test
