// Desktop mixer: the engine's 32 channels on SDL_mixer's, with completions reported back.
#pragma once

#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "engine/mixer.hpp"

namespace eng {

// At most one exists at a time: SDL_mixer's end-of-channel callback is global.
class SdlMixer : public Mixer {
 public:
  // Opens the audio device; ok() is false when there is none (error() says why), and the
  // mixer must then not be used.
  SdlMixer();
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  bool ok() const { return open_; }
  const std::string& error() const { return error_; }

  SoundInfo load(const std::string& path, bool stream) override;
  void play(int channel, int sound, int loops, double nowMs) override;
  void stop(int channel) override;
  void setVolume(int channel, float volume) override;
  void update(double nowMs, std::vector<int>& finished) override;

 private:
  template <typename Call>
  void endingQuietly(int channel, Call call);

  bool open_ = false;
  std::string error_;
  double bytesPerMs_ = 0;           // of decoded audio in the device's format
  std::vector<Mix_Chunk*> chunks_;  // handle n is chunks_[n - 1]
  float volumes_[kChannelCount + 1];
};

}  // namespace eng
