// Software rasteriser: the engine's textured, vertex-coloured triangles blended into a frame of
// 32-bit pixels by the CPU, for machines and offscreen runs that have no GPU.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/render.hpp"

namespace eng {

// Pixels are 0xAARRGGBB words; the frame stays opaque. Textures keep straight alpha, as SDL's
// and GL's do, so that smooth sampling fringes an edge as theirs does.
class Canvas {
 public:
  // The frame becomes width x height black pixels of the canvas's own. With createTexture, the
  // only call that allocates.
  void resize(int width, int height);
  // Draws into pixels the caller keeps, rows stride pixels apart, instead of a frame of its own
  // (that frame is given back), until the next resize or target.
  void target(std::uint32_t* pixels, int width, int height, int stride);
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows of width() pixels, stride() apart, top first.
  const std::uint32_t* pixels() const { return out_; }
  int stride() const { return stride_; }

  // As the Renderer's; 0 when the size is not a sane one.
  TextureId createTexture(int width, int height);
  // Gives its texels back; the id may be handed out again.
  void destroyTexture(TextureId texture);
  // Straight RGBA rows; what falls outside the texture is left out.
  void updateTexture(TextureId texture, const IntRect& area, const std::uint8_t* rgba, int pitch);

  void clear();                       // black everywhere, whatever the clip
  void setClip(const IntRect* clip);  // output pixels; nullptr turns clipping off
  // Blends the triangles over the frame inside the clip, source over with straight alpha (as
  // SDL's blend mode), sampling the texture bilinearly and tinting it by the vertex colours.
  // Corners are placed on whole pixels as SDL's software renderer places them; a pixel is drawn
  // when its centre is inside, and an edge two triangles share belongs to one of them. A
  // triangle with an index out of range or a corner not finite or absurdly far is left out;
  // with an unknown texture the triangles are solid.
  void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount);

 private:
  struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
  };
  // Texels are kept in tiles of 64 x 16, each a page of the system's memory, rather than row
  // after row: a picture in the atlas touches the pages of its own tiles, not whole rows of the
  // page that run past it. The block is zeroed by the system as first touched, so tiles that
  // nothing is packed in take no memory.
  struct Texture {
    static constexpr int kTileColumnsShift = 6, kTileRowsShift = 4;
    static constexpr int kTileColumns = 1 << kTileColumnsShift, kTileRows = 1 << kTileRowsShift;
    static constexpr std::size_t kTileBytes = sizeof(std::uint32_t)
                                              << (kTileColumnsShift + kTileRowsShift);
    int width = 0, height = 0, tilesAcross = 0;
    std::unique_ptr<void, FreeBlock> block;
    std::uint32_t* texels = nullptr;  // the block's first whole page
    // A texel is at rowStart(y) + columnAt(x); columns x to x | (kTileColumns - 1) follow it.
    std::size_t rowStart(int y) const {
      return (static_cast<std::size_t>(y >> kTileRowsShift) * tilesAcross
              << (kTileColumnsShift + kTileRowsShift)) +
             (static_cast<std::size_t>(y & (kTileRows - 1)) << kTileColumnsShift);
    }
    static std::size_t columnAt(int x) {
      return (static_cast<std::size_t>(x >> kTileColumnsShift)
              << (kTileColumnsShift + kTileRowsShift)) +
             static_cast<std::size_t>(x & (kTileColumns - 1));
    }
    // columnAt and rowStart of every column and row, the last once more: the next texel across
    // or down is as far on as the next entry is, and none past the last.
    std::vector<std::uint32_t> columns, rows;
  };
  // A corner snapped to the fixed-point grid the coverage is decided on.
  struct Corner {
    std::int64_t x, y;
    const Vertex* v;
  };
  struct Box {
    int x0, y0, x1, y1;  // x1, y1 excluded
  };
  // A column's two texels, and the weight of the second in 256ths.
  struct Tap {
    std::int32_t at, next;
    std::uint32_t weight;
  };

  // fixed is in 256ths of a texel from the first texel's centre, within the texture.
  static Tap tap(std::int32_t fixed, int size);
  // The four texels around a point (x, y in 256ths of a texel): a and b on its row, c and d on
  // the next.
  struct Block {
    std::uint32_t a, b, c, d;
  };
  static Block block(const Texture& t, std::int32_t x, std::int32_t y);
  // The texture sampled smoothly there.
  static std::uint32_t bilinear(const Texture& t, std::int32_t x, std::int32_t y);
  // The triangle's corners on the grid; false when it is to be left out.
  static bool snap(const Vertex* vertices, int count, const int* index, Corner (&out)[3]);
  Box clipBox() const;
  // Draws the two triangles as one when they make an upright rectangle with the texture running
  // along its sides; false, drawing nothing, when they do not.
  bool drawRect(const Texture* texture, const Corner (&a)[3], const Corner (&b)[3],
                const Box& clip);
  void drawTriangle(const Texture* texture, const Corner (&c)[3], const Box& clip);

  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> frame_;  // unless drawing into the caller's pixels
  std::uint32_t* out_ = nullptr;
  int stride_ = 0;
  std::vector<Texture> textures_;  // id n is textures_[n - 1]
  bool clipped_ = false;
  IntRect clip_{};
  // A row of source pixels and a rectangle's columns, kept across frames so drawing allocates
  // nothing.
  std::vector<std::uint32_t> row_;
  std::vector<Tap> columns_;
  std::vector<std::uint32_t> mix_;  // two texture rows mixed, as wide as the widest texture
};

}  // namespace eng
