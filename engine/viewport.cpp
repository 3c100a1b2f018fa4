// Letterbox fit of the content area.
#include "engine/viewport.hpp"

#include <algorithm>

namespace eng {

Viewport Viewport::fit(int pixelWidth, int pixelHeight) {
  Viewport v;
  // At least 1, so scale stays above zero for the divisions by it.
  v.pixelWidth = std::max(pixelWidth, 1);
  v.pixelHeight = std::max(pixelHeight, 1);
  // 1920 x 1080 gives min(2, 1.6875) = 1.6875 and side bands of 150 pixels.
  v.scale = std::min(v.pixelWidth / kContentWidth, v.pixelHeight / kContentHeight);
  v.offsetX = (v.pixelWidth - kContentWidth * v.scale) / 2;
  v.offsetY = (v.pixelHeight - kContentHeight * v.scale) / 2;
  return v;
}

}  // namespace eng
