// Letterboxing: how the 960 x 640 content maps onto an output of any pixel size.
#pragma once

namespace eng {

constexpr float kContentWidth = 960;
constexpr float kContentHeight = 640;

struct Viewport {
  float scale = 1;                 // output pixels per content unit
  float offsetX = 0, offsetY = 0;  // output pixels of content point (0, 0)
  int pixelWidth = 960, pixelHeight = 640;

  // The whole content fits and is centred; the bands beside it show what lies outside it.
  static Viewport fit(int pixelWidth, int pixelHeight);

  // Content coordinates of the output's top-left corner (0 or negative) and the viewable size.
  float screenOriginX() const { return -offsetX / scale; }
  float screenOriginY() const { return -offsetY / scale; }
  float viewableContentWidth() const { return pixelWidth / scale; }
  float viewableContentHeight() const { return pixelHeight / scale; }

  void toContent(float px, float py, float& cx, float& cy) const {
    cx = (px - offsetX) / scale;
    cy = (py - offsetY) / scale;
  }
  void toPixels(float cx, float cy, float& px, float& py) const {
    px = cx * scale + offsetX;
    py = cy * scale + offsetY;
  }
};

}  // namespace eng
