// Channel bookkeeping; the backend mixer only makes the noise.
#include "engine/audio.hpp"

#include <algorithm>

#include "engine/files.hpp"
#include "engine/log.hpp"

namespace eng {

namespace {
// Keeps the state of the channels and a cache of sounds by resource path, and hands the mixer only
// sounds that loaded. A play marks a channel busy; stop and update free it again through finish,
// which runs the callback. A sound whose file is still on its way is tried again at each request
// for it and from update, so update has to run for waiting music to start and completions to be
// delivered.
bool validChannel(int c) {
  return c >= 1 && c <= kChannelCount;
}
}  // namespace

Audio::Sound& Audio::sound(const std::string& file, bool stream) {
  auto it = sounds_.find(file);
  if (it == sounds_.end()) {
    // Map elements keep their address when the table grows, so channels and preloads_ can hold
    // pointers to them.
    it = sounds_.emplace(file, Sound{}).first;
    Sound& s = it->second;
    s.file = file;
    s.path = resourceDir_ + "/" + file;
    s.stream = stream;
    s.arriving = true;
  }
  Sound& s = it->second;
  // The preload says what is music; a play asked for before the file came does not.
  s.stream = s.stream || stream;
  arrived(s);
  return s;
}

bool Audio::arrived(Sound& s) {
  // True means only that the wait is over: a sound that failed to load has info.sound 0 and is not
  // tried again.
  if (!s.arriving) return true;
  if (delivery_->arriving(s.path)) return false;
  s.arriving = false;
  load(s);
  return true;
}

void Audio::load(Sound& s) {
  std::string why;
  const auto path = resourceFile(resourceDir_, s.file, why);
  s.info = path ? mixer_.load(*path, s.file, s.stream) : SoundInfo{};
  if (!path)
    report("sound " + s.file + " refused: " + why + "; it plays silently");
  else if (s.info.sound == 0)
    report("undecodable sound " + s.file + "; it plays silently");
}

void Audio::preload(const std::string& file, bool stream) {
  Sound& s = sound(file, stream);
  if (s.arriving && std::find(preloads_.begin(), preloads_.end(), &s) == preloads_.end())
    preloads_.push_back(&s);
}

int Audio::play(const std::string& file, PlayOptions options) {
  int channel = options.channel;
  if (channel == 0) {
    // With channel 1 playing and 2 reserved, this picks 3.
    for (int c = 1; c <= kChannelCount && channel == 0; ++c)
      if (!channels_[c].playing && !reserved_.count(c)) channel = c;
    if (channel == 0) return 0;
  }
  if (!validChannel(channel)) return 0;
  // The replaced sound's callback runs in here, with false, before the channel takes its new
  // state.
  if (channels_[channel].playing) stop(channel);
  Sound& s = sound(file, false);
  s.played = true;
  s.forever = s.forever || options.loops < 0;
  Channel& ch = channels_[channel];
  ch.playing = true;
  ch.onComplete = std::move(options.onComplete);
  // Only an endless sound waits for its file; a finite one still on its way has info.sound 0 and
  // so counts as silent.
  ch.awaited = s.arriving && options.loops < 0 ? &s : nullptr;
  ch.silent = !ch.awaited && s.info.sound == 0;
  if (ch.silent) {
    if (options.loops < 0) ch.onComplete = nullptr;  // silent forever: nothing to complete
  } else if (!ch.awaited) {
    mixer_.play(channel, s.info.sound, options.loops, now_);
  }
  return channel;
}

void Audio::stop(int channel) {
  if (!validChannel(channel) || !channels_[channel].playing) return;
  // A silent or awaited channel was never started in the mixer.
  if (!channels_[channel].silent && !channels_[channel].awaited) mixer_.stop(channel);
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
  ch.awaited = nullptr;
  // Moved out first, so that the callback finds the channel free and may play on it.
  auto done = std::move(ch.onComplete);
  ch.onComplete = nullptr;
  if (done) done(completed);
}

void Audio::update(double nowMs) {
  finished_.clear();
  mixer_.update(nowMs, finished_);
  for (int c = 1; c <= kChannelCount; ++c) {
    Channel& ch = channels_[c];
    if (ch.playing && ch.silent) finished_.push_back(c);
    if (!ch.awaited || !arrived(*ch.awaited)) continue;
    const SoundInfo& info = ch.awaited->info;
    ch.awaited = nullptr;
    if (info.sound) {
      mixer_.play(c, info.sound, -1, nowMs);
    } else {
      // Came broken: silent forever, as a missing sound is.
      ch.silent = true;
      // The next update frees this channel through finish, which would otherwise report an endless
      // sound as completed.
      ch.onComplete = nullptr;
    }
  }
  // An earlier callback in this loop may have stopped a later channel, so playing is checked
  // again.
  for (int c : finished_)
    if (validChannel(c) && channels_[c].playing) finish(c, true);
  // One a frame, as they all come at once.
  for (auto it = preloads_.begin(); it != preloads_.end(); ++it)
    if (arrived(**it)) {
      // Erasing invalidates the iterator, so the loop must end here.
      preloads_.erase(it);
      break;
    }
}

std::vector<Audio::Played> Audio::played() const {
  std::vector<Played> out;
  for (const auto& [file, s] : sounds_)
    if (s.played) out.push_back({file, s.forever});
  return out;
}

}  // namespace eng
