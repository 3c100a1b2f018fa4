// Mixer interface: what a backend must do to play sounds on the engine's 32 channels.
#pragma once

#include <string>
#include <vector>

namespace eng {

constexpr int kChannelCount = 32;  // channels are numbered 1 to kChannelCount

struct SoundInfo {
  int sound = 0;  // the backend's handle, 0 when the file could not be loaded
  double durationMs = 0;
};

class Mixer {
 public:
  virtual ~Mixer() = default;

  // Loads a sound file; name is how messages call it (its resource name), stream a hint that
  // it is long music. Called once per file (cached).
  virtual SoundInfo load(const std::string& path, const std::string& name, bool stream) = 0;
  // Plays on a channel (1 to 32), replacing what played there. loops: -1 forever, else extra
  // plays. nowMs is the frame clock's time, for mixers that keep time themselves.
  virtual void play(int channel, int sound, int loops, double nowMs) = 0;
  virtual void stop(int channel) = 0;
  virtual void setVolume(int channel, float volume) = 0;  // 0 to 1
  // Once per frame, with the frame clock's time: appends the channels that finished playing
  // on their own since the last call (not those stopped through stop()).
  virtual void update(double nowMs, std::vector<int>& finished) = 0;
};

}  // namespace eng
