// SDL_mixer backend: short sounds on SDL_mixer's channels, music streamed through its hook.
#include "engine/sdl/sdl_mixer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"

namespace eng {

namespace {

// Volumes outside 0 to 1 are clamped first, so 0.5 gives 64 and 1.7 gives 128, SDL_mixer's full
// volume.
int mixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void SDLCALL mixStreams(void* streams, Uint8* out, int len) {
  static_cast<MusicStreams*>(streams)->mix(out, len);
}

}  // namespace

SdlMixer::SdlMixer() {
  std::fill(std::begin(volumes_), std::end(volumes_), 1.0f);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error_ = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The device may open at another rate or channel count than was asked for, so the streams
  // convert to what it reports.
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  Mix_AllocateChannels(kChannelCount);
  streams_ = std::make_unique<MusicStreams>(frequency, channels);
  Mix_HookMusic(mixStreams, streams_.get());
  open_ = true;
}

SdlMixer::~SdlMixer() {
  if (!open_) return;
  // Unhooked before anything is freed: the audio thread must not call into streams_ once it is
  // destroyed, after this body.
  Mix_HookMusic(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (const Sound& sound : sounds_)
    if (sound.chunk) Mix_FreeChunk(sound.chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundInfo SdlMixer::load(const std::string& path, const std::string& name, bool stream) {
  const SoundInfo info = clock_.load(path, name, stream);
  // Only a sound that got a handle is kept; an entry for a failed load would shift every later
  // handle off its sound.
  if (info.sound) sounds_.push_back({path, name, stream});
  return info;
}

Mix_Chunk* SdlMixer::decoded(Sound& sound) {
  // A failed decode is remembered too, so a bad file is tried and reported once.
  if (sound.chunk || sound.undecodable) return sound.chunk;
  sound.chunk = Mix_LoadWAV(sound.path.c_str());
  if (!sound.chunk) {
    sound.undecodable = true;
    report("undecodable sound " + sound.name + " (" + Mix_GetError() + "); it plays silently");
  }
  return sound.chunk;
}

void SdlMixer::play(int channel, int sound, int loops, double nowMs) {
  if (channel < 1 || channel > kChannelCount || sound < 1 ||
      sound > static_cast<int>(sounds_.size()))
    return;
  // The clock starts before any decoding, so a sound that turns out undecodable still runs its
  // time there.
  clock_.play(channel, sound, loops, nowMs);
  Sound& s = sounds_[sound - 1];
  // The channel's last sound may have been of either kind, so both players are silenced.
  Mix_HaltChannel(channel - 1);
  streams_->stop(channel);
  const int volume = mixVolume(volumes_[channel]);
  if (s.stream) {
    if (!s.undecodable && !streams_->play(channel, s.path, loops, volume)) {
      s.undecodable = true;
      report("undecodable sound " + s.name + "; it plays silently");
    }
  } else if (Mix_Chunk* chunk = decoded(s)) {
    // Engine channels count from 1 and SDL_mixer's from 0: channel 32 plays on 31.
    Mix_Volume(channel - 1, volume);
    Mix_PlayChannel(channel - 1, chunk, loops);
  }
}

void SdlMixer::stop(int channel) {
  if (channel < 1 || channel > kChannelCount) return;
  clock_.stop(channel);
  Mix_HaltChannel(channel - 1);
  streams_->stop(channel);
}

void SdlMixer::setVolume(int channel, float volume) {
  if (channel < 1 || channel > kChannelCount) return;
  // Kept for later plays, since a stream takes its volume when it starts.
  volumes_[channel] = volume;
  Mix_Volume(channel - 1, mixVolume(volume));
  streams_->setVolume(channel, mixVolume(volume));
}

void SdlMixer::update(double nowMs, std::vector<int>& finished) {
  clock_.update(nowMs, finished);
}

}  // namespace eng
