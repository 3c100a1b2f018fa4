// Channel bookkeeping; the backend mixer only makes the noise.
#include "engine/audio.hpp"

#include <algorithm>

#include "engine/files.hpp"
#include "engine/log.hpp"

namespace eng {

namespace {
bool validChannel(int c) {
  return c >= 1 && c <= kChannelCount;
}
}  // namespace

const SoundInfo& Audio::sound(const std::string& file, bool stream) {
  auto it = sounds_.find(file);
  if (it != sounds_.end()) return it->second;
  std::string why;
  const auto path = resourceFile(resourceDir_, file, why);
  SoundInfo info = path ? mixer_.load(*path, file, stream) : SoundInfo{};
  if (!path)
    report("sound " + file + " refused: " + why + "; it plays silently");
  else if (info.sound == 0)
    report("undecodable sound " + file + "; it plays silently");
  return sounds_.emplace(file, info).first->second;
}

void Audio::preload(const std::string& file, bool stream) {
  sound(file, stream);
}

int Audio::play(const std::string& file, PlayOptions options) {
  int channel = options.channel;
  if (channel == 0) {
    for (int c = 1; c <= kChannelCount && channel == 0; ++c)
      if (!channels_[c].playing && !reserved_.count(c)) channel = c;
    if (channel == 0) return 0;
  }
  if (!validChannel(channel)) return 0;
  if (channels_[channel].playing) stop(channel);
  const SoundInfo& info = sound(file, false);
  Channel& ch = channels_[channel];
  ch.playing = true;
  ch.onComplete = std::move(options.onComplete);
  ch.silent = info.sound == 0;
  if (ch.silent) {
    if (options.loops < 0) ch.onComplete = nullptr;  // silent forever: nothing to complete
  } else {
    mixer_.play(channel, info.sound, options.loops, now_);
  }
  return channel;
}

void Audio::stop(int channel) {
  if (!validChannel(channel) || !channels_[channel].playing) return;
  if (!channels_[channel].silent) mixer_.stop(channel);
  finish(channel, false);
}

void Audio::setVolume(int channel, float volume) {
  if (!validChannel(channel)) return;
  channels_[channel].volume = std::clamp(volume, 0.0f, 1.0f);
  mixer_.setVolume(channel, channels_[channel].volume);
}

float Audio::volume(int channel) const {
  return validChannel(channel) ? channels_[channel].volume : 0.0f;
}

bool Audio::isPlaying(int channel) const {
  return validChannel(channel) && channels_[channel].playing;
}

void Audio::finish(int channel, bool completed) {
  Channel& ch = channels_[channel];
  ch.playing = false;
  ch.silent = false;
  auto done = std::move(ch.onComplete);
  ch.onComplete = nullptr;
  if (done) done(completed);
}

void Audio::update(double nowMs) {
  finished_.clear();
  mixer_.update(nowMs, finished_);
  for (int c = 1; c <= kChannelCount; ++c)
    if (channels_[c].playing && channels_[c].silent) finished_.push_back(c);
  for (int c : finished_)
    if (validChannel(c) && channels_[c].playing) finish(c, true);
}

}  // namespace eng
