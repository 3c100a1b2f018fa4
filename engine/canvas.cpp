// Canvas: triangles filled span by span, covering pixel centres by the top-left rule; an upright
// rectangle made of two triangles, most of what the engine draws, takes a shorter road.
#include "engine/canvas.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace eng {

namespace {

// Corners are truncated to whole pixels, as SDL's software renderer has them, so that pictures
// stay where they were; coverage is decided at pixel centres, in half pixels.
constexpr std::int64_t kGrid = 2;
constexpr std::int64_t kHalf = kGrid / 2;
// Corners farther off are bad input; the bound keeps the edge products well inside 64 bits.
constexpr float kFarthest = 1 << 20;
constexpr int kLargestTexture = 16384;
constexpr std::uint32_t kBlack = 0xff000000u, kWhite = 0xffffffffu;

std::int64_t floorDiv(std::int64_t n, std::int64_t d) {  // d > 0
  return n >= 0 ? n / d : -((d - 1 - n) / d);
}
std::int64_t ceilDiv(std::int64_t n, std::int64_t d) {
  return -floorDiv(-n, d);
}

std::uint32_t packed(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Two pixels' channels, 16 bits each (blue, green, red, alpha, then the second's), so that one
// multiply scales all eight. A single pixel is the first of a pair.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
using LaneBytes = std::uint8_t __attribute__((vector_size(8)));

Lanes lanes(std::uint32_t first, std::uint32_t second = 0) {
  const std::uint64_t both = first | std::uint64_t{second} << 32;
  LaneBytes bytes;
  std::memcpy(&bytes, &both, sizeof bytes);
  return __builtin_convertvector(bytes, Lanes);
}

// The first count (1 or 2) pixels from p.
Lanes load(const std::uint32_t* p, int count) {
  return lanes(p[0], count > 1 ? p[1] : 0);
}

// Both pixels back, the first in the low half.
std::uint64_t pairOf(Lanes l) {
  const LaneBytes bytes = __builtin_convertvector(l, LaneBytes);
  std::uint64_t both;
  std::memcpy(&both, &bytes, sizeof both);
  return both;
}

std::uint32_t firstOf(Lanes l) {
  return static_cast<std::uint32_t>(pairOf(l));
}

// Each pixel's weight in every channel of its own.
Lanes weights(std::uint32_t first, std::uint32_t second) {
  return lanes(first * 0x01010101u, second * 0x01010101u);
}

// Each lane divided by 255 and rounded; a lane may hold up to 255 * 255.
Lanes div255(Lanes x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// a + (b - a) * f / 256 in every channel, f up to 255.
Lanes lerp(Lanes a, Lanes b, Lanes f) {
  return (a * (256 - f) + b * f) >> 8;
}

// A source with straight alpha over an opaque destination, which stays opaque.
Lanes over(Lanes s, Lanes d) {
  const Lanes a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7);
  const Lanes opaque = {0, 0, 0, 255, 0, 0, 0, 255};
  return div255(s * a + d * (255 - a)) | opaque;
}

std::uint32_t over(std::uint32_t s, std::uint32_t d) {
  return firstOf(over(lanes(s), lanes(d)));
}

// Two colours multiplied channel by channel: a texel tinted.
std::uint32_t times(std::uint32_t s, std::uint32_t m) {
  return firstOf(div255(lanes(s) * lanes(m)));
}

std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  return firstOf(lerp(lanes(a), lanes(b), weights(f, f)));
}

// Writes out the pair two(i, count) makes of each pixel i and the next, count (1 or 2) of them.
template <typename Two>
void pairs(std::uint32_t* out, int n, Two two) {
  int i = 0;
  for (; i + 1 < n; i += 2) {
    const std::uint64_t both = pairOf(two(i, 2));
    out[i] = static_cast<std::uint32_t>(both);
    out[i + 1] = static_cast<std::uint32_t>(both >> 32);
  }
  if (i < n) out[i] = firstOf(two(i, 1));
}

// A value stepped across a span of pixels in fixed point, 32 bits of fraction: a texture
// coordinate in texels, or a colour channel, with no floating point per pixel.
struct Run {
  std::int64_t at, per;
  void step() { at += per; }
};
constexpr int kFractionBits = 32;
constexpr std::int64_t kOne = std::int64_t{1} << kFractionBits;
// Values farther off are bad input, held there (NaN at the low end) before they become fixed
// point, so that no step overflows.
constexpr double kFarthestValue = 1 << 24;

// The run over n pixels from first, per a pixel. Held at its ends, it runs straight between them.
Run run(double first, double per, int n) {
  const auto held = [](double v) {
    return v > -kFarthestValue ? std::min(v, kFarthestValue) : -kFarthestValue;
  };
  const double last = first + per * (n - 1);
  const double from = held(first), to = held(last);
  if (n > 1 && (from != first || to != last)) per = (to - from) / (n - 1);
  const auto fixed = [](double v) {
    return static_cast<std::int64_t>(v * static_cast<double>(kOne));
  };
  return {fixed(from), n > 1 ? fixed(per) : 0};
}

constexpr int kTexelShift = kFractionBits - 8;
constexpr std::int64_t kTexelRounding = std::int64_t{1} << (kTexelShift - 1);

// A texture coordinate (in texels from the first texel's centre) in 256ths of a texel, rounded,
// held to the texture: beyond an edge texel's centre, that texel shows alone.
std::int32_t texel(const Run& r, int size) {
  return static_cast<std::int32_t>(
      std::clamp(r.at + kTexelRounding, std::int64_t{0}, std::int64_t{size - 1} << kFractionBits) >>
      kTexelShift);
}

// Whether a coordinate's run over n pixels stays inside the texture, so that no pixel of it needs
// holding there.
bool inside(const Run& r, int n, int size) {
  const std::int64_t first = r.at + kTexelRounding, last = first + r.per * (n - 1);
  return std::min(first, last) >= 0 && std::max(first, last) <= std::int64_t{size - 1}
                                                                    << kFractionBits;
}

std::uint32_t channel(const Run& r) {
  return static_cast<std::uint32_t>(std::clamp(r.at + kOne / 2, std::int64_t{0}, 255 * kOne) >>
                                    kFractionBits);
}

void fillSpan(std::uint32_t* __restrict dst, int n, std::uint32_t colour) {
  if (colour >> 24 == 255) {
    std::fill_n(dst, n, colour);
    return;
  }
  const Lanes c = lanes(colour, colour);
  pairs(dst, n, [&](int i, int k) { return over(c, load(dst + i, k)); });
}

void blendSpan(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int n,
               std::uint32_t tint) {
  if (tint == kWhite) {
    pairs(dst, n, [&](int i, int k) { return over(load(src + i, k), load(dst + i, k)); });
    return;
  }
  const Lanes t = lanes(tint, tint);
  pairs(dst, n, [&](int i, int k) { return over(div255(load(src + i, k) * t), load(dst + i, k)); });
}

void lerpSpan(std::uint32_t* __restrict out, const std::uint32_t* __restrict a,
              const std::uint32_t* __restrict b, int n, std::uint32_t f) {
  const Lanes w = weights(f, f);
  pairs(out, n, [&](int i, int k) { return lerp(load(a + i, k), load(b + i, k), w); });
}

bool sameColour(const Vertex& a, const Vertex& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A value over the triangle: at its first corner, and its change per pixel across and down.
struct Plane {
  double at = 0, perX = 0, perY = 0;
  double value(double dx, double dy) const { return at + perX * dx + perY * dy; }
};

}  // namespace

void Canvas::resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  frame_.assign(static_cast<std::size_t>(width_) * height_, kBlack);
  out_ = frame_.data();
  stride_ = width_;
  row_.resize(static_cast<std::size_t>(width_));
  columns_.resize(static_cast<std::size_t>(width_));
}

void Canvas::target(std::uint32_t* pixels, int width, int height, int stride) {
  if (out_ != pixels) std::vector<std::uint32_t>().swap(frame_);
  const bool ok = pixels && width > 0 && height > 0 && stride >= width;
  width_ = ok ? width : 0;
  height_ = ok ? height : 0;
  out_ = ok ? pixels : nullptr;
  stride_ = ok ? stride : 0;
  // Only a wider frame makes these anew.
  row_.resize(std::max(row_.size(), static_cast<std::size_t>(width_)));
  columns_.resize(std::max(columns_.size(), static_cast<std::size_t>(width_)));
}

TextureId Canvas::createTexture(int width, int height) {
  if (width <= 0 || height <= 0 || width > kLargestTexture || height > kLargestTexture) return 0;
  if (mix_.size() < static_cast<std::size_t>(width)) mix_.resize(static_cast<std::size_t>(width));
  Texture t;
  t.width = width;
  t.height = height;
  t.tilesAcross = (width + Texture::kTileColumns - 1) >> Texture::kTileColumnsShift;
  const int tilesDown = (height + Texture::kTileRows - 1) >> Texture::kTileRowsShift;
  // A page more, so that the tiles can start on a page of their own.
  const std::size_t bytes =
      static_cast<std::size_t>(t.tilesAcross) * tilesDown * Texture::kTileBytes;
  t.block.reset(std::calloc(bytes + Texture::kTileBytes, 1));
  if (!t.block) return 0;
  t.columns.resize(static_cast<std::size_t>(width) + 1);
  t.rows.resize(static_cast<std::size_t>(height) + 1);
  for (int x = 0; x <= width; ++x)
    t.columns[static_cast<std::size_t>(x)] =
        static_cast<std::uint32_t>(Texture::columnAt(std::min(x, width - 1)));
  for (int y = 0; y <= height; ++y)
    t.rows[static_cast<std::size_t>(y)] =
        static_cast<std::uint32_t>(t.rowStart(std::min(y, height - 1)));
  const auto start = reinterpret_cast<std::uintptr_t>(t.block.get());
  t.texels = reinterpret_cast<std::uint32_t*>((start + Texture::kTileBytes - 1) /
                                              Texture::kTileBytes * Texture::kTileBytes);
  const auto free =
      std::find_if(textures_.begin(), textures_.end(), [](const Texture& t) { return !t.block; });
  if (free == textures_.end()) {
    textures_.push_back(std::move(t));
    return static_cast<TextureId>(textures_.size());
  }
  *free = std::move(t);
  return static_cast<TextureId>(free - textures_.begin() + 1);
}

void Canvas::destroyTexture(TextureId id) {
  if (id >= 1 && id <= static_cast<TextureId>(textures_.size()))
    textures_[static_cast<std::size_t>(id - 1)] = {};
}

void Canvas::updateTexture(TextureId id, const IntRect& area, const std::uint8_t* rgba, int pitch) {
  if (id < 1 || id > static_cast<TextureId>(textures_.size()) || !rgba) return;
  Texture& t = textures_[static_cast<std::size_t>(id - 1)];
  const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  const int x1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{area.x} + area.w, t.width));
  const int y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{area.y} + area.h, t.height));
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* in = rgba + static_cast<std::ptrdiff_t>(y - area.y) * pitch +
                             static_cast<std::ptrdiff_t>(x0 - area.x) * 4;
    std::uint32_t* out = t.texels + t.rowStart(y);
    for (int x = x0; x < x1; ++x, in += 4)
      out[Texture::columnAt(x)] = packed(in[0], in[1], in[2], in[3]);
  }
}

void Canvas::clear() {
  for (int y = 0; y < height_; ++y)
    std::fill_n(out_ + static_cast<std::ptrdiff_t>(y) * stride_, width_, kBlack);
}

void Canvas::setClip(const IntRect* clip) {
  clipped_ = clip != nullptr;
  if (clip) clip_ = *clip;
}

Canvas::Box Canvas::clipBox() const {
  if (!clipped_) return {0, 0, width_, height_};
  const auto within = [](std::int64_t v, int limit) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, limit));
  };
  return {within(clip_.x, width_), within(clip_.y, height_),
          within(std::int64_t{clip_.x} + clip_.w, width_),
          within(std::int64_t{clip_.y} + clip_.h, height_)};
}

Canvas::Tap Canvas::tap(std::int32_t fixed, int size) {
  const std::int32_t i = fixed >> 8;
  return {i, i + (i < size - 1 ? 1 : 0), static_cast<std::uint32_t>(fixed & 255)};
}

[[gnu::always_inline]] inline Canvas::Block Canvas::block(const Texture& t, std::int32_t x,
                                                          std::int32_t y) {
  const std::uint32_t* column = t.columns.data() + (x >> 8);
  const std::uint32_t* row = t.rows.data() + (y >> 8);
  const std::uint32_t* at = t.texels + row[0] + column[0];
  const std::size_t right = column[1] - column[0], below = row[1] - row[0];
  return {at[0], at[right], at[below], at[below + right]};
}

std::uint32_t Canvas::bilinear(const Texture& t, std::int32_t x, std::int32_t y) {
  const auto [a, b, c, d] = block(t, x, y);
  const std::uint32_t across = static_cast<std::uint32_t>(x & 255);
  return lerp(lerp(a, b, across), lerp(c, d, across), static_cast<std::uint32_t>(y & 255));
}

bool Canvas::snap(const Vertex* vertices, int count, const int* index, Corner (&out)[3]) {
  for (int i = 0; i < 3; ++i) {
    const int k = index[i];
    if (k < 0 || k >= count) return false;
    const Vertex& v = vertices[k];
    if (!(std::fabs(v.x) <= kFarthest && std::fabs(v.y) <= kFarthest)) return false;
    out[i] = {static_cast<std::int64_t>(v.x) * kGrid, static_cast<std::int64_t>(v.y) * kGrid, &v};
  }
  return true;
}

void Canvas::drawTriangles(TextureId id, const Vertex* vertices, int vertexCount,
                           const int* indices, int indexCount) {
  const Box clip = clipBox();
  if (!vertices || !indices || clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
  const Texture* texture = id >= 1 && id <= static_cast<TextureId>(textures_.size())
                               ? &textures_[static_cast<std::size_t>(id - 1)]
                               : nullptr;
  const int triangles = indexCount / 3;
  Corner a[3], b[3];
  for (int t = 0; t < triangles; ++t) {
    if (!snap(vertices, vertexCount, indices + 3 * t, a)) continue;
    if (t + 1 < triangles && snap(vertices, vertexCount, indices + 3 * t + 3, b) &&
        drawRect(texture, a, b, clip)) {
      ++t;
      continue;
    }
    drawTriangle(texture, a, clip);
  }
}

bool Canvas::drawRect(const Texture* texture, const Corner (&a)[3], const Corner (&b)[3],
                      const Box& clip) {
  const Corner* triangles[2] = {a, b};
  // Exact positions, not the grid's: nearly upright is not upright.
  float x0 = a[0].v->x, x1 = x0, y0 = a[0].v->y, y1 = y0;
  for (const Corner* t : triangles)
    for (int i = 0; i < 3; ++i) {
      x0 = std::min(x0, t[i].v->x);
      x1 = std::max(x1, t[i].v->x);
      y0 = std::min(y0, t[i].v->y);
      y1 = std::max(y1, t[i].v->y);
    }
  if (x0 == x1 || y0 == y1) return false;
  // The box's corners, bit 0 right and bit 1 bottom, and which of them each triangle has.
  const Vertex* at[4] = {};
  unsigned has[2] = {0, 0};
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 3; ++i) {
      const Vertex& c = *triangles[t][i].v;
      if ((c.x != x0 && c.x != x1) || (c.y != y0 && c.y != y1)) return false;
      const int k = (c.x == x1 ? 1 : 0) | (c.y == y1 ? 2 : 0);
      if (has[t] & 1u << k) return false;
      has[t] |= 1u << k;
      if (at[k] && !(sameColour(*at[k], c) && at[k]->u == c.u && at[k]->v == c.v)) return false;
      at[k] = &c;
    }
  // Each triangle leaves out one corner; leaving out opposite ones, they meet on a diagonal.
  const unsigned outA = 15 & ~has[0], outB = 15 & ~has[1];
  if (outB != 1u << (std::countr_zero(outA) ^ 3)) return false;
  // The texture must run along the sides, in one colour.
  if (at[0]->u != at[2]->u || at[1]->u != at[3]->u || at[0]->v != at[1]->v ||
      at[2]->v != at[3]->v || !sameColour(*at[0], *at[1]) || !sameColour(*at[0], *at[2]) ||
      !sameColour(*at[0], *at[3]))
    return false;

  // Placed on whole pixels as SDL's software renderer places a rectangle: its corner truncated,
  // its size too; screenshots stay where they were. A bar less than a pixel wide (a meter near
  // empty) shows nothing.
  const Vertex& corner = *at[0];
  const bool solid = !texture || (corner.u == at[1]->u && corner.v == at[2]->v);
  const auto side = [](float from, float to) { return static_cast<std::int64_t>(to - from); };
  const auto left = static_cast<std::int64_t>(corner.x), top = static_cast<std::int64_t>(corner.y);
  const std::int64_t width = side(corner.x, at[3]->x), height = side(corner.y, at[3]->y);
  const auto within = [](std::int64_t v, int lo, int hi) {
    return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi));
  };
  const int px0 = within(left, clip.x0, clip.x1), px1 = within(left + width, clip.x0, clip.x1);
  const int py0 = within(top, clip.y0, clip.y1), py1 = within(top + height, clip.y0, clip.y1);
  const std::uint32_t colour = packed(corner.r, corner.g, corner.b, corner.a);
  if (px0 >= px1 || py0 >= py1 || colour >> 24 == 0) return true;
  const int n = px1 - px0;
  std::uint32_t* dst = out_ + static_cast<std::ptrdiff_t>(py0) * stride_ + px0;
  if (solid) {
    for (int y = py0; y < py1; ++y, dst += stride_) fillSpan(dst, n, colour);
    return true;
  }

  // Texture coordinates at pixel centres. SDL's software renderer shows a mirrored picture one
  // texel over; it stays there, so that screenshots stay comparable.
  const double du = (at[1]->u - corner.u) / static_cast<double>(width);
  const double u0 = corner.u + (du < 0 ? -1.0 / texture->width : 0.0);
  const double v0 = corner.v, dv = (at[2]->v - v0) / static_cast<double>(height);
  const auto along = [](double t0, double dt, std::int64_t from, int size, int n) {
    return run((t0 + (static_cast<double>(from) + 0.5) * dt) * size - 0.5, dt * size, n);
  };
  // Each row is mixed from its two texture rows over the columns the taps reach, then each pixel
  // takes its two columns; whole texels side by side are the mixed row as it stands.
  int first = texture->width - 1, last = 0;
  bool straight = true;
  Run across = along(u0, du, px0 - left, texture->width, n);
  for (int i = 0; i < n; ++i, across.step()) {
    const Tap c = tap(texel(across, texture->width), texture->width);
    columns_[i] = c;
    first = std::min(first, c.at);
    last = std::max(last, c.next);
    straight = straight && c.weight == 0 && c.at == columns_[0].at + i;
  }
  const std::uint32_t* mixed = mix_.data();
  Run downwards = along(v0, dv, py0 - top, texture->height, py1 - py0);
  for (int y = py0; y < py1; ++y, dst += stride_, downwards.step()) {
    const Tap down = tap(texel(downwards, texture->height), texture->height);
    const std::uint32_t* above = texture->texels + texture->rowStart(down.at);
    const std::uint32_t* below = texture->texels + texture->rowStart(down.next);
    // A tile's run of columns at a time.
    for (int x = first; x <= last;) {
      const int n = std::min(last + 1, (x | (Texture::kTileColumns - 1)) + 1) - x;
      const std::size_t at = Texture::columnAt(x);
      if (down.weight != 0)
        lerpSpan(mix_.data() + x, above + at, below + at, n, down.weight);
      else
        std::copy_n(above + at, n, mix_.data() + x);
      x += n;
    }
    const std::uint32_t* src = mixed + columns_[0].at;
    if (!straight) {
      pairs(row_.data(), n, [&](int i, int k) {
        const Tap &c = columns_[i], &d = columns_[i + k - 1];
        return lerp(lanes(mixed[c.at], mixed[d.at]), lanes(mixed[c.next], mixed[d.next]),
                    weights(c.weight, d.weight));
      });
      src = row_.data();
    }
    blendSpan(dst, src, n, colour);
  }
  return true;
}

void Canvas::drawTriangle(const Texture* texture, const Corner (&corners)[3], const Box& clip) {
  Corner c[3] = {corners[0], corners[1], corners[2]};
  std::int64_t area = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
  if (area == 0) return;
  if (area < 0) std::swap(c[1], c[2]);
  // Inside is where every edge function is at least its bias: the top and left edges own the
  // pixel centres on them, the others leave them to their neighbours.
  struct Edge {
    std::int64_t dx, dy, x, y, bias;
  };
  Edge edges[3];
  std::int64_t top = c[0].y, bottom = c[0].y;
  for (int i = 0; i < 3; ++i) {
    const Corner &p = c[i], &q = c[(i + 1) % 3];
    const std::int64_t dx = q.x - p.x, dy = q.y - p.y;
    edges[i] = {dx, dy, p.x, p.y, dy < 0 || (dy == 0 && dx > 0) ? 0 : 1};
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const int y0 = static_cast<int>(std::max<std::int64_t>(clip.y0, ceilDiv(top - kHalf, kGrid)));
  const int y1 =
      static_cast<int>(std::min<std::int64_t>(clip.y1, floorDiv(bottom - kHalf, kGrid) + 1));

  const Vertex &v0 = *c[0].v, &v1 = *c[1].v, &v2 = *c[2].v;
  const bool flat = sameColour(v0, v1) && sameColour(v0, v2);
  const bool solid = !texture || (v0.u == v1.u && v0.u == v2.u && v0.v == v1.v && v0.v == v2.v);
  const std::uint32_t colour = packed(v0.r, v0.g, v0.b, v0.a);
  if (flat && colour >> 24 == 0) return;
  const double ox = static_cast<double>(c[0].x) / kGrid, oy = static_cast<double>(c[0].y) / kGrid;
  const double e1x = static_cast<double>(c[1].x - c[0].x) / kGrid,
               e1y = static_cast<double>(c[1].y - c[0].y) / kGrid,
               e2x = static_cast<double>(c[2].x - c[0].x) / kGrid,
               e2y = static_cast<double>(c[2].y - c[0].y) / kGrid;
  const double det = e1x * e2y - e2x * e1y;
  const auto plane = [&](double a0, double a1, double a2) {
    const double d1 = a1 - a0, d2 = a2 - a0;
    return Plane{a0, (d1 * e2y - d2 * e1y) / det, (d2 * e1x - d1 * e2x) / det};
  };
  const Plane u = plane(v0.u, v1.u, v2.u), v = plane(v0.v, v1.v, v2.v);
  const Plane r = plane(v0.r, v1.r, v2.r), g = plane(v0.g, v1.g, v2.g), b = plane(v0.b, v1.b, v2.b),
              a = plane(v0.a, v1.a, v2.a);

  // Texels along the runs, tinted and blended over a span two pixels at a time.
  const Lanes tint = lanes(colour, colour);
  const auto sampled = [texture, tint](std::uint32_t* dst, int n, Run tu, Run tv) {
    const Texture& t = *texture;
    struct Sample {
      std::int32_t x, y;
      Block texels;
    };
    const auto span = [&](auto held) {
      const auto next = [&] {
        const std::int32_t x = held(tu, t.width), y = held(tv, t.height);
        tu.step();
        tv.step();
        return Sample{x, y, block(t, x, y)};
      };
      pairs(dst, n, [&](int i, int count) {
        const Sample p = next(), q = count > 1 ? next() : p;
        const Lanes under = load(dst + i, count);
        // Much of a turned picture's box is see-through.
        const Block &s = p.texels, &r = q.texels;
        if ((s.a | s.b | s.c | s.d | r.a | r.b | r.c | r.d) >> 24 == 0) return under;
        const Lanes across = weights(p.x & 255, q.x & 255), down = weights(p.y & 255, q.y & 255);
        const Lanes above = lerp(lanes(s.a, r.a), lanes(s.b, r.b), across);
        const Lanes below = lerp(lanes(s.c, r.c), lanes(s.d, r.d), across);
        return over(div255(lerp(above, below, down) * tint), under);
      });
    };
    if (inside(tu, n, t.width) && inside(tv, n, t.height))
      return span([](const Run& r, int) {
        return static_cast<std::int32_t>((r.at + kTexelRounding) >> kTexelShift);
      });
    span(texel);
  };
  for (int y = y0; y < y1; ++y) {
    std::int64_t lo = clip.x0, hi = clip.x1;
    const std::int64_t cy = y * kGrid + kHalf;
    for (const Edge& e : edges) {
      // The edge function at the centre of pixel px of this row is c0 + step * px.
      const std::int64_t step = -e.dy * kGrid;
      const std::int64_t c0 = e.dx * (cy - e.y) - e.dy * (kHalf - e.x);
      if (step > 0)
        lo = std::max(lo, ceilDiv(e.bias - c0, step));
      else if (step < 0)
        hi = std::min(hi, floorDiv(c0 - e.bias, -step) + 1);
      else if (c0 < e.bias)
        hi = lo;
    }
    if (lo >= hi) continue;
    const int x = static_cast<int>(lo), n = static_cast<int>(hi - lo);
    std::uint32_t* dst = out_ + static_cast<std::ptrdiff_t>(y) * stride_ + x;
    if (solid && flat) {
      fillSpan(dst, n, colour);
      continue;
    }
    // The planes at the span's first pixel centre, then stepped in fixed point.
    const double dx = x + 0.5 - ox, dy = y + 0.5 - oy;
    const auto along = [&](const Plane& p, int scale, double offset) {
      return run(p.value(dx, dy) * scale - offset, p.perX * scale, n);
    };
    Run tu{}, tv{};
    if (!solid) tu = along(u, texture->width, 0.5), tv = along(v, texture->height, 0.5);
    if (flat) {
      sampled(dst, n, tu, tv);
      continue;
    }
    Run cr = along(r, 1, 0), cg = along(g, 1, 0), cb = along(b, 1, 0), ca = along(a, 1, 0);
    for (int i = 0; i < n; ++i) {
      std::uint32_t s = packed(channel(cr), channel(cg), channel(cb), channel(ca));
      if (!solid)
        s = times(bilinear(*texture, texel(tu, texture->width), texel(tv, texture->height)), s);
      dst[i] = over(s, dst[i]);
      for (Run* each : {&tu, &tv, &cr, &cg, &cb, &ca}) each->step();
    }
  }
}

}  // namespace eng
