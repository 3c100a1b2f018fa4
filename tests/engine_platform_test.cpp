// Files, the random generator, the slider and the asset files the build generates.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "engine/files.hpp"
#include "engine/media_info.hpp"
#include "engine/random.hpp"
#include "engine/slider.hpp"
#include "tests/harness.hpp"

namespace {

namespace fs = std::filesystem;
using test::EngineTest;

// The second text is shorter than the first, so writing over the old bytes without replacing the
// file would leave a tail behind the "{}".
TEST_F(EngineTest, DocumentWritesReplaceTheWholeFile) {
  auto& files = engine().files;
  ASSERT_TRUE(files.writeDocument("savedData.txt", "{\"money\":500}"));
  ASSERT_TRUE(files.writeDocument("savedData.txt", "{}"));
  files.flush();
  EXPECT_EQ(files.readDocument("savedData.txt"), "{}");
  EXPECT_FALSE(fs::exists(files.documentPath("savedData.txt.tmp")));
  EXPECT_TRUE(files.readResource("fonts/Silkscreen-OFL.txt").has_value());
  EXPECT_FALSE(files.readDocument("missing.txt").has_value());
}

// Writes come faster than the disk keeps them; a lifecycle point and quitting still leave the last.
TEST_F(EngineTest, TheLastOfManyWritesIsInPlaceAfterASyncAndAfterQuitting) {
  auto& files = engine().files;
  // The upper bound is left out, so writeMoney(0, 300) ends with 299 and the second call carries
  // on at 300 without a repeat.
  auto writeMoney = [&](int from, int to) {
    for (int money = from; money < to; ++money)
      ASSERT_TRUE(
          files.writeDocument("savedData.txt", "{\"money\":" + std::to_string(money) + "}"));
  };
  writeMoney(0, 300);
  files.sync();
  EXPECT_EQ(files.readDocument("savedData.txt"), "{\"money\":299}");
  EXPECT_FALSE(fs::exists(files.documentPath("savedData.txt.tmp")));
  writeMoney(300, 600);
  // The path is copied out first because files refers into the engine from before the restart. No
  // flush or sync follows the second batch, so quitting itself has to finish the pending write.
  const std::string path = files.documentPath("savedData.txt");
  restartGame();
  EXPECT_EQ(test::readFile(path), "{\"money\":599}");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(EngineTest, FailedWriteLeavesThePreviousFileWholeAndIsSaidOnce) {
  auto& files = engine().files;
  ASSERT_TRUE(files.writeDocument("savedData.txt", "{\"money\":500}"));
  files.flush();
  // The temporary file (of this process's own) cannot be made: the write fails before the old
  // file is touched.
  fs::create_directory(files.documentPath("savedData.txt." + std::to_string(::getpid()) + ".tmp"));
  testing::internal::CaptureStderr();
  // Each write is flushed so that it really fails before the next one starts; otherwise a later
  // write could take the place of one still waiting. The results are not checked here, only after
  // a failure is known.
  for (int money = 0; money < 3; ++money) {
    files.writeDocument("savedData.txt", "{\"money\":" + std::to_string(money) + "}");
    files.flush();
  }
  EXPECT_FALSE(files.writeDocument("savedData.txt", "{}"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(files.readDocument("savedData.txt"), "{\"money\":500}");
  EXPECT_NE(err.find("savedData.txt"), std::string::npos);
  // One line of output for all the failed writes: a save that fails again and again must not flood
  // the log.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(Files, UnwritableDocumentsFolderIsReportedAndTheGameGoesOn) {
  // A regular file stands where a parent folder is needed, so creating the folder fails whatever
  // rights the test runs with.
  const std::string blocker = (fs::temp_directory_path() / "rvhustle-not-a-folder").string();
  std::ofstream(blocker) << "a file where the folder should be";
  eng::Files files(blocker + "/documents", ".");
  testing::internal::CaptureStderr();
  files.writeDocument("savedData.txt", "{}");
  // The flush brings the failure out, so the next write can be expected to return false.
  files.flush();
  EXPECT_FALSE(files.writeDocument("savedData.txt", "{\"money\":1}"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
  fs::remove(blocker);
}

// A document is read where it lies inside the documents folder, however the folder is named;
// one that is a link out of it is never opened.
TEST(Files, ADocumentIsReadOnlyFromInsideTheDocumentsFolder) {
  const fs::path dir = fs::temp_directory_path() / "rvhustle-document-reads";
  // Clears what an interrupted earlier run may have left; creating the links would throw if they
  // already existed.
  fs::remove_all(dir);
  fs::create_directories(dir / "docs");
  std::ofstream(dir / "docs/save.txt") << "ours";
  std::ofstream(dir / "theirs.txt") << "not ours";
  // A relative link target is resolved from the folder of the link, so this one stays inside docs.
  // The next link leads to a file beside docs, and "linked" makes the documents folder itself a
  // link, which is allowed.
  fs::create_symlink("save.txt", dir / "docs/within.txt");
  fs::create_symlink(dir / "theirs.txt", dir / "docs/out.txt");
  fs::create_symlink(dir / "docs", dir / "linked");
  struct Case {
    std::string folder, name;
    eng::FileRead how;
  };
  // A link out of the folder is Unreadable and not Missing, so a caller can tell a refused
  // document from one that was never written.
  const Case cases[] = {
      {"docs", "save.txt", eng::FileRead::Read},
      {"docs/", "save.txt", eng::FileRead::Read},
      {"linked", "save.txt", eng::FileRead::Read},
      {"docs", "within.txt", eng::FileRead::Read},
      {"docs", "out.txt", eng::FileRead::Unreadable},
      {"linked", "out.txt", eng::FileRead::Unreadable},
      {"docs", "gone.txt", eng::FileRead::Missing},
      {"not made yet/", "save.txt", eng::FileRead::Missing},
  };
  for (const Case& c : cases) {
    const eng::Files files((dir / c.folder).string(), ".");
    eng::FileRead how = eng::FileRead::Read;
    const auto text = files.readDocument(c.name, &how);
    EXPECT_EQ(how, c.how) << c.folder << " " << c.name;
    // The content is checked as well as the status: a read must give "ours", and in the other
    // cases there must be no text at all.
    EXPECT_EQ(text, how == eng::FileRead::Read ? std::optional<std::string>("ours") : std::nullopt)
        << c.folder << " " << c.name;
  }
  fs::remove_all(dir);
}

// With a store given, the documents folder is only a name. It must still not exist at the end,
// after writing, reading, renaming and syncing.
TEST(Files, AStoreTakesEveryDocumentAtOnceAndNothingTouchesTheDisk) {
  test::MemoryStore store;
  const std::string folder = (fs::temp_directory_path() / "rvhustle-no-such-folder").string();
  eng::Files files(folder, ".", &store);
  ASSERT_TRUE(files.writeDocument("savedData.txt", "{\"money\":500}"));
  EXPECT_EQ(store.documents["savedData.txt"], "{\"money\":500}");  // no flush needed
  EXPECT_TRUE(files.writeDocument("savedData.txt", "{\"money\":500}"));
  EXPECT_EQ(store.writes, 1);  // the same bytes again are not written
  EXPECT_EQ(files.readDocument("savedData.txt"), "{\"money\":500}");
  // After the rename the old name must read as absent and the new one must hold the bytes, so the
  // store has to move the document and not copy it.
  ASSERT_TRUE(files.renameDocument("savedData.txt", "savedData.txt.corrupt"));
  EXPECT_FALSE(files.readDocument("savedData.txt").has_value());
  EXPECT_EQ(files.readDocument("savedData.txt.corrupt"), "{\"money\":500}");

  // A full store keeps the last document it took; the failure is said once, and the write is
  // tried again on the next change.
  store.refusing = eng::WriteProblem::Full;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(files.writeDocument("savedData.txt", "{\"money\":1}"));
  EXPECT_FALSE(files.writeDocument("savedData.txt", "{\"money\":2}"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // The store counts attempts, refused ones too: one accepted write and two refusals make 3. The
  // second refusal shows that a known problem does not stop further tries.
  EXPECT_EQ(store.writes, 3);
  EXPECT_EQ(files.writeProblem("savedData.txt"), eng::WriteProblem::Full);
  EXPECT_EQ(files.writeProblem("preferences.txt"), eng::WriteProblem::None) << "never written";
  store.refusing = eng::WriteProblem::None;
  files.writeDocument("savedData.txt", "{\"money\":3}");
  // A write that succeeds also clears the problem remembered for that document.
  EXPECT_EQ(store.documents["savedData.txt"], "{\"money\":3}");
  EXPECT_EQ(files.writeProblem("savedData.txt"), eng::WriteProblem::None);
  files.sync();  // the store keeps what it takes: nothing is left to do
  EXPECT_FALSE(fs::exists(folder));
}

TEST(Random, BoundsAreWholeTruncatedAndIncluded) {
  struct Case {
    double lo, hi;
    long long min, max;
  };
  const Case cases[] = {
      {1, 8, 1, 8}, {0.9, 3.7, 0, 3}, {-2.5, 2.5, -2, 2}, {5, 5, 5, 5}, {4, 1, 1, 4}};
  eng::Random random(42);
  for (const auto& c : cases) {
    // The set is sorted, so its ends are the smallest and largest draw, and its size shows that no
    // value between them was missed. With at most 8 possible values, 2000 draws are ample.
    std::set<long long> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(random.random(c.lo, c.hi));
    EXPECT_EQ(*seen.begin(), c.min) << c.lo << ".." << c.hi;
    EXPECT_EQ(*seen.rbegin(), c.max) << c.lo << ".." << c.hi;
    EXPECT_EQ(static_cast<long long>(seen.size()), c.max - c.min + 1);
  }
}

// Two generators with one seed must agree draw by draw. The third has another seed and guards
// against a generator that ignores it.
TEST(Random, SameSeedSameDraws) {
  eng::Random a(7), b(7), c(8);
  std::vector<long long> da, db, dc;
  for (int i = 0; i < 50; ++i) {
    da.push_back(a.random(1, 600));
    db.push_back(b.random(1, 600));
    dc.push_back(c.random(1, 600));
  }
  EXPECT_EQ(da, db);
  EXPECT_NE(da, dc);
}

// The track runs from 330 to 630, so a position is (x - 330) / 3. The handle starts at 630 and is
// gripped 10 to the left of its centre, an offset kept during the drag: a finger at 470 puts the
// centre at 480, which is 50, and 323.03 puts it at 333.03, which is 1.
TEST_F(EngineTest, SliderReportsWholePositionsWhileDragged) {
  std::vector<int> reported;
  auto slider =
      eng::newSlider(engine(), engine().newLayer("dialog"),
                     {.x = 480, .y = 400, .width = 300, .start = 100, .onChange = [&](int p) {
                        reported.push_back(p);
                      }});
  EXPECT_EQ(slider.value(), 100);
  touch(eng::TouchPhase::Began, 1, 620, 400);  // on the handle, left of its centre: no jump
  touch(eng::TouchPhase::Moved, 1, 470, 400);
  touch(eng::TouchPhase::Moved, 1, 323.03f, 450);  // off the track: still dragging
  touch(eng::TouchPhase::Moved, 1, 100, 400);      // past the left end
  touch(eng::TouchPhase::Ended, 1, 100, 400);
  runFrames(1);
  // The press on the handle reports nothing, and neither does the release at a position already
  // reported, so three moves give three entries.
  EXPECT_EQ(reported, (std::vector<int>{50, 1, 0}));
  EXPECT_EQ(slider.value(), 0);
  slider.setValue(30);
  EXPECT_EQ(slider.value(), 30);
  // Setting the value from code does not call onChange; the count is still three.
  EXPECT_EQ(reported.size(), 3u);
  tapAt(555, 400);  // on the track, away from the handle: it jumps there
  // The handle stands at 420 for a value of 30, so the tap misses it and counts from the track:
  // (555 - 330) / 3 is 75.
  EXPECT_EQ(slider.value(), 75);
  EXPECT_EQ(reported.back(), 75);
}

// Walks the folders instead of a list of names, so a newly added image or sound is covered without
// a change here.
TEST(MediaInfo, GeneratedAssetsHaveTheirSizesAndDurations) {
  const std::string dir = RVH_RESOURCE_DIR;
  for (const auto& entry : fs::directory_iterator(dir + "/images")) {
    const auto bytes = eng::readWholeFile(entry.path().string());
    // The assertion must be fatal, because the next line dereferences the optional.
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(eng::imageSize(*bytes)) << entry.path();
  }
  for (const auto& entry : fs::directory_iterator(dir + "/audio")) {
    const auto bytes = eng::readWholeFile(entry.path().string());
    ASSERT_TRUE(bytes);
    const auto ms = eng::mp3DurationMs(*bytes);
    ASSERT_TRUE(ms) << entry.path();
    EXPECT_GT(*ms, 20) << entry.path();
  }
  EXPECT_FALSE(eng::imageSize("not an image"));
  // An MP3 frame begins with a byte of 0xFF, which a run of 'x' never contains, so no duration can
  // be found.
  EXPECT_FALSE(eng::mp3DurationMs(std::string(4000, 'x')));
}

}  // namespace

namespace {

// Broken assets are packaging faults: each is named once on standard error and the game goes on.
TEST(BrokenAssets, AreNamedOnceAndNeverCrash) {
  const fs::path dir = fs::temp_directory_path() / "rvhustle-broken-assets";
  fs::remove_all(dir);
  fs::create_directories(dir / "images");
  fs::create_directories(dir / "audio");
  fs::create_directories(dir / "fonts");
  for (const char* f : {"images/bad.png", "audio/bad.mp3", "fonts/bad.ttf"})
    std::ofstream(dir / f) << "not what the name says";
  // The renderer and the mixer are declared before the engine, which is handed pointers to them;
  // being destroyed in reverse order, they outlive it.
  eng::NullRenderer renderer;
  eng::NullMixer mixer;
  eng::EngineConfig config;
  config.renderer = &renderer;
  config.mixer = &mixer;
  config.documentsDir = (dir / "docs").string();
  config.resourceDir = dir.string();
  eng::Engine engine(config);
  // Fonts are added before the capture starts, so the messages about them are expected at first
  // use and not at registration.
  engine.fonts.add("Bad", (dir / "fonts/bad.ttf").string());
  engine.fonts.add("Gone", (dir / "fonts/gone.ttf").string());

  testing::internal::CaptureStderr();
  int completions = 0;
  // Three rounds ask for the same broken assets again, which is what would bring out a repeated
  // message.
  for (int i = 0; i < 3; ++i) {
    auto image = engine.newImage(nullptr, "images/bad.png");
    EXPECT_EQ(image->width, 0);
    engine.newImageRect(nullptr, "images/gone.png", 50, 40);
    // The completion callback must still fire for a sound that cannot be played; code waiting for
    // the end of a sound would otherwise wait forever.
    engine.audio.play("audio/bad.mp3", {.onComplete = [&](bool) { ++completions; }});
    for (const char* font : {"Bad", "Gone"})
      EXPECT_GT(engine.newText(nullptr, {.text = "Cargo Full", .font = font})->width, 0);
    engine.frame();
    engine.draw();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(completions, 3);
  EXPECT_EQ(renderer.trianglesDrawn(), 0);
  for (const char* named :
       {"images/bad.png", "images/gone.png", "audio/bad.mp3", "fonts/bad.ttf", "fonts/gone.ttf"}) {
    const auto first = err.find(named);
    EXPECT_NE(first, std::string::npos) << named << " in " << err;
    // The second search starts one past the first hit, so any further mention of the name fails
    // the test.
    EXPECT_EQ(err.find(named, first + 1), std::string::npos) << named << " named twice";
  }
  fs::remove_all(dir);
}

// A resource name can reach nothing but a regular file inside the resource folder, whoever
// asks: the images, the sounds and the tables all read through the same check.
TEST(ResourceNames, OnlyRegularFilesInsideTheResourceFolderAreOpened) {
  const fs::path dir = fs::temp_directory_path() / "rvhustle-resource-names";
  fs::remove_all(dir);
  // Creates res/images and, inside it, a folder with the name of a picture, for the case where the
  // name is fine but the thing is no regular file.
  fs::create_directories(dir / "res/images/folder.png");
  std::ofstream(dir / "res/images/u1.png") << "a picture";
  std::ofstream(dir / "outside.png") << "not ours";
  fs::create_symlink(dir / "outside.png", dir / "res/images/link.png");
  // Reading /dev/zero never reaches an end, so the check has to refuse the link before any bytes
  // are read.
  fs::create_symlink("/dev/zero", dir / "res/images/zero.png");
  fs::create_directories(dir / "elsewhere");
  std::ofstream(dir / "elsewhere/u1.png") << "not ours";
  fs::create_directory_symlink(dir / "elsewhere", dir / "res/images/away");
  fs::create_symlink(dir / "res/images/u1.png", dir / "res/images/again.png");
  const std::string res = (dir / "res").string();
  struct Case {
    std::string name;
    const char* why;  // "" when it is opened
  };
  // The name is judged before the disk: "../outside.png" exists but is refused for its form. The
  // name with a zero byte is 18 characters long, 13 + 1 + 4; handled as a C string it would be cut
  // to the valid "images/u1.png". A link is allowed as long as it ends inside the folder, as
  // again.png does.
  const Case cases[] = {
      {"images/u1.png", ""},
      {"images/../images/u1.png", "not a resource name"},
      {"../outside.png", "not a resource name"},
      {"/etc/passwd", "not a resource name"},
      {std::string("images/u1.png\0.png", 18), "not a resource name"},
      {"images//u1.png", "not a resource name"},
      {"images/u 1.png", "not a resource name"},
      {"", "not a resource name"},
      {"images/link.png", "outside the resource folder"},
      {"images/away/u1.png", "outside the resource folder"},
      {"images/again.png", ""},
      {"images/u1.png/u1.png", "no such file"},
      {"images/zero.png", "outside the resource folder"},
      {"images/folder.png", "not a regular file"},
      {"images/gone.png", "no such file"},
  };
  // The same whether the folders are resolved every time or once for the run (asked twice).
  eng::ResourceFolders resolved;
  // The first pass resolves without a cache, the second fills one and the third reads from it, and
  // all must give the same answers. The cast gives the null pointer the type that the list needs.
  for (eng::ResourceFolders* folders :
       {static_cast<eng::ResourceFolders*>(nullptr), &resolved, &resolved}) {
    for (const Case& c : cases) {
      // A fresh string for each case, so that an empty reason on success cannot hide one left from
      // the case before.
      std::string why;
      const auto path = eng::resourceFile(res, c.name, why, folders);
      EXPECT_EQ(path.has_value(), *c.why == '\0') << c.name;
      EXPECT_EQ(why, c.why) << c.name;
    }
  }
  // A folder asked for before it is there (in the browser, before its pack arrives) is found
  // once it is; one that becomes a link by then leads nowhere outside.
  for (const char* folder : {"later", "linkedLater"}) {
    const std::string name = std::string(folder) + "/u1.png";
    std::string why;
    // Both failed lookups go through the shared cache, so a folder that is absent must not be
    // remembered as absent.
    EXPECT_FALSE(eng::resourceFile(res, name, why, &resolved)) << name;
    EXPECT_EQ(why, "no such file");
  }
  fs::create_directories(dir / "res/later");
  std::ofstream(dir / "res/later/u1.png") << "arrived";
  // This folder appears as a link out of the resources, so the cache must check where a new folder
  // leads before accepting it.
  fs::create_directory_symlink(dir / "elsewhere", dir / "res/linkedLater");
  std::string why;
  EXPECT_EQ(eng::resourceFile(res, "later/u1.png", why, &resolved),
            (dir / "res/later/u1.png").string());
  EXPECT_FALSE(eng::resourceFile(res, "linkedLater/u1.png", why, &resolved));
  EXPECT_EQ(why, "outside the resource folder");
  // Repeats one good and one bad name through Files, to show that its reads pass the same check
  // and that a refusal is reported on standard error.
  eng::Files files((dir / "docs").string(), res);
  testing::internal::CaptureStderr();
  EXPECT_EQ(files.readResource("images/u1.png"), "a picture");
  EXPECT_FALSE(files.readResource("../outside.png"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("../outside.png refused"),
            std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
