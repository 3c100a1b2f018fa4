// Null renderer and time-keeping null mixer.
#include "engine/headless/null_backend.hpp"

#include "engine/files.hpp"
#include "engine/media_info.hpp"

namespace eng {

// Stands in for screen and sound card by keeping only sizes and times. Loading a sound stores its
// duration under a handle counted from 1, playing notes the start on a channel, and update
// compares the two with the frame time to report channels that have run out. Handle 0 marks a
// quiet channel.
bool NullRenderer::decodeImage(std::string_view bytes, PictureSink& sink) {
  const auto size = imageSize(bytes);
  return size && sink.begin(size->width, size->height);
}

void NullRenderer::outputSize(int& width, int& height) {
  width = width_;
  height = height_;
}

SoundInfo NullMixer::load(const std::string& path, const std::string&, bool) {
  const auto bytes = readWholeFile(path);
  if (!bytes) return {};
  const auto ms = mp3DurationMs(*bytes);
  if (!ms) return {};
  sounds_.push_back({path, *ms});
  return {static_cast<int>(sounds_.size()), *ms};
}

void NullMixer::play(int channel, int sound, int loops, double nowMs) {
  nowMs_ = nowMs;
  if (channel < 1 || channel > kChannelCount || sound < 1 ||
      sound > static_cast<int>(sounds_.size()))
    return;
  Channel& c = channels_[channel];
  c.sound = sound;
  c.startMs = nowMs_;
  c.loops = loops;
  if (recordPlays_) played_.push_back({nowMs_, channel, sounds_[sound - 1].path, loops});
}

void NullMixer::stop(int channel) {
  // Only the sound is cleared: update skips the channel, so a stopped sound is not reported as
  // finished, and the volume stays for the next play.
  if (channel >= 1 && channel <= kChannelCount) channels_[channel].sound = 0;
}

void NullMixer::setVolume(int channel, float volume) {
  if (channel >= 1 && channel <= kChannelCount) channels_[channel].volume = volume;
}

float NullMixer::volume(int channel) const {
  return channel >= 1 && channel <= kChannelCount ? channels_[channel].volume : 0.0f;
}

std::string NullMixer::playing(int channel) const {
  if (channel < 1 || channel > kChannelCount || channels_[channel].sound == 0) return "";
  return sounds_[channels_[channel].sound - 1].path;
}

void NullMixer::update(double nowMs, std::vector<int>& finished) {
  nowMs_ = nowMs;
  for (int ch = 1; ch <= kChannelCount; ++ch) {
    Channel& c = channels_[ch];
    if (c.sound == 0 || c.loops < 0) continue;
    // loops counts the repeats after the first play: 1500 ms with loops 2 lasts 4500 ms. Negative
    // loops were skipped above and go on until stopped or replaced.
    const double length = sounds_[c.sound - 1].durationMs * (c.loops + 1);
    // The small tolerance keeps rounding in the frame times from delaying a completion by a frame.
    if (nowMs + 1e-6 >= c.startMs + length) {
      c.sound = 0;
      finished.push_back(ch);
    }
  }
}

}  // namespace eng
