// Tiny vector canvas for the asset generator: anti-aliased shapes on an RGBA buffer, PNG/JPEG out.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Linear mix from a (t = 0) to b (t = 1), alpha included.
Rgba mix(Rgba a, Rgba b, float t);
// f below 1 darkens, above 1 lightens towards white; alpha is kept.
Rgba shade(Rgba c, float f);
Rgba withAlpha(Rgba c, uint8_t a);

struct Vec {
  float x = 0, y = 0;
};

// A closed shape with a signed distance (negative inside), in whatever units the pen draws in.
class Shape {
 public:
  static Shape box(float x0, float y0, float x1, float y1, float radius = 0);
  static Shape ellipse(float cx, float cy, float rx, float ry);
  static Shape circle(float cx, float cy, float r) { return ellipse(cx, cy, r, r); }
  // At most 16 corners.
  static Shape polygon(std::initializer_list<Vec> points) {
    return polygon(points.begin(), points.size());
  }
  static Shape polygon(const std::vector<Vec>& points) {
    return polygon(points.data(), points.size());
  }
  // A straight stroke with round ends.
  static Shape segment(float x0, float y0, float x1, float y1, float width);
  // Everything but the given shape, for masking with Pen::cut.
  static Shape outside(Shape inner);

  float distance(Vec p) const { return inverted_ ? -shapeDistance(p) : shapeDistance(p); }
  // Bounds; an inverted shape reaches everywhere.
  Vec lo() const { return inverted_ ? Vec{-1e6f, -1e6f} : lo_; }
  Vec hi() const { return inverted_ ? Vec{1e6f, 1e6f} : hi_; }

 private:
  static constexpr size_t kMaxPoints = 16;
  static Shape polygon(const Vec* points, size_t count);
  float shapeDistance(Vec p) const;
  enum class Kind { kBox, kEllipse, kPolygon, kSegment };
  Kind kind_ = Kind::kBox;
  Vec lo_, hi_;
  float radius_ = 0;
  bool inverted_ = false;
  // Fixed storage keeps shapes trivially copyable: drawing code builds hundreds of them.
  std::array<Vec, kMaxPoints> points_{};
  size_t count_ = 0;
};

// A solid colour, or a vertical gradient from top at y0 to bottom at y1 (pen units).
struct Paint {
  Paint(Rgba c) : top(c), bottom(c) {}  // implicit: a colour is a solid paint
  Paint(Rgba t, Rgba b, float from, float to) : top(t), bottom(b), y0(from), y1(to) {}
  Rgba at(float y) const;
  Rgba top, bottom;
  float y0 = 0, y1 = 0;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgba background = {0, 0, 0, 0});
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& rgba() const { return pixels_; }

  // Source-over with the given coverage; with replace the colour (alpha too) is laid over by
  // coverage instead, which is how glass is cut into an opaque wall.
  void put(int x, int y, Rgba c, float coverage, bool replace);

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

// Draws shapes given in its own units: scaled (negative mirrors), rotated and moved as one.
class Pen {
 public:
  explicit Pen(Canvas& canvas) : Pen(canvas, 0, 0, 1, 1) {}
  Pen(Canvas& canvas, float x, float y, float scaleX, float scaleY, float degrees = 0);

  // A pen whose unit square sits at (x, y) of this one, scaled and turned within it.
  Pen then(float x, float y, float scaleX, float scaleY, float degrees = 0) const;

  void fill(const Shape& shape, const Paint& paint) const { draw(shape, paint, -1, false); }
  void stroke(const Shape& shape, float width, Rgba c) const { draw(shape, c, width, false); }
  // Lays the paint over what is there, alpha included (windows, cut-outs).
  void cut(const Shape& shape, const Paint& paint) const { draw(shape, paint, -1, true); }

 private:
  void draw(const Shape& shape, const Paint& paint, float strokeWidth, bool replace) const;
  void setMatrix(const std::array<float, 6>& m);
  Vec toCanvas(Vec p) const;
  Vec toPen(Vec p) const;

  Canvas* canvas_;
  float m_[6];    // canvas = [m0 m1; m2 m3] * pen + [m4 m5]
  float inv_[6];  // the inverse map
  float unit_;    // canvas pixels per pen unit, for anti-aliasing
};

// Both throw std::runtime_error when the file cannot be written.
void writePng(const std::string& path, const Canvas& canvas);
void writeJpeg(const std::string& path, const Canvas& canvas, int quality);
