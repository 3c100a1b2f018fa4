// The fixed audio channels of the looping music and ambience; one-shot effects take any other.
#pragma once

namespace game {

enum class Channel { Music = 1, Footsteps = 2, Driving = 31, Battle = 32 };

// The engine's number for a channel.
constexpr int channelNumber(Channel channel) {
  return static_cast<int>(channel);
}

}  // namespace game
