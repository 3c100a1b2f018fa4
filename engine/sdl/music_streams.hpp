// Streamed music: long tracks decoded a little at a time as they play, never held whole.
#pragma once

#include <SDL.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/mixer.hpp"

namespace eng {

// Engine channels that play streamed tracks, added to the device's signed 16-bit samples.
// SDL_mixer streams only one Mix_Music at a time, and the game loops two or three long tracks
// at once, each on its own channel at its own volume; so they are mixed here, in SDL_mixer's
// music hook. play, stop and setVolume run on the game thread, mix on the audio thread.
class MusicStreams {
 public:
  MusicStreams(int frequency, int channels);
  ~MusicStreams();
  MusicStreams(const MusicStreams&) = delete;
  MusicStreams& operator=(const MusicStreams&) = delete;

  // Replaces what streams on the channel (1 to 32). loops: -1 forever, else extra plays;
  // volume 0 to SDL_MIX_MAXVOLUME. False when the file is missing or holds no MPEG audio.
  bool play(int channel, const std::string& path, int loops, int volume);
  void stop(int channel);
  void setVolume(int channel, int volume);
  // True while the channel has samples left to give.
  bool playing(int channel);

  // Adds len bytes of every channel's samples to out.
  void mix(Uint8* out, int len);

 private:
  struct Voice;
  void fill(Voice& voice, int bytes);

  const int frequency_, channels_;
  std::mutex mutex_;  // guards voices_ and the buffers below
  std::unique_ptr<Voice> voices_[kChannelCount + 1];
  std::vector<Uint8> decoded_, converted_;
};

}  // namespace eng
