// Browser mixer: the page plays the sounds through WebAudio, the frame clock ends them.
#pragma once

#include <string>
#include <vector>

#include "engine/headless/null_backend.hpp"
#include "engine/mixer.hpp"

namespace eng {

// Completions come from the frame clock, as headless, so the game runs the same whether the
// page may make sound yet or not.
class WebMixer : public Mixer {
 public:
  SoundInfo load(const std::string& path, const std::string& name, bool stream) override;
  void play(int channel, int sound, int loops, double nowMs) override;
  void stop(int channel) override;
  void setVolume(int channel, float volume) override;
  void update(double nowMs, std::vector<int>& finished) override;

 private:
  NullMixer clock_;
};

}  // namespace eng
