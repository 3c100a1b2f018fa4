// Texture atlas: every image, every glyph and a white block in one large page, so that one batch
// of triangles carries a whole screen. It holds what was drawn lately, up to a bound: past it,
// it is emptied between two frames, and each picture goes back in when next drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render.hpp"

namespace eng {

// Where a picture sits in the atlas: its page and texture coordinates, while the atlas holds it.
struct AtlasRegion {
  TextureId texture = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int x = 0, y = 0, width = 0, height = 0;  // its texels on the page, ring excluded
  int filling = 0;                          // the atlas's filling it went in with; 0 for none
  std::uint64_t drawn = 0;                  // the last frame that drew it
};

// An image file as the engine keeps it; ok is false when it is missing or undecodable, or still
// arriving.
struct ImageInfo {
  AtlasRegion region;
  int width = 0;
  int height = 0;
  bool ok = false;
  bool arriving = false;  // its file was still on its way when asked for, and has not been read
  bool opaque = false;    // every pixel fully opaque, so it hides what lies behind it
  // Where it is not: its largest wholly opaque boxes, in its pixels, which hide what they cover.
  std::vector<IntRect> opaqueParts;
  std::string encoded;  // the file's bytes, decoded again whenever the atlas takes it back
};

class Atlas {
 public:
  // The bytes of texels it holds at most, beyond what one frame draws: a screen and a popup
  // over it.
  static constexpr std::int64_t kMostBytes = 9 << 20;

  explicit Atlas(Renderer& renderer);
  ~Atlas();  // gives its pages back to the renderer
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // Copies width x height pixels (none where the data is null: the headless backend keeps none)
  // into a page, ringed by a copy of their edge so that smooth sampling never reaches a
  // neighbour. A picture larger than a page gets a page of its own.
  AtlasRegion add(int width, int height, const PixelRows& pixels);
  // Room for a picture whose rows come later, band by band, through put.
  AtlasRegion place(int width, int height);
  // Rows first to first + count - 1 of a placed picture.
  void put(const AtlasRegion& region, int first, int count, const PixelRows& pixels);
  // Whether the region is in the atlas as it now is; one added before an emptying is not.
  bool holds(const AtlasRegion& region) const { return region.filling == filling_; }
  // Counts a region toward what this frame draws, once a frame.
  void drawn(AtlasRegion& region);
  // Between frames, before a picture of width x height goes in: empties the atlas first when
  // the picture would take it past the bound (then it is decoded into less memory).
  void makeRoom(int width, int height);
  // Between frames: empties the atlas when it is past the bound and a fifth of what it holds or
  // more went undrawn in the last frame. Each emptying costs decoding what the next frame draws,
  // so it waits until there is that much to give back.
  void beginFrame();

  // A point inside an all-white block: what untextured shapes sample.
  const AtlasRegion& white() const { return white_; }
  // Counts up at every emptying; 0 before the first picture.
  int filling() const { return filling_; }

 private:
  struct Page;
  void empty();

  Renderer& renderer_;
  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<std::uint8_t> scratch_;  // a band of a picture's rows with their ring, as RGBA
  AtlasRegion white_;
  int filling_ = 0;
  std::int64_t held_ = 0;     // bytes of texels added since the last emptying
  std::int64_t drawing_ = 0;  // of them, what this frame has drawn so far
  std::uint64_t frame_ = 1;
};

// Takes a picture into the atlas as it is decoded, band by band; the first time (learning), sees
// on the way which of its cells of 32 x 32 hold a pixel that is not opaque (all of them, where
// the backend keeps no pixels).
class AtlasPlacer final : public PictureSink {
 public:
  AtlasPlacer(Atlas& atlas, bool learn) : atlas_(atlas), learn_(learn) {}
  bool begin(int width, int height) override;
  void rows(int first, int count, const PixelRows& pixels) override;
  // What it learnt: whether every pixel is opaque, and where not, the largest boxes of wholly
  // opaque cells, in texels.
  bool opaque() const;
  std::vector<IntRect> opaqueParts() const;

  AtlasRegion region;

 private:
  Atlas& atlas_;
  bool learn_;
  int across_ = 0, down_ = 0;
  std::vector<bool> seeThrough_;  // by cell, row after row
  bool sawPixels_ = false;
};

}  // namespace eng
