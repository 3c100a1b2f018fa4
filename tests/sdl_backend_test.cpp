// The desktop backend for real: the loop offscreen with a screenshot, the picture decoder, the SDL
// mixer and its streamed music.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.hpp"
#include "engine/files.hpp"
#include "engine/media_info.hpp"
#include "engine/sdl/music_streams.hpp"
#include "engine/sdl/picture_files.hpp"
#include "engine/sdl/sdl_mixer.hpp"

namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

// The output's size, which the screenshots have.
constexpr int kWidth = 960, kHeight = 640;

// Rows are packed with no padding, so the offset is (y * 960 + x) * 3: pixel (480, 320) starts at
// byte (307200 + 480) * 3 = 923040 of 1843200. Nothing here checks the range, so a test must first
// assert that the screenshot has its full size, as a failed run gives an empty vector.
Rgb pixel(const std::vector<Uint8>& rgb, int x, int y) {
  const Uint8* p = rgb.data() + (static_cast<std::size_t>(y) * kWidth + x) * 3;
  return {p[0], p[1], p[2]};
}

// Some pixel in the box is brighter than the black the frame is cleared to.
bool lit(const std::vector<Uint8>& rgb, int left, int top, int width, int height) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) {
      const Rgb c = pixel(rgb, x, y);
      // The channels are summed, so a strong single colour counts as much as a grey. 32, 32, 32
      // makes 96 and is still dark; 33, 32, 32 is lit.
      if (c.r + c.g + c.b > 96) return true;
    }
  return false;
}

// The pixels of an offscreen screenshot of what start makes, as RGB rows.
std::vector<Uint8> screenshotOf(const std::function<void(eng::Engine&)>& start) {
  // A folder of this process's own: ctest runs the tests side by side.
  const fs::path dir =
      fs::temp_directory_path() / ("rvhustle-sdl-test-" + std::to_string(::getpid()));
  // One test can take several screenshots in the same process, and a failed run returns before the
  // clean-up at the end, so each call starts by emptying the folder.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string shotFile = (dir / "shot.png").string();
  // The temporary stream closes at the end of this statement, so the script is wholly on disk
  // before runDesktop is called.
  std::ofstream(dir / "shot.script") << "frames 2\nscreenshot " << shotFile << "\n";
  eng::AppOptions options;
  options.offscreen = true;
  options.script = (dir / "shot.script").string();
  options.documentsDir = (dir / "docs").string();
  options.resourceDir = RVH_RESOURCE_DIR;
  eng::Game game;
  game.start = [&](eng::Engine& engine) {
    start(engine);
    return true;
  };
  std::vector<Uint8> rows;
  // A failed run gives no rows, which the callers notice as a wrong size.
  if (eng::runDesktop(options, game) != 0) return rows;
  SDL_Surface* loaded = IMG_Load(shotFile.c_str());
  // Whatever format the PNG loads as, RGB24 gives the three bytes a pixel that pixel() counts on.
  // If loading fails shot stays null, the loop below does not run, and freeing a null surface does
  // nothing.
  SDL_Surface* shot = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
  SDL_FreeSurface(loaded);
  for (int y = 0; shot && y < shot->h; ++y) {
    // A surface's rows may be padded, so the step between them is pitch while only w * 3 bytes are
    // copied; with the padding kept, every row after the first would be read shifted.
    const auto* row = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch;
    rows.insert(rows.end(), row, row + shot->w * 3);
  }
  SDL_FreeSurface(shot);
  fs::remove_all(dir);
  return rows;
}

// Keeps a decoded picture as RGBA rows, and how it came.
class PictureKeeper : public eng::PictureSink {
 public:
  // nextRow is the row just after the last band. With inOrder still true at the end, nextRow equal
  // to height means the bands covered the picture from top to bottom with no gap or overlap.
  int width = 0, height = 0, bands = 0, nextRow = 0;
  bool inOrder = true;
  std::vector<Uint8> rgba;

  bool begin(int w, int h) override {
    width = w;
    height = h;
    rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    return true;
  }
  // Bands are placed by their first row: the input is indexed from the band's own start and the
  // output from first + y, so row 2 of a band with first 64 lands in picture row 66. Once a band
  // comes out of turn, inOrder stays false for good.
  void rows(int first, int count, const eng::PixelRows& pixels) override {
    ++bands;
    inOrder = inOrder && first == nextRow;
    nextRow = first + count;
    for (int y = 0; y < count; ++y)
      for (int x = 0; x < width; ++x) {
        const Uint8* in = pixels.data + y * pixels.pitch + x * pixels.channels;
        Uint8* out = rgba.data() + (static_cast<std::size_t>(first + y) * width + x) * 4;
        std::copy_n(in, 3, out);
        // Pictures without an alpha channel get an opaque one, as SDL's conversion to RGBA gives
        // them, so the two can be compared byte for byte.
        out[3] = pixels.channels == 4 ? in[3] : 255;
      }
  }
};

// The listing does not go into subfolders, compares extensions with their case, and comes in
// whatever order the file system gives, so no test may depend on which picture is where.
std::vector<fs::path> pictureFiles() {
  std::vector<fs::path> files;
  for (const char* folder : {"/images", "/icons"})
    for (const auto& entry : fs::directory_iterator(std::string(RVH_RESOURCE_DIR) + folder))
      if (entry.path().extension() == ".png" || entry.path().extension() == ".jpg")
        files.push_back(entry.path());
  return files;
}

std::vector<std::string> soundFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(std::string(RVH_RESOURCE_DIR) + "/audio"))
    if (entry.path().extension() == ".mp3") files.push_back(entry.path().string());
  return files;
}

// Each thing drawn sits apart from the others, so one pixel or box tells whether that kind was
// drawn. The top left corner has nothing in it and must stay dark, which shows that lit() does not
// simply pass on any frame.
TEST(SdlBackend, OffscreenScriptDrawsShapesImagesAndTextIntoTheScreenshot) {
  const std::vector<Uint8> shot = screenshotOf([](eng::Engine& engine) {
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
  });
  ASSERT_EQ(shot.size(), std::size_t{kWidth} * kHeight * 3);
  const Rgb centre = pixel(shot, 480, 320);
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.g + centre.b, 40);
  EXPECT_FALSE(lit(shot, 0, 0, 40, 40));
  const Rgb half = pixel(shot, 100, 400);
  // Half of 255 is 127.5; the margin of 8 leaves room for rounding in the blend.
  EXPECT_NEAR(half.r, 128, 8);
  EXPECT_NEAR(half.b, 128, 8);
  EXPECT_TRUE(lit(shot, 50, 100, 200, 100));   // the cloud image
  EXPECT_TRUE(lit(shot, 700, 500, 200, 100));  // the glyphs
}

// Draws each scene twice, once with the RV fully opaque and once at an alpha just below 1, and
// wants identical screenshots.
TEST(SdlBackend, WhatOpaquePartsOfAPictureHideIsLeftOutWithoutChangingAPixel) {
  // The sky behind the RV, whose walls are opaque and windows see-through; at an alpha that
  // rounds to opaque, the RV hides nothing by the engine's reckoning and all of the sky is drawn.
  // Off whole pixels, either of them.
  struct Case {
    float rvX, skyX;
  };
  for (const Case& c : {Case{0, 0}, Case{-400, 0}, Case{0.5f, 0}, Case{0, 0.5f}}) {
    SCOPED_TRACE(std::to_string(c.rvX) + ", " + std::to_string(c.skyX));
    const auto scene = [&](float alpha) {
      // Captured by value because alpha is a parameter of scene, which has returned by the time
      // screenshotOf calls this.
      return [=](eng::Engine& engine) {
        engine.newImage(nullptr, "images/sky2.jpg", c.skyX, 0);
        auto rv = engine.newImage(nullptr, "images/bg.png", c.rvX, 150);
        rv->alpha = alpha;
      };
    };
    // 0.999 * 255 is 254.7, which rounds to 255, so both runs should blend alike and differ only
    // in what is left out.
    const std::vector<Uint8> cut = screenshotOf(scene(1)), whole = screenshotOf(scene(0.999f));
    // Two failed runs would both be empty and compare equal; the size check keeps that from
    // passing.
    ASSERT_EQ(cut.size(), std::size_t{kWidth} * kHeight * 3);
    EXPECT_TRUE(cut == whole);
  }
}

TEST(PictureDecoder, EveryPictureDecodesBandByBandToTheSamePixelsAsSdlImage) {
  const auto files = pictureFiles();
  // Without a lower bound, an empty folder would let the loop below pass having checked nothing.
  ASSERT_GT(files.size(), 50u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const auto bytes = eng::readWholeFile(file.string());
    ASSERT_TRUE(bytes);
    PictureKeeper kept;
    ASSERT_TRUE(eng::decodePicture(*bytes, kept));
    EXPECT_TRUE(kept.inOrder);
    EXPECT_EQ(kept.nextRow, kept.height);
    // The widest pictures come in more than one band.
    if (kept.width * kept.height * 4 > 1024 * 1024) {
      // The bound is in bytes at four a pixel: 512 by 512 is exactly 1048576 and may come in one
      // band, while 960 by 640 is 2457600 and may not.
      EXPECT_GT(kept.bands, 1);
    }
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    // RGBA32 means the bytes R, G, B, A in memory on any byte order, which is how PictureKeeper
    // lays them out.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    // These stop the test on a mismatch, because the memcmp below would otherwise read beyond the
    // smaller picture.
    ASSERT_EQ(kept.width, rgba->w);
    ASSERT_EQ(kept.height, rgba->h);
    int differing = 0;
    for (int y = 0; y < rgba->h; ++y)
      differing += std::memcmp(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch,
                               kept.rgba.data() + static_cast<std::size_t>(y) * kept.width * 4,
                               static_cast<std::size_t>(kept.width) * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ";
    SDL_FreeSurface(rgba);
  }
}

// Decodes neighbouring files in pairs, first whole and then in alternating steps, so any state the
// two decoders shared would show as wrong pixels. With an odd number of files the last has no
// partner and is left out.
TEST(PictureDecoder, APictureDecodedAFewRowsACallGivesThePixelsOfOneDecodedWhole) {
  // Two at a time, taking turns, as a picture decoded ahead and one shown meanwhile do.
  const auto files = pictureFiles();
  for (std::size_t i = 0; i + 1 < files.size(); i += 2) {
    SCOPED_TRACE(files[i].filename().string() + " and " + files[i + 1].filename().string());
    const auto a = eng::readWholeFile(files[i].string());
    const auto b = eng::readWholeFile(files[i + 1].string());
    ASSERT_TRUE(a && b);
    PictureKeeper wholeA, wholeB, stepA, stepB;
    ASSERT_TRUE(eng::decodePicture(*a, wholeA));
    ASSERT_TRUE(eng::decodePicture(*b, wholeB));
    const auto decodingA = eng::startPictureDecoding(*a, stepA);
    const auto decodingB = eng::startPictureDecoding(*b, stepB);
    ASSERT_TRUE(decodingA && decodingB);
    int calls = 0;
    while (!decodingA->done() || !decodingB->done()) {
      // A decoder that never finishes fails here instead of hanging the test.
      ASSERT_LT(++calls, 10000);
      for (auto* decoding : {decodingA.get(), decodingB.get()}) {
        if (!decoding->done()) {
          ASSERT_TRUE(decoding->next(5));
        }
      }
    }
    // A call may hand over more than the five rows asked for, but not the whole picture at once:
    // one 640 rows high must take at least 10 calls, so about 64 rows a call at most on average.
    EXPECT_GE(calls, std::max(wholeA.height, wholeB.height) / 64);
    EXPECT_TRUE(stepA.inOrder && stepB.inOrder);
    EXPECT_TRUE(stepA.rgba == wholeA.rgba);
    EXPECT_TRUE(stepB.rgba == wholeB.rgba);
  }
}

// Every case must fail both ways of decoding. The cuts fall at different depths: a PNG's signature
// and header chunk take 33 bytes, so 40 bytes end just inside the next chunk, while half a file
// already holds real pixel data.
TEST(PictureDecoder, DamagedOrForeignFilesAreRefused) {
  const auto png = eng::readWholeFile(std::string(RVH_RESOURCE_DIR) + "/images/bg.png");
  const auto jpeg = eng::readWholeFile(std::string(RVH_RESOURCE_DIR) + "/images/sky2.jpg");
  ASSERT_TRUE(png && jpeg);
  struct Case {
    const char* what;
    std::string bytes;
  };
  for (const Case& c : {
           Case{"nothing", ""},
           Case{"text", "not a picture at all"},
           Case{"a PNG signature alone", png->substr(0, 8)},
           Case{"a PNG cut after its header", png->substr(0, 40)},
           Case{"a PNG cut in half", png->substr(0, png->size() / 2)},
           Case{"a PNG with its pixels scrambled", png->substr(0, 100) + std::string(2000, 'x')},
           Case{"a JPEG signature alone", jpeg->substr(0, 3)},
           Case{"a JPEG cut after its header", jpeg->substr(0, 200)},
           Case{"a JPEG cut in half", jpeg->substr(0, jpeg->size() / 2)},
       }) {
    SCOPED_TRACE(c.what);
    PictureKeeper kept;
    EXPECT_FALSE(eng::decodePicture(c.bytes, kept));
    // A row at a time, it fails at some call and is never done.
    PictureKeeper stepped;
    // Refusing at the start, with no decoder returned, is as good as failing at a later call.
    if (const auto decoding = eng::startPictureDecoding(c.bytes, stepped)) {
      int calls = 0;
      while (decoding->next(1) && !decoding->done()) ASSERT_LT(++calls, 100000);
      EXPECT_FALSE(decoding->done());
      // A failure is final: asking again must not resume the decoding.
      EXPECT_FALSE(decoding->next(1));
    }
  }
}

class SdlMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the mixer is made, as the driver is chosen when audio opens. The dummy
    // driver needs no sound card.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    mixer_ = std::make_unique<eng::SdlMixer>();
    ASSERT_TRUE(mixer_->ok()) << mixer_->error();
    Uint16 format = 0;
    // Asks for what the device really opened with, which can only be answered once the mixer is
    // up. The streams and all length sums below use these values.
    Mix_QuerySpec(&frequency_, &format, &channels_);
    files_ = soundFiles();
    ASSERT_FALSE(files_.empty());
  }

  // Two bytes a sample, for 16-bit output: 44100 Hz in stereo gives 44100 * 2 * 2 / 1000 = 176.4
  // bytes a millisecond.
  double bytesPerMs() const { return frequency_ * channels_ * 2 / 1000.0; }

  // Milliseconds of samples the channel gives until it has none left (at most limitMs), mixed
  // in buffers a third of a frame long; out holds the loudest sample it added.
  double streamedMs(eng::MusicStreams& streams, int channel, double limitMs, int* out = nullptr) {
    std::vector<Uint8> buffer(static_cast<std::size_t>(256 * channels_ * 2));
    double ms = 0;
    int loudest = 0;
    while (streams.playing(channel) && ms < limitMs) {
      // mix adds to what the buffer holds, so old samples left in it would pile up and spoil the
      // peak.
      std::fill(buffer.begin(), buffer.end(), 0);
      streams.mix(buffer.data(), static_cast<int>(buffer.size()));
      for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
        Sint16 sample;
        std::memcpy(&sample, &buffer[i], 2);
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
      }
      // The last buffer counts whole even if the track ends inside it, so the result can run over
      // by up to 256 sample frames, 5.8 ms at 44100 Hz. The tests' tolerance of a frame covers
      // this.
      ms += buffer.size() / bytesPerMs();
    }
    if (out) *out = loudest;
    return ms;
  }

  std::unique_ptr<eng::SdlMixer> mixer_;
  int frequency_ = 0, channels_ = 0;
  std::vector<std::string> files_;
};

// The engine ends sounds by their headers' lengths; what is heard must last as long, whether
// decoded whole or streamed.
TEST_F(SdlMixerTest, EverySoundDecodesAndStreamsToItsHeadersLengthWithinAFrame) {
  eng::MusicStreams streams(frequency_, channels_);
  for (const auto& file : files_) {
    const auto bytes = eng::readWholeFile(file);
    ASSERT_TRUE(bytes);
    const auto header = eng::mp3DurationMs(*bytes);
    ASSERT_TRUE(header) << file;
    const eng::SoundInfo info = mixer_->load(file, file, false);
    ASSERT_NE(info.sound, 0) << file;
    EXPECT_EQ(info.durationMs, *header) << file;
    // SDL_mixer converts the whole sound to the device's format, so its byte length divided by
    // bytesPerMs is its playing time.
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    ASSERT_NE(chunk, nullptr) << file;
    EXPECT_NEAR(chunk->alen / bytesPerMs(), *header, eng::kFrameMs) << file;
    Mix_FreeChunk(chunk);
    ASSERT_TRUE(streams.play(5, file, 0, SDL_MIX_MAXVOLUME)) << file;
    EXPECT_NEAR(streamedMs(streams, 5, 60000), *header, eng::kFrameMs) << file;
  }
}

TEST_F(SdlMixerTest, StreamsLoopAsAskedAtTheirVolumeAndStopAtOnce) {
  const std::string file = std::string(RVH_RESOURCE_DIR) + "/audio/driving.mp3";
  const double length = *eng::mp3DurationMs(*eng::readWholeFile(file));
  eng::MusicStreams streams(frequency_, channels_);
  int loud = 0, quiet = 0, muted = 0;
  // The third argument counts repeats after the first play, so 2 gives three plays and 3 * length.
  ASSERT_TRUE(streams.play(1, file, 2, SDL_MIX_MAXVOLUME));
  EXPECT_NEAR(streamedMs(streams, 1, 60000, &loud), 3 * length, eng::kFrameMs);
  ASSERT_TRUE(streams.play(1, file, 0, SDL_MIX_MAXVOLUME));
  streams.setVolume(1, SDL_MIX_MAXVOLUME / 4);
  streamedMs(streams, 1, 60000, &quiet);
  ASSERT_TRUE(streams.play(31, file, 0, 0));
  streamedMs(streams, 31, 60000, &muted);
  EXPECT_GT(loud, 1000);
  // A quarter of the volume must give a quarter of the peak, give or take a twentieth of the loud
  // one: for 20000, between 4000 and 6000. The check above that loud exceeds 1000 keeps near
  // silence from passing.
  EXPECT_NEAR(quiet, loud / 4, loud / 20);
  EXPECT_EQ(muted, 0);

  ASSERT_TRUE(streams.play(32, file, -1, SDL_MIX_MAXVOLUME));
  // With -1 the track never runs out, so the limit is what ends the measuring.
  EXPECT_GE(streamedMs(streams, 32, 5 * length), 5 * length);
  EXPECT_TRUE(streams.playing(32)) << "a track looping forever goes on";
  streams.stop(32);
  EXPECT_FALSE(streams.playing(32));
  EXPECT_EQ(streamedMs(streams, 32, length), 0);
}

TEST_F(SdlMixerTest, MissingOrForeignFilesDoNotStream) {
  eng::MusicStreams streams(frequency_, channels_);
  EXPECT_FALSE(streams.play(1, std::string(RVH_RESOURCE_DIR) + "/audio/nothing.mp3", 0, 128));
  EXPECT_FALSE(streams.play(1, std::string(RVH_RESOURCE_DIR) + "/saveData.txt", 0, 128));
  EXPECT_FALSE(streams.playing(1));
}

// Both kinds of sound end on the frame clock after their length times their plays; a sound
// halted or replaced is not one that ended.
TEST_F(SdlMixerTest, SoundsEndOnTheFrameClockAndStoppedOnesDoNot) {
  for (const bool stream : {false, true}) {
    const eng::SoundInfo info = mixer_->load(files_.front(), files_.front(), stream);
    ASSERT_NE(info.sound, 0);
    std::vector<int> finished;
    mixer_->play(3, info.sound, 1, 1000);
    // The time is passed in, so nothing waits. One repeat means two plays: a sound of 500 ms
    // started at 1000 is due at 2000, and at 1999 it must not be reported yet.
    mixer_->update(1000 + 2 * info.durationMs - 1, finished);
    EXPECT_TRUE(finished.empty()) << stream;
    mixer_->update(1000 + 2 * info.durationMs, finished);
    EXPECT_EQ(finished, std::vector<int>{3}) << stream;

    finished.clear();
    // Channel 1 is replaced and then halted, and channel 32 loops forever, so even at a time far
    // beyond any length none of them may be reported.
    mixer_->play(1, info.sound, 0, 0);
    mixer_->play(1, info.sound, 0, 0);
    mixer_->play(32, info.sound, -1, 0);
    mixer_->stop(1);
    mixer_->update(1e9, finished);
    EXPECT_TRUE(finished.empty()) << stream;
    // The endless sound is halted so that it does not carry over into the next round, which uses
    // the same mixer.
    mixer_->stop(32);
  }
}

}  // namespace
