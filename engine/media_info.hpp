// What the headless backend must know of asset files without decoding them.
#pragma once

#include <optional>
#include <string_view>

namespace eng {

struct PixelSize {
  int width, height;
};

// Pixel size from a PNG or JPEG header; nullopt when the bytes are neither.
std::optional<PixelSize> imageSize(std::string_view bytes);

// Playing time of an MP3 file in milliseconds: from the encoder's header frame when there is
// one, else by walking every frame. nullopt when the bytes hold no MPEG audio frame.
std::optional<double> mp3DurationMs(std::string_view bytes);

}  // namespace eng
