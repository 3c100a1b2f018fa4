// Headless backend: a renderer that draws nothing and a mixer that keeps time, both faithful in
// sizes and durations so that a test's taps and completions are the screen's.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/mixer.hpp"
#include "engine/render.hpp"

namespace eng {

class NullRenderer : public Renderer {
 public:
  // The size alone: the pixels would only be thrown away.
  bool decodeImage(std::string_view bytes, PictureSink& sink) override;
  TextureId createTexture(int, int) override { return ++lastTexture_; }
  void destroyTexture(TextureId) override {}
  void updateTexture(TextureId, const IntRect&, const std::uint8_t*, int) override {}
  void outputSize(int& width, int& height) override;
  void beginFrame() override {}
  void setClip(const IntRect*) override {}
  void drawTriangles(TextureId, const Vertex*, int, const int*, int indexCount) override {
    triangles_ += indexCount / 3;
  }
  bool saveScreenshot(const std::string&) override { return false; }
  void endFrame() override {}

  void setOutputSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  long long trianglesDrawn() const { return triangles_; }

 private:
  TextureId lastTexture_ = 0;
  int width_ = 960, height_ = 640;
  long long triangles_ = 0;
};

// Plays nothing, but every sound lasts as long as its file says, on the frame clock.
class NullMixer : public Mixer {
 public:
  struct Played {
    double atMs;
    int channel;
    std::string file;  // as the engine asked for it (the path under the resource folder)
    int loops;
  };

  SoundInfo load(const std::string& path, const std::string& name, bool stream) override;
  void play(int channel, int sound, int loops, double nowMs) override;
  void stop(int channel) override;
  void setVolume(int channel, float volume) override;
  void update(double nowMs, std::vector<int>& finished) override;

  // The plays are kept only while a test listens for them, so that no run grows with the
  // sounds it plays (a headless one, or a desktop without a sound card); the test clears them.
  void recordPlays(bool on) { recordPlays_ = on; }
  const std::vector<Played>& played() const { return played_; }
  void clearPlayed() { played_.clear(); }
  float volume(int channel) const;
  // The file a channel plays now, "" when it is quiet.
  std::string playing(int channel) const;

 private:
  struct Sound {
    std::string path;
    double durationMs;
  };
  struct Channel {
    int sound = 0;
    double startMs = 0;
    int loops = 0;
    float volume = 1;
  };
  std::vector<Sound> sounds_;  // handle n is sounds_[n - 1]
  Channel channels_[kChannelCount + 1];
  double nowMs_ = 0;
  bool recordPlays_ = false;
  std::vector<Played> played_;
};

}  // namespace eng
