// Audio channels 1 to 32 on top of a backend mixer: playing, looping, volume and completions.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/mixer.hpp"

namespace eng {

struct PlayOptions {
  int channel = 0;  // 0 picks the lowest free channel that is not reserved
  int loops = 0;    // -1 forever, else the number of extra plays
  // Called on the game thread when the sound ends: completed is true when it played to its
  // end, false when it was stopped or replaced. Never called for a sound that loops forever
  // and is never stopped.
  std::function<void(bool completed)> onComplete{};
};

class Audio {
 public:
  Audio(Mixer& mixer, const double& nowMs) : mixer_(mixer), now_(nowMs) {}

  // The file is a resource path; every file is loaded once and cached.
  void setResourceDir(std::string dir) { resourceDir_ = std::move(dir); }
  void preload(const std::string& file, bool stream = false);

  // Returns the channel it plays on, or 0 when every channel is busy. A missing sound is silent
  // and completes on the next frame.
  int play(const std::string& file, PlayOptions options = {});
  void stop(int channel);
  void setVolume(int channel, float volume);
  float volume(int channel) const;
  bool isPlaying(int channel) const;
  // Channels that a play on "any free channel" never takes (fixed music channels).
  void reserve(std::set<int> channels) { reserved_ = std::move(channels); }

  // Once per frame: delivers the completions of sounds that ended.
  void update(double nowMs);

 private:
  struct Channel {
    bool playing = false;
    bool silent = false;  // a missing sound, completing at the next update
    std::function<void(bool)> onComplete;
    float volume = 1;
  };
  const SoundInfo& sound(const std::string& file, bool stream);
  void finish(int channel, bool completed);

  Mixer& mixer_;
  const double& now_;
  std::string resourceDir_;
  std::unordered_map<std::string, SoundInfo> sounds_;
  Channel channels_[kChannelCount + 1];
  std::set<int> reserved_;
  std::vector<int> finished_;
};

}  // namespace eng
