// Browser mixer: each call goes to the page and to the time-keeping mixer.
#include "engine/web/web_mixer.hpp"

#include "engine/web/web_glue.hpp"

namespace eng {

// The number clock_ gives a sound is also the page's, so play can pass one number to both.
SoundInfo WebMixer::load(const std::string& path, const std::string& name, bool stream) {
  const SoundInfo info = clock_.load(path, name, stream);
  // A sound numbered 0 is never announced to the page.
  if (info.sound) rvh_audio_load(info.sound, path.c_str(), stream ? 1 : 0);
  return info;
}

void WebMixer::play(int channel, int sound, int loops, double nowMs) {
  clock_.play(channel, sound, loops, nowMs);
  rvh_audio_play(channel, sound, loops);
}

void WebMixer::stop(int channel) {
  clock_.stop(channel);
  rvh_audio_stop(channel);
}

void WebMixer::setVolume(int channel, float volume) {
  clock_.setVolume(channel, volume);
  rvh_audio_volume(channel, volume);
}

// The page is not asked here, so an effect it starts late or drops leaves finished unchanged.
void WebMixer::update(double nowMs, std::vector<int>& finished) {
  clock_.update(nowMs, finished);
}

}  // namespace eng
