// Test harness implementation.
#include "tests/harness.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/frame_clock.hpp"
#include "game/core/palette.hpp"
#include "game/core/runtime.hpp"
#include "game/core/save_record.hpp"
#include "game/flow/startup.hpp"
#include "game/flow/tutorial.hpp"
#include "game/flow/world_tick.hpp"
#include "game/stations/attack.hpp"

namespace test {

// An absent name gives nullopt, so callers can tell it from a document that exists but is empty.
// The `refusing` setting has no effect here: what was stored earlier stays readable while writes
// fail.
std::optional<std::string> MemoryStore::read(const std::string& name) {
  auto it = documents.find(name);
  return it == documents.end() ? std::nullopt : std::optional(it->second);
}

// The counter rises on refused attempts too, so `writes` tells how often a save was tried, not how
// often it was stored. A refused write leaves the earlier bytes under that name as they were, and
// the error text is not filled in.
eng::WriteProblem MemoryStore::write(const std::string& name, const std::string& bytes,
                                     std::string&) {
  ++writes;
  if (refusing == eng::WriteProblem::None) documents[name] = bytes;
  return refusing;
}

// A document already under the new name is replaced. When the source is missing, nothing changes,
// the target included.
bool MemoryStore::rename(const std::string& from, const std::string& to) {
  auto it = documents.find(from);
  if (it == documents.end()) return false;
  documents[to] = it->second;
  documents.erase(it);
  return true;
}

namespace fs = std::filesystem;

void GameTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "rvhustle-test-XXXXXX").string();
  // mkdtemp replaces the six X's inside the buffer it is given, so the string must be writable,
  // and afterwards it holds the real folder name that is kept below.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  documents_ = pattern;
  prepareDocuments(documents_);
  restartGame();
}

void GameTest::restartGame(const std::function<void()>& whileStopped) {
  // The old engine goes first: it holds pointers to the mixer, renderer and delivery, and the
  // mixer is replaced a few lines further down, while the callback may rewrite the documents.
  engine_.reset();
  if (whileStopped) whileStopped();
  // A new mixer starts with no sounds, so soundsPlayed() covers the time since the latest start
  // only. Recording has to be switched on again for each new mixer.
  mixer_ = eng::NullMixer();
  mixer_.recordPlays(recordSounds);
  eng::EngineConfig config;
  config.renderer = &renderer_;
  config.mixer = &mixer_;
  config.documentsDir = documents_;
  config.documents = documentStore();
  config.resourceDir = RVH_RESOURCE_DIR;
  config.seed = seed;
  config.delivery = &delivery_;
  engine_ = std::make_unique<eng::Engine>(config);
  startGame(*engine_);
}

void GameTest::TearDown() {
  // The engine is destroyed before its folder is deleted. The error_code overload keeps a failed
  // clean-up from throwing out of the teardown.
  engine_.reset();
  std::error_code ec;
  fs::remove_all(documents_, ec);
}

void GameTest::prepareDocuments(const std::string&) {}

void GameTest::startGame(eng::Engine& engine) {
  game::startUp(engine);
}

void GameTest::playNewGame() {
  ASSERT_TRUE(tapText("NEW GAME"));
  // The limit of three pages keeps a tutorial that shows "Next" forever from hanging the test; it
  // then fails at the assertion that follows.
  for (int page = 0; page < 3 && showsText("Next"); ++page) tapText("Next");
  ASSERT_FALSE(game::tutorialShowing());
  ASSERT_FALSE(game::worldPaused());
}

namespace {
constexpr const char* kShortcut = "Use Shortcut Gem? (\u221e left)";
}  // namespace

// An ASSERT that fails in here returns from this helper alone, and the calling test runs on unless
// it checks for a fatal failure itself. The same holds for the other void helpers that assert.
void GameTest::driveByShortcut(int row) {
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(tapText(kShortcut));
  ASSERT_TRUE(tapName("loc" + std::to_string(row)));
  ASSERT_TRUE(tapText("Let's go!"));
}

void GameTest::shortcutNow() {
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(tapText(kShortcut));
  ASSERT_TRUE(tapName("activityBack"));
}

void GameTest::beginMobCarAttack(int row) {
  ASSERT_TRUE(tapName("nav"));
  ASSERT_TRUE(tapName("loc" + std::to_string(row)));
  ASSERT_TRUE(tapText("Let's go!"));
  game::savedGame().statLastAttack = 3400;  // past the wait after the last attack
  // Each try starts one in 2200; this many certainly do.
  for (int i = 0; i < 30000 && !game::underAttack(); ++i) game::attackTrigger(game::fightBack);
  ASSERT_TRUE(game::underAttack());
  ASSERT_TRUE(tapName("notificationBack"));
}

void PlayTest::SetUp() {
  GameTest::SetUp();
  playNewGame();
}

std::string readFile(const std::string& path) {
  return eng::readWholeFile(path).value_or("");
}

std::vector<std::string> resourceFiles() {
  std::vector<std::string> files;
  const fs::path root = RVH_RESOURCE_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(root).string());
  // Directory iteration has no specified order, so sorting is what makes the list the same on
  // every machine.
  std::sort(files.begin(), files.end());
  return files;
}

namespace {

// The full paths a resource path names: the file, or every file under a folder.
std::vector<std::string> fullPaths(const std::string& resource) {
  const std::string root = std::string(RVH_RESOURCE_DIR) + "/";
  std::vector<std::string> paths;
  for (const std::string& file : resourceFiles())
    if (resource.ends_with("/") ? file.starts_with(resource) : file == resource)
      paths.push_back(root + file);
  // A path that matches no file is still returned as it was named, so a test can hold back a
  // resource that the folder does not contain.
  if (paths.empty()) paths.push_back(root + resource);
  return paths;
}

}  // namespace

// A folder is expanded to its files at the time of the call. After arriveLater("images/"),
// arrive("images/bus.png") therefore releases that one file and leaves the others on their way.
void GameTest::arriveLater(const std::string& resource) {
  for (const std::string& path : fullPaths(resource)) delivery_.onTheirWay.insert(path);
}

void GameTest::arrive(const std::string& resource) {
  for (const std::string& path : fullPaths(resource)) delivery_.onTheirWay.erase(path);
}

void EngineTest::startGame(eng::Engine& engine) {
  engine.fonts.add(game::mainFont, engine.files.resourcePath("fonts/Silkscreen-Bold.ttf"));
  engine.fonts.add(game::accentFont, engine.files.resourcePath("fonts/VT323-Regular.ttf"));
}

void GameTest::runFrames(int n) {
  for (int i = 0; i < n; ++i) engine_->frame();
}

void GameTest::runMs(double ms) {
  // The small tolerance absorbs rounding in the division: a quotient of 3.0000000000001 gives 3
  // frames rather than 4, while 3.2 still gives 4. Zero milliseconds run no frame.
  runFrames(static_cast<int>(std::ceil(ms / eng::kFrameMs - 1e-9)));
}

void GameTest::tapAt(float x, float y) {
  // Each tap takes a fresh id, counting up from 500, so it is not confused with an earlier tap or
  // with a low-numbered touch that a test holds down through touch().
  const int id = nextTouchId_++;
  engine_->pushTouch(eng::TouchPhase::Began, id, x, y);
  runFrames(1);
  engine_->pushTouch(eng::TouchPhase::Ended, id, x, y);
  runFrames(1);
}

// The text must match in full, and the first match is tapped. True means that the touch was sent,
// not that anything reacted to it. The failure is non-fatal, so a test that cannot go on without
// the tap wraps the call in ASSERT_TRUE.
bool GameTest::tapText(const std::string& text) {
  for (const auto& t : eng::visibleTexts(*engine_))
    if (t.text == text) {
      tapAt(t.x, t.y);
      return true;
    }
  ADD_FAILURE() << "no visible text reads \"" << text << "\"";
  return false;
}

bool GameTest::tapName(const std::string& name) {
  for (const auto& o : eng::touchableObjects(*engine_))
    if (o.node->name == name) {
      float x, y;
      eng::reachablePoint(*engine_, o, x, y);
      tapAt(x, y);
      return true;
    }
  ADD_FAILURE() << "nothing that takes a touch is named " << name;
  return false;
}

bool GameTest::tapImage(const std::string& file) {
  if (eng::Obj image = eng::frontMostImage(*engine_, file)) {
    float x, y, w, h;
    eng::contentBounds(*image, x, y, w, h);
    tapAt(x, y);
    return true;
  }
  ADD_FAILURE() << "no visible image shows " << file;
  return false;
}

void GameTest::touch(eng::TouchPhase phase, int id, float x, float y) {
  engine_->pushTouch(phase, id, x, y);
}

std::vector<std::string> GameTest::texts() {
  std::vector<std::string> out;
  for (const auto& t : eng::visibleTexts(*engine_)) out.push_back(t.text);
  return out;
}

bool GameTest::showsText(const std::string& text) {
  for (const auto& t : eng::visibleTexts(*engine_))
    if (t.text == text) return true;
  return false;
}

std::vector<eng::SeenObject> GameTest::objects() {
  return eng::touchableObjects(*engine_);
}

namespace {
// A node is added before its children, and children follow in list order, which gives the
// back-to-front order. An empty prefix matches each image.
void collectImages(const eng::Obj& node, const std::string& prefix, std::vector<eng::Obj>& out) {
  if (node->kind() == eng::Kind::Image && node->file().starts_with(prefix)) out.push_back(node);
  for (const eng::Obj& child : node->children()) collectImages(child, prefix, out);
}
}  // namespace

std::vector<eng::Obj> GameTest::images(const std::string& prefix) {
  std::vector<eng::Obj> out;
  collectImages(engine_->stage(), prefix, out);
  return out;
}

std::vector<std::string> GameTest::soundsPlayed() {
  std::vector<std::string> out;
  // The prefix is cut off only where a path starts with it; a sound from elsewhere keeps its full
  // path.
  const std::string prefix = std::string(RVH_RESOURCE_DIR) + "/";
  for (const auto& p : mixer_.played())
    out.push_back(p.file.rfind(prefix, 0) == 0 ? p.file.substr(prefix.size()) : p.file);
  return out;
}

}  // namespace test
