// Shapes as signed distances, so every edge comes out anti-aliased at any scale or angle.
#include "gen_canvas.hpp"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <map>
#include <numbers>
#include <stdexcept>

namespace {

// Rasterizes shapes into an RGBA byte buffer and encodes the finished buffer as PNG or JPEG. A Pen
// maps a shape's bounds onto the canvas, takes each pixel centre in that rectangle back into pen
// units, asks the shape for its signed distance there and turns it into coverage, which
// Canvas::put blends in. A Pen holds a pointer to its Canvas, so the canvas must outlive it and
// the pens derived from it. Each put blends with what earlier ones left, so the order of drawing
// is the order of layers.
uint8_t channel(float v) {
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

float length(float x, float y) {
  return std::sqrt(x * x + y * y);
}

}  // namespace

Rgba mix(Rgba a, Rgba b, float t) {
  auto m = [t](uint8_t u, uint8_t v) { return channel(u + (v - u) * t); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Rgba shade(Rgba c, float f) {
  // Above 1, the excess is the share of white: 1.5 mixes halfway to white. That mix moves alpha
  // too, hence the restore on the next line.
  if (f <= 1) return {channel(c.r * f), channel(c.g * f), channel(c.b * f), c.a};
  return withAlpha(mix(c, Rgba{255, 255, 255, 255}, f - 1), c.a);
}

Rgba withAlpha(Rgba c, uint8_t a) {
  return {c.r, c.g, c.b, a};
}

Shape Shape::box(float x0, float y0, float x1, float y1, float radius) {
  Shape s;
  s.kind_ = Kind::kBox;
  s.lo_ = {std::min(x0, x1), std::min(y0, y1)};
  s.hi_ = {std::max(x0, x1), std::max(y0, y1)};
  // The radius cannot exceed half the shorter side: box(0, 0, 10, 4, 5) gets radius 2 and becomes
  // a capsule. shapeDistance relies on this to keep its inner box from turning negative.
  s.radius_ = std::min({radius, (s.hi_.x - s.lo_.x) / 2, (s.hi_.y - s.lo_.y) / 2});
  return s;
}

Shape Shape::ellipse(float cx, float cy, float rx, float ry) {
  Shape s;
  s.kind_ = Kind::kEllipse;
  s.lo_ = {cx - rx, cy - ry};
  s.hi_ = {cx + rx, cy + ry};
  return s;
}

Shape Shape::polygon(const Vec* points, size_t count) {
  // Checked before points[0] is read and before the fixed array is filled, so an empty or
  // oversized list writes nothing.
  if (count < 3 || count > kMaxPoints) throw std::invalid_argument("polygon needs 3 to 16 corners");
  Shape s;
  s.kind_ = Kind::kPolygon;
  s.lo_ = s.hi_ = points[0];
  for (size_t i = 0; i < count; ++i) {
    s.lo_ = {std::min(s.lo_.x, points[i].x), std::min(s.lo_.y, points[i].y)};
    s.hi_ = {std::max(s.hi_.x, points[i].x), std::max(s.hi_.y, points[i].y)};
    s.points_[i] = points[i];
  }
  s.count_ = count;
  return s;
}

Shape Shape::segment(float x0, float y0, float x1, float y1, float width) {
  Shape s;
  s.kind_ = Kind::kSegment;
  s.radius_ = width / 2;
  s.points_[0] = {x0, y0};
  s.points_[1] = {x1, y1};
  s.count_ = 2;
  // The bounds include the half width because Pen::draw visits only pixels near lo..hi; without it
  // the round ends would be cut off.
  s.lo_ = {std::min(x0, x1) - s.radius_, std::min(y0, y1) - s.radius_};
  s.hi_ = {std::max(x0, x1) + s.radius_, std::max(y0, y1) + s.radius_};
  return s;
}

Shape Shape::outside(Shape inner) {
  // Toggling means that inverting twice gives the first shape back.
  inner.inverted_ = !inner.inverted_;
  return inner;
}

float Shape::shapeDistance(Vec p) const {
  switch (kind_) {
    case Kind::kBox: {
      // Symmetry folds the point into one quadrant, measured from an inner box shrunk by the
      // radius. Outside, the positive parts give the distance to that box; inside, the larger
      // negative one counts. For box(0, 0, 10, 10, 2), the point (12, 5) gives qx 4, qy -3 and
      // distance 2; the centre gives -3 - 2 = -5.
      float qx = std::abs(p.x - (lo_.x + hi_.x) / 2) - ((hi_.x - lo_.x) / 2 - radius_);
      float qy = std::abs(p.y - (lo_.y + hi_.y) / 2) - ((hi_.y - lo_.y) / 2 - radius_);
      return length(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) -
             radius_;
    }
    case Kind::kEllipse: {
      // First-order distance: exact enough within a pixel of the edge, which is all AA needs.
      float rx = (hi_.x - lo_.x) / 2, ry = (hi_.y - lo_.y) / 2;
      float x = p.x - (lo_.x + rx), y = p.y - (lo_.y + ry);
      // k0 is 1 on the edge, and k1 / k0 is how fast k0 grows per unit there, so dividing k0 - 1
      // by it yields a length. For a circle this reduces to the exact distance minus radius.
      float k0 = length(x / rx, y / ry), k1 = length(x / (rx * rx), y / (ry * ry));
      // At the centre k1 is 0 and the division would fail; the nearest edge there is the smaller
      // radius away.
      return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
    }
    case Kind::kPolygon: {
      float best = 1e30f, sign = 1;
      // j trails i and starts at the last corner, so the closing edge is included without
      // repeating the first point.
      for (size_t i = 0, j = count_ - 1; i < count_; j = i++) {
        Vec a = points_[i], b = points_[j];
        float ex = b.x - a.x, ey = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
        // t is the nearest position along the edge, held between its ends. The tiny floor keeps
        // two equal corners from dividing by zero; such an edge acts as a point.
        float t = std::clamp((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-12f), 0.f, 1.f);
        best = std::min(best, length(wx - ex * t, wy - ey * t));
        // Counts edges crossing the point's height on one side; an odd count means inside. Using
        // >= at one end and < at the other counts a corner at exactly that height once. An area
        // the outline winds around twice counts as outside.
        bool up = p.y >= a.y, down = p.y<b.y, left = ex * wy> ey * wx;
        if ((up && down && left) || (!up && !down && !left)) sign = -sign;
      }
      return sign * best;
    }
    case Kind::kSegment: {
      Vec a = points_[0], b = points_[1];
      float ex = b.x - a.x, ey = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
      float t = std::clamp((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-12f), 0.f, 1.f);
      return length(wx - ex * t, wy - ey * t) - radius_;
    }
  }
  return 0;
}

Rgba Paint::at(float y) const {
  // Solid paints have both ends at 0 and leave here, before the division by zero.
  if (y1 == y0) return top;
  return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f));
}

Canvas::Canvas(int width, int height, Rgba background)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = background.r;
    pixels_[i + 1] = background.g;
    pixels_[i + 2] = background.b;
    pixels_[i + 3] = background.a;
  }
}

void Canvas::put(int x, int y, Rgba c, float coverage, bool replace) {
  // There is no bounds check: x and y must lie on the canvas, which Pen::draw ensures by clipping.
  uint8_t* d = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  if (replace) {
    // Alpha is mixed like the colours, so it can also fall: alpha 255 under paint of alpha 55 at
    // coverage 0.5 becomes 155, and full coverage stores the paint exactly.
    Rgba out = mix({d[0], d[1], d[2], d[3]}, c, coverage);
    d[0] = out.r, d[1] = out.g, d[2] = out.b, d[3] = out.a;
    return;
  }
  // Stored colours are not premultiplied, so each is weighted by its alpha and divided by the
  // total. Opaque red at coverage 0.5 on a clear pixel stays red 255 with alpha 128.
  float sa = c.a / 255.f * coverage, da = d[3] / 255.f * (1 - sa), oa = sa + da;
  if (oa <= 0) return;
  d[0] = channel((c.r * sa + d[0] * da) / oa);
  d[1] = channel((c.g * sa + d[1] * da) / oa);
  d[2] = channel((c.b * sa + d[2] * da) / oa);
  d[3] = channel(oa * 255);
}

Pen::Pen(Canvas& canvas, float x, float y, float scaleX, float scaleY, float degrees)
    : canvas_(&canvas), unit_(std::min(std::abs(scaleX), std::abs(scaleY))) {
  float r = degrees * std::numbers::pi_v<float> / 180, c = std::cos(r), s = std::sin(r);
  // Points are scaled first, then turned, then moved.
  setMatrix({c * scaleX, -s * scaleY, s * scaleX, c * scaleY, x, y});
}

Pen Pen::then(float x, float y, float scaleX, float scaleY, float degrees) const {
  // Built at the origin because the offset goes separately through this pen's full map below.
  Pen inner(*canvas_, 0, 0, scaleX, scaleY, degrees);
  const float* a = m_;
  const float* b = inner.m_;
  Vec origin = toCanvas({x, y});
  Pen out = *this;
  // The product applies the inner map first, then this one.
  out.setMatrix({a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
                 a[2] * b[1] + a[3] * b[3], origin.x, origin.y});
  out.unit_ = unit_ * inner.unit_;
  return out;
}

void Pen::setMatrix(const std::array<float, 6>& m) {
  std::copy(m.begin(), m.end(), m_);
  // A scale of 0 makes this determinant 0 and leaves no inverse, so both scales must be nonzero;
  // mirrored pens have a negative one and work.
  float det = m[0] * m[3] - m[1] * m[2];
  inv_[0] = m[3] / det;
  inv_[1] = -m[1] / det;
  inv_[2] = -m[2] / det;
  inv_[3] = m[0] / det;
  inv_[4] = -(inv_[0] * m[4] + inv_[1] * m[5]);
  inv_[5] = -(inv_[2] * m[4] + inv_[3] * m[5]);
}

Vec Pen::toCanvas(Vec p) const {
  return {m_[0] * p.x + m_[1] * p.y + m_[4], m_[2] * p.x + m_[3] * p.y + m_[5]};
}

Vec Pen::toPen(Vec p) const {
  return {inv_[0] * p.x + inv_[1] * p.y + inv_[4], inv_[2] * p.x + inv_[3] * p.y + inv_[5]};
}

void Pen::draw(const Shape& shape, const Paint& paint, float strokeWidth, bool replace) const {
  float grow = std::max(strokeWidth, 0.f) / 2;
  Vec lo = shape.lo(), hi = shape.hi();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  // All four corners are mapped, since after a turn or mirroring a different one may be the
  // extreme.
  for (Vec corner : {Vec{lo.x - grow, lo.y - grow}, Vec{hi.x + grow, lo.y - grow},
                     Vec{lo.x - grow, hi.y + grow}, Vec{hi.x + grow, hi.y + grow}}) {
    Vec c = toCanvas(corner);
    x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
  }
  // One spare pixel on each side leaves room for soft edges. A shape wholly off the canvas yields
  // an empty range and draws nothing.
  int px0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  int py0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  int px1 = std::min(canvas_->width() - 1, static_cast<int>(std::ceil(x1)) + 1);
  int py1 = std::min(canvas_->height() - 1, static_cast<int>(std::ceil(y1)) + 1);
  for (int py = py0; py <= py1; ++py) {
    for (int px = px0; px <= px1; ++px) {
      Vec p = toPen({px + 0.5f, py + 0.5f});
      float d = shape.distance(p);
      // A negative width marks a fill. Otherwise the band is centred on the outline: with width 3,
      // a point 1 inside gives 1 - 1.5 = -0.5, so it is painted.
      if (strokeWidth >= 0) d = std::abs(d) - strokeWidth / 2;
      // Converts pen units to pixels: a pixel centre on the edge gets 0.5, and one half a pixel
      // inside gets 1.
      float coverage = std::clamp(0.5f - d * unit_, 0.f, 1.f);
      if (coverage > 0) canvas_->put(px, py, paint.at(p.y), coverage, replace);
    }
  }
}

namespace {

// One lossless way to store a canvas: RGBA, RGB when every pixel is opaque, or an exact palette
// when it has at most 256 colours.
struct PngLayout {
  int colorType = PNG_COLOR_TYPE_RGBA;
  size_t channels = 4;
  std::vector<uint8_t> pixels;
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;  // of the palette's first entries; the rest are opaque
};

std::vector<PngLayout> pngLayouts(const Canvas& canvas) {
  const std::vector<uint8_t>& rgba = canvas.rgba();
  std::map<uint32_t, size_t> firstSeen;
  bool opaque = true;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    opaque = opaque && rgba[i + 3] == 255;
    // Recording stops at 257 colours, enough to rule out a palette, while the loop goes on to
    // finish the opacity check.
    if (firstSeen.size() <= 256) {
      uint32_t key =
          static_cast<uint32_t>(rgba[i]) << 24 | rgba[i + 1] << 16 | rgba[i + 2] << 8 | rgba[i + 3];
      firstSeen.try_emplace(key, i);
    }
  }
  std::vector<PngLayout> layouts(1);
  if (opaque) {
    layouts[0].colorType = PNG_COLOR_TYPE_RGB;
    layouts[0].channels = 3;
    for (size_t i = 0; i < rgba.size(); i += 4)
      layouts[0].pixels.insert(layouts[0].pixels.end(), &rgba[i], &rgba[i + 3]);
  } else {
    layouts[0].pixels = rgba;
  }
  if (firstSeen.size() > 256) return layouts;
  // Translucent colours first keep the tRNS chunk short; then in order of appearance.
  std::vector<std::pair<uint32_t, size_t>> colours(firstSeen.begin(), firstSeen.end());
  std::sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
    bool aSolid = (a.first & 255) == 255, bSolid = (b.first & 255) == 255;
    // Positions of first appearance are distinct, so the order is fully determined.
    return aSolid != bSolid ? bSolid : a.second < b.second;
  });
  PngLayout& indexed = layouts.emplace_back();
  indexed.colorType = PNG_COLOR_TYPE_PALETTE;
  indexed.channels = 1;
  std::map<uint32_t, png_byte> index;
  for (const auto& [key, first] : colours) {
    // At most 256 colours reach this point, so the index fits a byte.
    index[key] = static_cast<png_byte>(indexed.palette.size());
    indexed.palette.push_back({static_cast<png_byte>(key >> 24), static_cast<png_byte>(key >> 16),
                               static_cast<png_byte>(key >> 8)});
    // The sort put these entries first, so alphas[i] belongs to palette[i].
    if ((key & 255) != 255) indexed.alphas.push_back(static_cast<png_byte>(key));
  }
  indexed.pixels.reserve(rgba.size() / 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    uint32_t key =
        static_cast<uint32_t>(rgba[i]) << 24 | rgba[i + 1] << 16 | rgba[i + 2] << 8 | rgba[i + 3];
    indexed.pixels.push_back(index[key]);
  }
  return layouts;
}

void appendBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Errors return through setjmp, so nothing with a destructor may be created below it.
bool encodePng(const PngLayout& layout, int width, int height, int filters,
               std::vector<uint8_t>& out, const std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // A libpng error jumps back here with a nonzero value, and both structs are freed. The row
  // pointers come in as an argument because a vector built below would be skipped by the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, appendBytes, nullptr);
  png_set_compression_level(png, 9);
  png_set_compression_mem_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               layout.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (!layout.palette.empty()) {
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    if (!layout.alphas.empty())
      png_set_tRNS(png, info, layout.alphas.data(), static_cast<int>(layout.alphas.size()),
                   nullptr);
  }
  png_set_rows(png, info, const_cast<png_bytepp>(rows.data()));
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void writePng(const std::string& path, const Canvas& canvas) {
  // Every lossless layout with and without row filters; the smallest file wins.
  std::vector<uint8_t> best;
  for (const PngLayout& layout : pngLayouts(canvas)) {
    std::vector<png_bytep> rows(static_cast<size_t>(canvas.height()));
    size_t stride = static_cast<size_t>(canvas.width()) * layout.channels;
    for (size_t y = 0; y < rows.size(); ++y)
      rows[y] = const_cast<png_bytep>(layout.pixels.data() + y * stride);
    for (int filters : {PNG_FILTER_NONE, PNG_ALL_FILTERS}) {
      std::vector<uint8_t> file;
      if (!encodePng(layout, canvas.width(), canvas.height(), filters, file, rows))
        throw std::runtime_error(path + ": PNG encoding failed");
      // Only a strictly smaller file replaces the best, so ties keep the earlier layout and
      // filter.
      if (best.empty() || file.size() < best.size()) best = std::move(file);
    }
  }
  // Opened only after encoding succeeded, so an encoding failure leaves an existing file
  // untouched.
  FILE* file = std::fopen(path.c_str(), "wb");
  bool written = file && std::fwrite(best.data(), 1, best.size(), file) == best.size();
  // Closing flushes buffered bytes, so a failure here also means an incomplete file.
  if (file && std::fclose(file) != 0) written = false;
  if (!written) throw std::runtime_error(path + ": write failed");
}

void writeJpeg(const std::string& path, const Canvas& canvas, int quality) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error(path + ": cannot create");
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(canvas.width());
  info.image_height = static_cast<JDIMENSION>(canvas.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space set above and reset the quality, so this call
  // must sit between the two.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // Huffman tables fitted to this picture: a smaller file that decodes to the same pixels.
  info.optimize_coding = TRUE;
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(canvas.width()) * 3);
  const uint8_t* src = canvas.rgba().data();
  while (info.next_scanline < info.image_height) {
    // src runs on from row to row, and the fourth byte is dropped: transparency is lost and the
    // raw colour is stored.
    for (int x = 0; x < canvas.width(); ++x, src += 4) std::copy(src, src + 3, &row[x * 3]);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  if (std::fclose(file) != 0) throw std::runtime_error(path + ": write failed");
}
