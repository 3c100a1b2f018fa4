// The desktop backend for real: the loop offscreen with a screenshot, and the SDL mixer.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.hpp"
#include "engine/files.hpp"
#include "engine/media_info.hpp"
#include "engine/sdl/sdl_mixer.hpp"

namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

Rgb pixel(SDL_Surface* rgb24, int x, int y) {
  const auto* p = static_cast<const Uint8*>(rgb24->pixels) + y * rgb24->pitch + x * 3;
  return {p[0], p[1], p[2]};
}

// Some pixel in the box is brighter than the black the frame is cleared to.
bool lit(SDL_Surface* rgb24, int left, int top, int width, int height) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) {
      const Rgb c = pixel(rgb24, x, y);
      if (c.r + c.g + c.b > 96) return true;
    }
  return false;
}

std::vector<std::string> soundFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(std::string(RVH_RESOURCE_DIR) + "/audio"))
    if (entry.path().extension() == ".mp3") files.push_back(entry.path().string());
  return files;
}

TEST(SdlBackend, OffscreenScriptDrawsShapesImagesAndTextIntoTheScreenshot) {
  const fs::path dir = fs::temp_directory_path() / "rvhustle-sdl-test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string shotFile = (dir / "shot.png").string();
  std::ofstream(dir / "shot.script") << "frames 10\nscreenshot " << shotFile << "\n";

  eng::AppOptions options;
  options.offscreen = true;
  options.script = (dir / "shot.script").string();
  options.documentsDir = (dir / "docs").string();
  options.resourceDir = RVH_RESOURCE_DIR;
  options.seed = 1;
  eng::Game game;
  game.start = [](eng::Engine& engine) {
    engine.newRect(nullptr, 480, 320, 200, 100)->fillColor = {1, 0, 0, 1};
    engine.newRect(nullptr, 100, 400, 60, 60)->alpha = 0.5f;  // white at half: grey on black
    engine.newImage(nullptr, "images/cloud.png", 150, 150);
    engine.fonts.add("main", engine.files.resourcePath("fonts/Silkscreen-Bold.ttf"));
    eng::TextOptions text;
    text.text = "RV";
    text.x = 800;
    text.y = 550;
    text.font = "main";
    text.fontSize = 80;
    engine.newText(nullptr, text);
    return true;
  };
  ASSERT_EQ(eng::runDesktop(options, game), 0);

  SDL_Surface* loaded = IMG_Load(shotFile.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 960);
  EXPECT_EQ(shot->h, 640);
  const Rgb centre = pixel(shot, 480, 320);
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.g + centre.b, 40);
  EXPECT_FALSE(lit(shot, 0, 0, 40, 40));
  const Rgb half = pixel(shot, 100, 400);
  EXPECT_NEAR(half.r, 128, 8);
  EXPECT_NEAR(half.b, 128, 8);
  EXPECT_TRUE(lit(shot, 50, 100, 200, 100));   // the cloud image
  EXPECT_TRUE(lit(shot, 700, 500, 200, 100));  // the glyphs
  SDL_FreeSurface(shot);
  fs::remove_all(dir);
}

class SdlMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    mixer_ = std::make_unique<eng::SdlMixer>();
    ASSERT_TRUE(mixer_->ok()) << mixer_->error();
    files_ = soundFiles();
    ASSERT_FALSE(files_.empty());
  }

  std::unique_ptr<eng::SdlMixer> mixer_;
  std::vector<std::string> files_;
};

TEST_F(SdlMixerTest, DecodedLengthIsTheFileHeadersWithinAFrame) {
  for (const auto& file : files_) {
    const auto bytes = eng::readWholeFile(file);
    ASSERT_TRUE(bytes);
    const auto expected = eng::mp3DurationMs(*bytes);
    ASSERT_TRUE(expected) << file;
    const eng::SoundInfo info = mixer_->load(file, true);
    ASSERT_NE(info.sound, 0) << file;
    EXPECT_NEAR(info.durationMs, *expected, eng::kFrameMs) << file;
  }
}

// SDL_mixer reports a halted or replaced sound as ended, synchronously; the engine must not
// take that for a sound that played to its end.
TEST_F(SdlMixerTest, StoppedAndReplacedSoundsAreNotReportedAsEnded) {
  const int sound = mixer_->load(files_.front(), false).sound;
  ASSERT_NE(sound, 0);
  mixer_->play(1, sound, -1, 0);
  mixer_->play(1, sound, -1, 0);
  mixer_->play(32, sound, -1, 0);
  mixer_->stop(1);
  mixer_->stop(32);
  std::vector<int> finished;
  mixer_->update(0, finished);
  EXPECT_TRUE(finished.empty());
}

}  // namespace
