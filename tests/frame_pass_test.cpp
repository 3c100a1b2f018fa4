// The loop's pass that every backend runs: which frames a script or real time asks for, what is
// drawn after them and what it cost, and how a run ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.hpp"
#include "engine/frame_pass.hpp"
#include "engine/headless/null_backend.hpp"
#include "tests/harness.hpp"

namespace {

namespace fs = std::filesystem;

// What a run did, in order: "p" the backend's events, "k" a key handled, "f" a frame's tick,
// "d" a frame presented, "x" one dropped unfinished.
struct Log {
  std::string events;
  double nowMs = 0;    // the run's clock, which each frame moves on by a millisecond
  double perRead = 0;  // and each reading of it by this much
};

class PresentingRenderer : public eng::NullRenderer {
 public:
  explicit PresentingRenderer(Log& log) : log_(log) {}
  void endFrame() override { log_.events += "d"; }
  void dropFrame() override { log_.events += "x"; }

 private:
  Log& log_;
};

// A session of a game that only logs, with the script's lines (none: no script), and its pass.
class LoggedRun {
 public:
  LoggedRun(const std::string& script, eng::FramePassOptions options) {
    static int runs = 0;
    scriptFile_ = fs::temp_directory_path() /
                  ("rvhustle-pass-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    eng::AppOptions app;
    if (!script.empty()) {
      std::ofstream(scriptFile_) << script;
      app.script = scriptFile_.string();
    }
    app.documents = &store_;
    app.resourceDir = RVH_RESOURCE_DIR;
    app.seed = 1;
    eng::Game game;
    game.start = [this](eng::Engine& engine) {
      engine.enterFrame.add([this] {
        log.events += "f";
        log.nowMs += 1;
      });
      engine.addKeyListener([this](const eng::KeyEvent&) { log.events += "k"; });
      return true;
    };
    testing::internal::CaptureStderr();  // a failing script says why
    session_ = std::make_unique<eng::AppSession>(app, game, renderer_, mixer_, "headless");
    options.clock = [this] { return log.nowMs += log.perRead; };
    pass = std::make_unique<eng::FramePass>(*session_, std::move(options));
  }
  ~LoggedRun() {
    testing::internal::GetCapturedStderr();
    fs::remove(scriptFile_);
  }

  // Passes until the run is over; how many went on.
  int passes() {
    int going = 0;
    while (pass->run(0)) ++going;
    return going;
  }
  eng::Engine& engine() { return session_->engine(); }

  Log log;
  std::unique_ptr<eng::FramePass> pass;

 private:
  fs::path scriptFile_;
  PresentingRenderer renderer_{log};
  eng::NullMixer mixer_;
  test::MemoryStore store_;
  std::unique_ptr<eng::AppSession> session_;
};

TEST(FramePass, AScriptRunsAFrameAPassOrASliceFullAndEachIsDrawnAsAsked) {
  const struct {
    eng::Drawing drawing;
    double sliceMs;
    int passes;
    const char* events;
  } cases[] = {
      {eng::Drawing::None, 0, 6, "ffffff"},
      {eng::Drawing::EachPass, 0, 6, "fdfdfdfdfdfd"},
      {eng::Drawing::EachFrame, 0, 6, "fdfdfdfdfdfd"},
      // Three frames fill a slice of 3 ms; the last pass finds the script ended before a frame.
      {eng::Drawing::EachPass, 3, 2, "fffdfffd"},
      {eng::Drawing::EachFrame, 3, 2, "fdfdfdfdfdfd"},
      // The script ends in the second slice: the run is over, though frames ran in that pass.
      {eng::Drawing::None, 4, 1, "ffffff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "drawing " << static_cast<int>(c.drawing) << ", slice " << c.sliceMs);
    std::vector<double> costs;
    LoggedRun run("frames 6\n", {.drawing = c.drawing,
                                 .scriptSliceMs = c.sliceMs,
                                 .drawn = [&costs](double ms, bool) { costs.push_back(ms); }});
    EXPECT_EQ(run.passes(), c.passes);
    EXPECT_EQ(run.log.events, c.events);
    EXPECT_EQ(run.pass->exitCode(), 0);
    // Each frame drawn costs what its own frames took, whether one or a slice's three.
    const double each = c.drawing == eng::Drawing::EachPass && c.sliceMs > 0 ? 3 : 1;
    EXPECT_EQ(costs, std::vector<double>(costs.size(), each));
    EXPECT_EQ(static_cast<long>(costs.size()),
              std::count(run.log.events.begin(), run.log.events.end(), 'd'));
  }
}

TEST(FramePass, AScriptsEndEndsTheRunUnlessTheGameIsLeftToThePlayer) {
  const std::string failing = "frames 2\nexpect-text \"nowhere\"\n";
  {
    LoggedRun run(failing, {});
    EXPECT_EQ(run.passes(), 2);
    EXPECT_EQ(run.log.events, "fdfd");  // the pass that finds the end draws nothing more
    EXPECT_EQ(run.pass->exitCode(), 1);
  }
  int heard = -1;
  LoggedRun run(failing, {.scriptEnded = [&heard](int exitCode) { heard = exitCode; }});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(run.pass->run(0));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(run.log.events, "fdfdd");  // the pass it ended in is drawn, as the page shows it
  // From then on real time asks for the frames: the first at once, then three in 50 ms.
  ASSERT_TRUE(run.pass->run(1000));
  ASSERT_TRUE(run.pass->run(1050));
  EXPECT_EQ(run.log.events, "fdfddfdfffd");
  EXPECT_EQ(run.pass->exitCode(), 1);
}

TEST(FramePass, AScriptsFramesDrawnUnseenAreEachCostedAndTheLastIsShownUncounted) {
  std::vector<double> costs;
  int heard = -1;
  LoggedRun* running = nullptr;
  LoggedRun run("frames 6\n",
                {.scriptSliceMs = 3,
                 .drawn = [&costs](double ms, bool) { costs.push_back(ms); },
                 .scriptEnded =
                     [&](int exitCode) {
                       heard = exitCode;
                       running->log.events += "e";
                     },
                 .unseen = [&](bool unseen) { running->log.events += unseen ? "(" : ")"; }});
  running = &run;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(run.pass->run(0));
  // The end is heard after the shown frame of the pass that found it.
  EXPECT_EQ(run.log.events, "(fdfdfd)d(fdfdfd)d()de");
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(costs, std::vector<double>(6, 1)) << "the shown draws cost nothing counted";
}

TEST(FramePass, WithoutAScriptTheBackendsEventsComeFirstAndRealTimeAsksForTheFrames) {
  bool open = true;
  LoggedRun run("", {.poll = [&] {
                  run.log.events += "p";
                  run.engine().pushKey("space", true);
                  return open;
                }});
  ASSERT_TRUE(run.pass->run(0));
  EXPECT_EQ(run.log.events, "pkfd");
  // 50 ms are three frames; after a stall of seconds, five and no more.
  run.log.events.clear();
  ASSERT_TRUE(run.pass->run(50));
  EXPECT_EQ(run.log.events, "pkfffd");
  run.log.events.clear();
  ASSERT_TRUE(run.pass->run(5000));
  EXPECT_EQ(run.log.events, "pkfffffd");
  // Paused (a phone turned to portrait), it goes on with one frame, not the time it was away.
  run.pass->restartClock();
  run.log.events.clear();
  ASSERT_TRUE(run.pass->run(60000));
  EXPECT_EQ(run.log.events, "pkfd");
  // The window closed: no frame runs, nothing is drawn.
  open = false;
  run.log.events.clear();
  EXPECT_FALSE(run.pass->run(60050));
  EXPECT_EQ(run.log.events, "p");
  EXPECT_EQ(run.pass->exitCode(), 0);
}

// With the draws' work bounded, a frame that shows three pictures at once, its time up at every
// look at the clock, leaves them all to the draws after it, which get one in each: three draws
// are dropped, the frame before staying on screen, and no frame of the game or the script runs
// until the fourth is whole.
TEST(FramePass, ADrawOutOfTimeIsDroppedAndTheGameWaitsForAWholeOne) {
  const auto showPicturesOnFrameTwo = [](LoggedRun& run) {
    run.log.perRead = 1;
    run.engine().enterFrame.add([&run, frames = 0]() mutable {
      if (++frames != 2) return;
      for (const char* file : {"images/bg.png", "images/sky2.jpg", "images/title.jpg"})
        run.engine().newImage(nullptr, file);
    });
  };
  {
    std::vector<bool> whole;
    LoggedRun run("frames 4\n",
                  {.drawn = [&whole](double, bool w) { whole.push_back(w); }, .drawWorkMs = 0.5});
    showPicturesOnFrameTwo(run);
    EXPECT_EQ(run.passes(), 7);
    EXPECT_EQ(run.log.events, "fdfxxxdfdfd");
    EXPECT_EQ(whole, (std::vector<bool>{true, false, false, false, true, true, true}));
  }
  {
    // Unseen, the pass's last frame is shown only once it is whole.
    LoggedRun* running = nullptr;
    LoggedRun run("frames 4\n",
                  {.unseen = [&](bool unseen) { running->log.events += unseen ? "(" : ")"; },
                   .drawWorkMs = 0.5});
    running = &run;
    showPicturesOnFrameTwo(run);
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(run.pass->run(0));
    EXPECT_EQ(run.log.events, "(fd)d(fx)(x)(x)(d)d(fd)d(fd)d");
  }
  // Real time does not catch up the frames the wait took.
  LoggedRun run("", {.drawWorkMs = 0.5});
  showPicturesOnFrameTwo(run);
  for (double now : {0, 17, 34, 51, 68, 85, 102}) ASSERT_TRUE(run.pass->run(now));
  EXPECT_EQ(run.log.events, "fdfxxxdfdfd");
}

}  // namespace
