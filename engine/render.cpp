// What the renderer backends share.
#include "engine/render.hpp"

#include <cstddef>

namespace eng {

// Expands one-byte coverage into white RGBA pixels with the coverage as alpha; rgba is resized to
// width * height * 4 with no row padding, while source rows step by pitch.
void coverageToRgba(const std::uint8_t* coverage, int pitch, int width, int height,
                    std::vector<std::uint8_t>& rgba) {
  rgba.resize(static_cast<std::size_t>(width) * height * 4);
  std::uint8_t* out = rgba.data();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = coverage + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      out[0] = out[1] = out[2] = 255;
      out[3] = row[x];
      out += 4;
    }
  }
}

}  // namespace eng
