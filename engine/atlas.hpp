// Texture atlas: every image, every glyph and a white block in a few large pages, so that one
// batch of triangles carries a whole layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render.hpp"

namespace eng {

// Where a picture sits in the atlas: its page and texture coordinates.
struct AtlasRegion {
  TextureId texture = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// An image file as the engine keeps it; ok is false when it is missing or undecodable.
struct ImageInfo {
  AtlasRegion region;
  int width = 0;
  int height = 0;
  bool ok = false;
  bool opaque = false;  // every pixel fully opaque, so it hides what lies behind it
};

class Atlas {
 public:
  explicit Atlas(Renderer& renderer);
  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // Copies width x height straight RGBA pixels (rgba may be null: the headless backend keeps
  // none) into a page, ringed by a copy of their edge so that smooth sampling never reaches a
  // neighbour. A picture larger than a page gets a page of its own.
  AtlasRegion add(int width, int height, const std::uint8_t* rgba);
  // A point inside an all-white block: what untextured shapes sample.
  const AtlasRegion& white() const { return white_; }

 private:
  struct Page;
  Renderer& renderer_;
  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<std::uint8_t> scratch_;  // a picture with its ring, for the upload
  AtlasRegion white_;
};

}  // namespace eng
