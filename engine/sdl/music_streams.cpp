// Streamed music through libmpg123, converted to the device's rate and channels by SDL.
#include "engine/sdl/music_streams.hpp"

#include <mpg123.h>

#include <cstdio>
#include <utility>

namespace eng {

namespace {
constexpr std::size_t kDecodeBytes = 8192;  // one read from the decoder
}

struct MusicStreams::Voice {
  mpg123_handle* decoder = nullptr;
  SDL_AudioStream* converter = nullptr;
  int loopsLeft = 0;  // -1 forever
  int volume = SDL_MIX_MAXVOLUME;
  bool drained = false;   // the decoder has given its last sample
  bool passEmpty = true;  // no sample yet in this pass through the file
  ~Voice() {
    if (decoder) mpg123_delete(decoder);
    if (converter) SDL_FreeAudioStream(converter);
  }
};

MusicStreams::MusicStreams(int frequency, int channels)
    : frequency_(frequency), channels_(channels), decoded_(kDecodeBytes) {}

MusicStreams::~MusicStreams() = default;

bool MusicStreams::play(int channel, const std::string& path, int loops, int volume) {
  if (channel < 1 || channel > kChannelCount) return false;
  stop(channel);
  auto voice = std::make_unique<Voice>();
  voice->loopsLeft = loops;
  voice->volume = volume;
  voice->decoder = mpg123_new(nullptr, nullptr);
  if (!voice->decoder) return false;
  mpg123_param(voice->decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Whatever the file's rate and channels, samples come as signed 16 bits.
  mpg123_format_none(voice->decoder);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i)
    mpg123_format(voice->decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  long rate = 0;
  int fileChannels = 0, encoding = 0;
  if (mpg123_open(voice->decoder, path.c_str()) != MPG123_OK ||
      mpg123_getformat(voice->decoder, &rate, &fileChannels, &encoding) != MPG123_OK)
    return false;
  voice->converter =
      SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(fileChannels), static_cast<int>(rate),
                         AUDIO_S16SYS, static_cast<Uint8>(channels_), frequency_);
  if (!voice->converter) return false;
  std::lock_guard lock(mutex_);
  voices_[channel] = std::move(voice);
  return true;
}

void MusicStreams::stop(int channel) {
  if (channel < 1 || channel > kChannelCount) return;
  std::unique_ptr<Voice> old;
  {
    std::lock_guard lock(mutex_);
    old = std::move(voices_[channel]);
  }
  // The decoder is freed here, outside the lock, so the audio thread never waits on it.
}

void MusicStreams::setVolume(int channel, int volume) {
  if (channel < 1 || channel > kChannelCount) return;
  std::lock_guard lock(mutex_);
  if (voices_[channel]) voices_[channel]->volume = volume;
}

bool MusicStreams::playing(int channel) {
  if (channel < 1 || channel > kChannelCount) return false;
  std::lock_guard lock(mutex_);
  const Voice* v = voices_[channel].get();
  return v && !(v->drained && SDL_AudioStreamAvailable(v->converter) == 0);
}

// Decodes until the converter holds bytes of output or the last play has ended.
void MusicStreams::fill(Voice& voice, int bytes) {
  while (!voice.drained && SDL_AudioStreamAvailable(voice.converter) < bytes) {
    std::size_t done = 0;
    const int result = mpg123_read(voice.decoder, decoded_.data(), decoded_.size(), &done);
    if (done > 0) {
      voice.passEmpty = false;
      SDL_AudioStreamPut(voice.converter, decoded_.data(), static_cast<int>(done));
    }
    if (result == MPG123_OK || result == MPG123_NEW_FORMAT) continue;
    // A file that ends before its first sample would loop without end.
    const bool again = result == MPG123_DONE && voice.loopsLeft != 0 && !voice.passEmpty &&
                       mpg123_seek(voice.decoder, 0, SEEK_SET) >= 0;
    if (again) {
      if (voice.loopsLeft > 0) --voice.loopsLeft;
      voice.passEmpty = true;
    } else {
      voice.drained = true;
      SDL_AudioStreamFlush(voice.converter);
    }
  }
}

void MusicStreams::mix(Uint8* out, int len) {
  std::lock_guard lock(mutex_);
  if (converted_.size() < static_cast<std::size_t>(len)) converted_.resize(len);
  for (auto& voice : voices_) {
    if (!voice) continue;
    fill(*voice, len);
    const int got = SDL_AudioStreamGet(voice->converter, converted_.data(), len);
    if (got > 0)
      SDL_MixAudioFormat(out, converted_.data(), AUDIO_S16SYS, static_cast<Uint32>(got),
                         voice->volume);
  }
}

}  // namespace eng
