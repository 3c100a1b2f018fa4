// Desktop mixer: the engine's 32 channels on SDL_mixer's, with completions on the frame clock.
#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/headless/null_backend.hpp"
#include "engine/mixer.hpp"
#include "engine/sdl/music_streams.hpp"

namespace eng {

// At most one exists at a time: SDL_mixer's music hook is global. Music (loaded with the
// stream hint) streams; any other sound is decoded whole the first time it plays, then kept.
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

  SoundInfo load(const std::string& path, const std::string& name, bool stream) override;
  void play(int channel, int sound, int loops, double nowMs) override;
  void stop(int channel) override;
  void setVolume(int channel, float volume) override;
  void update(double nowMs, std::vector<int>& finished) override;

 private:
  struct Sound {
    std::string path;
    std::string name;  // its resource name, for messages
    bool stream;
    Mix_Chunk* chunk = nullptr;  // decoded on its first play
    bool undecodable = false;
  };
  Mix_Chunk* decoded(Sound& sound);

  bool open_ = false;
  std::string error_;
  // Sounds end when their header's length has passed on the frame clock, as headless: the
  // game's completions do not hang on how far the audio thread has got.
  NullMixer clock_;
  std::vector<Sound> sounds_;  // handle n is sounds_[n - 1], as in clock_
  float volumes_[kChannelCount + 1];
  std::unique_ptr<MusicStreams> streams_;
};

}  // namespace eng
