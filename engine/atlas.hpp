// Texture atlas: the images, every glyph and a white block in one large page, so that few batches
// of triangles carry a whole screen; the largest pictures each on a texture of their own. It
// holds what was drawn lately, up to a bound sized to the game's working set: past it, the large
// pictures drawn least lately go one at a time, and the page, when much of it went undrawn, is
// emptied between two frames; each picture goes back in when next drawn.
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
  bool asked = true;      // shown by the game, not only read to be decoded ahead
  bool opaque = false;    // every pixel fully opaque, so it hides what lies behind it
  // Where it is not: its largest wholly opaque boxes, in its pixels, which hide what they cover.
  std::vector<IntRect> opaqueParts;
  std::string encoded;  // the file's bytes, decoded again whenever the atlas takes it back
};

class Atlas {
 public:
  // The bytes of texels it holds at most, beyond what one frame draws: a screen, what opens over
  // it and the large pictures of the screens around it. The RV's interior and sky with a page of
  // small pictures take most of it. The software canvas keeps every texel in the game's own
  // memory: a megabyte more is a megabyte more of the game's peak.
  static constexpr std::int64_t kMostBytes = 9 << 20;
  // A picture of this many bytes or more has a texture of its own, so that it can go alone: the
  // large ones a game keeps showing stay while others come and go, never decoded again for it.
  static constexpr std::int64_t kOwnBytes = 1 << 20;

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
  // Whether the region is in the atlas as it now is: one added before an emptying of its page,
  // or whose own texture was let go since, is not.
  bool holds(const AtlasRegion& region) const;
  // Counts a region toward what this frame draws, once a frame.
  void drawn(AtlasRegion& region);
  // Between frames, before a picture of width x height goes in: lets go of large pictures that
  // the last frame did not draw, least lately drawn first, and then empties the page when the
  // picture would still take the atlas past the bound and a fifth of the page or more went
  // undrawn in the last frame (then it is decoded into less memory), or at once for a large
  // picture, which comes with a screen that changes. Shown: the fillings of the
  // regions that what is to be drawn shows; a large picture drawn last frame that is not among
  // them may go too.
  void makeRoom(int width, int height, const std::vector<int>& shown = {});
  // Whether a picture of width x height can go in ahead of its need within the bound, letting go
  // of nothing but large pictures undrawn for a while; it lets those go.
  bool roomAhead(int width, int height);
  // A large picture put in ahead of its need counts as drawn a while from now, so that nothing
  // lets it go before it is shown.
  void keepAhead(const AtlasRegion& region);
  // Between frames: past the bound, lets go of large pictures the last frame did not draw, then
  // empties the page when a fifth of what it holds or more went undrawn in the last frame. Each
  // emptying costs decoding what the next frame draws, so it waits until there is that much to
  // give back.
  void beginFrame();
  // Whether a picture of width x height goes in within the bound as the atlas now is.
  bool fits(int width, int height) const;
  // Bytes of texels held, the large pictures' and the page's.
  std::int64_t held() const { return held_ + ownHeld_; }

  // A point inside an all-white block: what untextured shapes sample.
  const AtlasRegion& white() const { return white_; }
  // Counts up at every emptying; 0 before the first picture.
  int filling() const { return filling_; }

 private:
  struct Page;
  // A large picture's own texture.
  struct Own {
    TextureId texture;
    int stamp;  // its region's filling
    std::int64_t bytes;
    std::uint64_t drawn;  // the last frame that drew it, or when it went in
  };
  void empty();
  AtlasRegion placeOwn(int width, int height);
  // Lets go of large pictures last drawn before the frame, least lately first, until need more
  // bytes fit within the bound; whether they do.
  bool letGoDrawnBefore(std::uint64_t frame, std::int64_t need);

  Renderer& renderer_;
  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<Own> owns_;
  std::vector<std::uint8_t> scratch_;  // a band of a picture's rows with their ring, as RGBA
  AtlasRegion white_;
  int stamp_ = 0;             // the last filling handed out, to the page or to an own texture
  int filling_ = 0;           // the page's
  std::int64_t held_ = 0;     // bytes of texels added to the page since the last emptying
  std::int64_t ownHeld_ = 0;  // bytes of the large pictures' own textures
  std::int64_t drawing_ = 0;  // of the page's, what this frame has drawn so far
  std::uint64_t frame_ = 1;
  std::uint64_t emptied_ = 0;  // the frame after which makeRoom last emptied the page
};

// Takes a picture into the atlas as it is decoded, band by band; the first time (learning), sees
// on the way which of its cells of 32 x 32 hold a pixel that is not opaque (all of them, where
// the backend keeps no pixels). Ahead: the picture is put in ahead of its need.
class AtlasPlacer final : public PictureSink {
 public:
  AtlasPlacer(Atlas& atlas, bool learn, bool ahead = false)
      : atlas_(atlas), learn_(learn), ahead_(ahead) {}
  bool begin(int width, int height) override;
  void rows(int first, int count, const PixelRows& pixels) override;
  // What it learnt: whether every pixel is opaque, and where not, the largest boxes of wholly
  // opaque cells, in texels.
  bool opaque() const;
  std::vector<IntRect> opaqueParts() const;

  AtlasRegion region;

 private:
  Atlas& atlas_;
  bool learn_, ahead_;
  int across_ = 0, down_ = 0;
  std::vector<bool> seeThrough_;  // by cell, row after row
  bool sawPixels_ = false;
};

}  // namespace eng
