// SDL_mixer backend: every sound decoded whole, one engine channel per SDL_mixer channel.
#include "engine/sdl/sdl_mixer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace eng {

namespace {

// What the end-of-channel callback shares with the game thread. SDL_mixer's callback takes no
// user pointer, so this lives here; it runs on the audio thread or inside a halting call.
struct Finishes {
  std::mutex mutex;
  std::vector<int> channels;           // engine channels that ended on their own
  bool quiet[kChannelCount + 1] = {};  // the game thread is ending this channel itself
};
Finishes finishes;

void SDLCALL channelFinished(int mixChannel) {
  const int channel = mixChannel + 1;
  if (channel < 1 || channel > kChannelCount) return;
  std::lock_guard lock(finishes.mutex);
  if (!finishes.quiet[channel]) finishes.channels.push_back(channel);
}

int mixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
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
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  bytesPerMs_ = frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8) / 1000.0;
  Mix_AllocateChannels(kChannelCount);
  {
    std::lock_guard lock(finishes.mutex);
    finishes.channels.clear();
  }
  Mix_ChannelFinished(channelFinished);
  open_ = true;
}

SdlMixer::~SdlMixer() {
  if (!open_) return;
  Mix_ChannelFinished(nullptr);
  Mix_HaltChannel(-1);
  for (Mix_Chunk* chunk : chunks_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundInfo SdlMixer::load(const std::string& path, bool) {
  // SDL_mixer streams only one Mix_Music at a time, but the game loops two long tracks at once
  // (the music on channel 1 and the drive on 31), so music is decoded whole like any sound.
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) return {};
  chunks_.push_back(chunk);
  return {static_cast<int>(chunks_.size()), chunk->alen / bytesPerMs_};
}

// Runs a call that ends what plays on the channel, so that this end is not reported as one on
// its own; an end of the old sound that update() has not handed over yet is dropped too.
template <typename Call>
void SdlMixer::endingQuietly(int channel, Call call) {
  {
    std::lock_guard lock(finishes.mutex);
    finishes.quiet[channel] = true;
    std::erase(finishes.channels, channel);
  }
  call();
  std::lock_guard lock(finishes.mutex);
  finishes.quiet[channel] = false;
}

void SdlMixer::play(int channel, int sound, int loops, double) {
  if (channel < 1 || channel > kChannelCount || sound < 1 ||
      sound > static_cast<int>(chunks_.size()))
    return;
  Mix_Chunk* chunk = chunks_[sound - 1];
  Mix_Volume(channel - 1, mixVolume(volumes_[channel]));
  endingQuietly(channel, [&] { Mix_PlayChannel(channel - 1, chunk, loops); });
}

void SdlMixer::stop(int channel) {
  if (channel < 1 || channel > kChannelCount) return;
  endingQuietly(channel, [&] { Mix_HaltChannel(channel - 1); });
}

void SdlMixer::setVolume(int channel, float volume) {
  if (channel < 1 || channel > kChannelCount) return;
  volumes_[channel] = volume;
  Mix_Volume(channel - 1, mixVolume(volume));
}

void SdlMixer::update(double, std::vector<int>& finished) {
  std::lock_guard lock(finishes.mutex);
  finished.insert(finished.end(), finishes.channels.begin(), finishes.channels.end());
  finishes.channels.clear();
}

}  // namespace eng
