// Audio channels 1 to 32 on top of a backend mixer: playing, looping, volume and completions.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/delivery.hpp"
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
  Audio(Mixer& mixer, const double& nowMs, Delivery& delivery)
      : mixer_(mixer), now_(nowMs), delivery_(&delivery) {}

  // The file is a resource path; every file is loaded once and cached, but for one still on its
  // way, which is loaded when first asked for after it has come.
  void setResourceDir(std::string dir) { resourceDir_ = std::move(dir); }
  void setDelivery(Delivery& delivery) { delivery_ = &delivery; }
  // Loads ahead of the first play; a file still on its way is loaded once it has come.
  void preload(const std::string& file, bool stream = false);

  // Returns the channel it plays on, or 0 when every channel is busy. A missing sound is silent
  // and completes on the next frame; so is one still on its way, unless it plays forever: that
  // one starts once it has come, if its channel has not been stopped or given another meanwhile.
  int play(const std::string& file, PlayOptions options = {});
  void stop(int channel);
  void setVolume(int channel, float volume);
  float volume(int channel) const;
  bool isPlaying(int channel) const;
  // Channels that a play on "any free channel" never takes (fixed music channels).
  void reserve(std::set<int> channels) { reserved_ = std::move(channels); }

  // Once per frame: delivers the completions of sounds that ended, starts the music that has
  // come and loads a preloaded sound that has.
  void update(double nowMs);

  // The sounds played so far (a preload is no play), by resource path; forever is true for one
  // ever played to loop forever (music).
  struct Played {
    std::string file;
    bool forever;
  };
  std::vector<Played> played() const;

 private:
  struct Sound {
    std::string file, path;  // its resource path, and the full path it arrives at
    SoundInfo info;
    bool stream = false;
    bool arriving = false;  // not loaded: its file was still on its way when last asked for
    bool played = false, forever = false;
  };
  struct Channel {
    bool playing = false;
    bool silent = false;       // a missing sound, completing at the next update
    Sound* awaited = nullptr;  // music on its way, started when it comes
    std::function<void(bool)> onComplete;
    float volume = 1;
  };
  Sound& sound(const std::string& file, bool stream);
  // Loads the sound if its file has come since it was asked for; false while it has not.
  bool arrived(Sound& sound);
  void load(Sound& sound);
  void finish(int channel, bool completed);

  Mixer& mixer_;
  const double& now_;
  Delivery* delivery_;
  std::string resourceDir_;
  std::unordered_map<std::string, Sound> sounds_;
  std::vector<Sound*> preloads_;  // preloaded while on their way, not loaded yet
  Channel channels_[kChannelCount + 1];
  std::set<int> reserved_;
  std::vector<int> finished_;
};

}  // namespace eng
