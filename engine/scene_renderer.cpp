// The scene into draw calls: the tree walked back to front, what opaque objects in front hide of
// each object cut away, and runs of triangles batched by atlas page and clip.
#include "engine/scene_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/log.hpp"

namespace eng {

SceneRenderer::SceneRenderer(Renderer& renderer, Atlas& atlas, Fonts& fonts, PlaceImage placeImage)
    : renderer_(renderer), atlas_(atlas), fonts_(fonts), placeImage_(std::move(placeImage)) {}

void SceneRenderer::flush() {
  if (!indices_.empty())
    renderer_.drawTriangles(batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                            indices_.data(), static_cast<int>(indices_.size()));
  vertices_.clear();
  indices_.clear();
}

namespace {

std::uint8_t channel(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Quarter-circle table, so shapes cost no trigonometry per frame.
constexpr int kQuarterSteps = 16;
struct Quarter {
  float cos[kQuarterSteps + 1], sin[kQuarterSteps + 1];
  Quarter() {
    for (int i = 0; i <= kQuarterSteps; ++i) {
      const float t = std::numbers::pi_v<float> / 2 * static_cast<float>(i) / kQuarterSteps;
      cos[i] = std::cos(t);
      sin[i] = std::sin(t);
    }
  }
};

// Outline of a rounded rectangle (or, with radius = half the size, an ellipse), clockwise, moved
// inwards by inset. The point count depends on the shape alone, so that the outer and inner
// outlines of a stroke pair up point by point; a sharp rectangle stays sharp either way.
void outline(float left, float top, float w, float h, float shapeRadius, float inset,
             std::vector<float>& xs, std::vector<float>& ys) {
  static const Quarter quarter;
  xs.clear();
  ys.clear();
  const bool sharp = shapeRadius <= 0;
  const int stride = sharp ? kQuarterSteps : shapeRadius < 8 ? 4 : shapeRadius < 24 ? 2 : 1;
  left += inset;
  top += inset;
  w = std::max(0.0f, w - 2 * inset);
  h = std::max(0.0f, h - 2 * inset);
  const float radius = sharp ? 0 : std::clamp(shapeRadius - inset, 0.0f, std::min(w, h) / 2);
  const float cx[4] = {left + w - radius, left + w - radius, left + radius, left + radius};
  const float cy[4] = {top + radius, top + h - radius, top + h - radius, top + radius};
  // Corner k sweeps a quarter turn from -90 + 90 k degrees: (cos, sin) of the table, turned.
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= kQuarterSteps; i += stride) {
      if (sharp && i > 0) break;
      const float qc = quarter.cos[i], qs = quarter.sin[i];
      const float c = corner == 0 ? qs : corner == 1 ? qc : corner == 2 ? -qs : -qc;
      const float sn = corner == 0 ? -qc : corner == 1 ? qs : corner == 2 ? qc : -qs;
      xs.push_back(cx[corner] + radius * c);
      ys.push_back(cy[corner] + radius * sn);
    }
  }
}

}  // namespace

void SceneRenderer::batchOn(TextureId texture) {
  if (texture == batchTexture_) return;
  flush();
  batchTexture_ = texture;
}

void SceneRenderer::emitQuad(TextureId texture, const Quad& q, const Color& c, float u0, float v0,
                             float u1, float v1) {
  batchOn(texture);
  const int base = static_cast<int>(vertices_.size());
  const std::uint8_t r = channel(c.r), g = channel(c.g), b = channel(c.b), a = channel(c.a);
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) vertices_.push_back({q.x[i], q.y[i], r, g, b, a, us[i], vs[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

// Calls draw with each box of the node's own units that the item shows. A piece of an upright
// item maps back side by side; a side that is the item's own keeps the box's exact edge.
template <typename Draw>
void SceneRenderer::forEachPiece(const DrawItem& item, Draw draw) const {
  const Node& n = *item.node;
  if (item.pieceCount < 0) return draw(n.boxLeft(), n.boxTop(), n.width, n.height);
  const Affine& m = item.m;
  for (int i = 0; i < item.pieceCount; ++i) {
    const Box& p = pieces_[static_cast<std::size_t>(item.firstPiece + i)];
    float left = n.boxLeft(), top = n.boxTop(), right = left + n.width, bottom = top + n.height;
    // A mirroring scale swaps which side of the box each output side is.
    float& fromLeft = m.a < 0 ? right : left;
    float& fromRight = m.a < 0 ? left : right;
    float& fromTop = m.d < 0 ? bottom : top;
    float& fromBottom = m.d < 0 ? top : bottom;
    if (p.x0 != item.x0) fromLeft = (p.x0 - m.tx) / m.a;
    if (p.x1 != item.x1) fromRight = (p.x1 - m.tx) / m.a;
    if (p.y0 != item.y0) fromTop = (p.y0 - m.ty) / m.d;
    if (p.y1 != item.y1) fromBottom = (p.y1 - m.ty) / m.d;
    if (right > left && bottom > top) draw(left, top, right - left, bottom - top);
  }
}

bool SceneRenderer::emitImage(const DrawItem& item, const WorkBudget& budget) {
  const Node& n = *item.node;
  // Not decoded yet is drawable, from its bytes; failed to decode or still on its way is not.
  if (!n.image_ || (!n.image_->ok && n.image_->encoded.empty()) || n.width == 0 || n.height == 0)
    return true;
  ImageInfo& info = *n.image_;
  // The atlas may have let the picture go since it was last drawn: it goes back in from its bytes.
  if (!atlas_.holds(info.region)) {
    const Placing placing = placeImage_(info, budget);
    if (placing == Placing::Later) return false;
    if (placing == Placing::Failed) {
      info.ok = false;
      info.encoded.clear();
      report("an image does not decode; it is not drawn");
      return true;
    }
  }
  atlas_.drawn(info.region);
  Color c = n.fillColor;
  c.a *= item.alpha;
  const AtlasRegion& r = info.region;
  const auto u = [&](float x) { return r.u0 + (x - n.boxLeft()) / n.width * (r.u1 - r.u0); };
  const auto v = [&](float y) { return r.v0 + (y - n.boxTop()) / n.height * (r.v1 - r.v0); };
  forEachPiece(item, [&](float left, float top, float width, float height) {
    emitQuad(r.texture, Quad::of(item.m, left, top, width, height), c, u(left), v(top),
             u(left + width), v(top + height));
  });
  return true;
}

void SceneRenderer::emitShape(const DrawItem& item) {
  static thread_local std::vector<float> ox, oy, ix, iy;
  const Node& n = *item.node;
  const Affine& m = item.m;
  const float alpha = item.alpha;
  const float radius = n.kind() == Kind::Circle        ? std::max(n.width, n.height)
                       : n.kind() == Kind::RoundedRect ? n.cornerRadius
                                                       : 0;
  auto emitPolygon = [&](const Color& color, bool ring) {
    if (color.a * alpha <= 0 || ox.size() < 3) return;
    const AtlasRegion& white = atlas_.white();
    batchOn(white.texture);
    const std::uint8_t r = channel(color.r), g = channel(color.g), b = channel(color.b),
                       a = channel(color.a * alpha);
    const int base = static_cast<int>(vertices_.size());
    const int count = static_cast<int>(ox.size());
    auto put = [&](float x, float y) {
      float px, py;
      m.apply(x, y, px, py);
      vertices_.push_back({px, py, r, g, b, a, white.u0, white.v0});
    };
    for (int i = 0; i < count; ++i) put(ox[i], oy[i]);
    if (!ring) {
      for (int i = 1; i + 1 < count; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
      }
      return;
    }
    for (int i = 0; i < count; ++i) put(ix[i], iy[i]);
    for (int i = 0; i < count; ++i) {
      const int j = (i + 1) % count;
      for (int k :
           {base + i, base + j, base + count + j, base + i, base + count + j, base + count + i})
        indices_.push_back(k);
    }
  };
  const float l = n.boxLeft(), t = n.boxTop();
  forEachPiece(item, [&](float left, float top, float width, float height) {
    outline(left, top, width, height, radius, 0, ox, oy);
    emitPolygon(n.fillColor, false);
  });
  if (n.strokeWidth > 0) {
    const float half = n.strokeWidth / 2;
    outline(l, t, n.width, n.height, radius, -half, ox, oy);
    outline(l, t, n.width, n.height, radius, half, ix, iy);
    emitPolygon(n.strokeColor, true);
  }
}

bool SceneRenderer::emitText(const Node& n, const Affine& m, float alpha,
                             const WorkBudget& budget) {
  if (n.lines_.empty()) return true;
  Color c = n.fillColor;
  c.a *= alpha;
  if (c.a <= 0) return true;
  // Rasterize at the size the text covers on the output, so it stays sharp when scaled.
  const float outputScale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  const int pixelSize = static_cast<int>(std::lround(n.layoutSize_ * outputScale));
  if (pixelSize <= 0) return true;
  const float toContent = n.layoutSize_ / static_cast<float>(pixelSize);
  const float ascent = fonts_.ascent(n.font_, n.layoutSize_);
  const auto glyphs = [&](const Color& color, float outline) {
    float lineTop = n.boxTop();
    for (const auto& line : n.lines_) {
      float pen = n.boxLeft();
      if (n.align_ == Align::Center) pen += (n.width - line.width) / 2;
      if (n.align_ == Align::Right) pen += n.width - line.width;
      const float baseline = lineTop + ascent;
      for (const PlacedGlyph& placed : line.glyphs) {
        const Fonts::Glyph* g = fonts_.glyph(atlas_, n.font_, pixelSize, placed, outline, budget);
        if (!g) return false;
        if (g->empty) continue;
        const Quad q = Quad::of(m, pen + placed.x + g->x0 * toContent, baseline + g->y0 * toContent,
                                (g->x1 - g->x0) * toContent, (g->y1 - g->y0) * toContent);
        const AtlasRegion& r = g->region;
        emitQuad(r.texture, q, color, r.u0, r.v0, r.u1, r.v1);
      }
      lineTop += n.lineHeight_;
    }
    return true;
  };
  // The outline is the glyphs at eight offsets around them, each glyph's eight in one picture.
  Color outline = n.strokeColor;
  outline.a *= alpha;
  if (n.strokeWidth > 0 && outline.a > 0 && !glyphs(outline, n.strokeWidth / toContent))
    return false;
  return glyphs(c, 0);
}

namespace {

// Integer bounds of a box under a transform, widened to whole pixels.
IntRect pixelBounds(const Quad& q) {
  float minX, minY, maxX, maxY;
  q.bounds(minX, minY, maxX, maxY);
  const int x0 = static_cast<int>(std::floor(minX)), y0 = static_cast<int>(std::floor(minY));
  return {x0, y0, static_cast<int>(std::ceil(maxX)) - x0, static_cast<int>(std::ceil(maxY)) - y0};
}

IntRect overlap(const IntRect& a, const IntRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void SceneRenderer::collect(const Node& n, const Affine& parent, float parentAlpha, int clip) {
  if (!n.isVisible || n.alpha <= 0) return;
  const float alpha = parentAlpha * std::min(n.alpha, 1.0f);
  const Affine m = n.localTransform().then(parent);
  if (n.kind() == Kind::Group) {
    for (const auto& c : n.children_) collect(*c, m, alpha, clip);
    return;
  }
  if (n.kind() == Kind::Container) {
    IntRect box = pixelBounds(Quad::of(m, n.boxLeft(), n.boxTop(), n.width, n.height));
    if (clip >= 0) box = overlap(box, clips_[static_cast<std::size_t>(clip)]);
    clips_.push_back(box);
    const int inner = static_cast<int>(clips_.size()) - 1;
    for (const auto& c : n.children_) collect(*c, m, alpha, inner);
    return;
  }
  // How far the drawing may reach beyond the box: a stroke, or glyphs overhanging their lines.
  const float reach = n.kind() == Kind::Text    ? n.strokeWidth + n.layoutSize_
                      : n.kind() == Kind::Image ? 0
                                                : n.strokeWidth / 2;
  float x0, y0, x1, y1;
  Quad::of(m, n.boxLeft() - reach, n.boxTop() - reach, n.width + 2 * reach, n.height + 2 * reach)
      .bounds(x0, y0, x1, y1);
  const IntRect& area = clip >= 0 ? clips_[static_cast<std::size_t>(clip)] : outputArea_;
  x0 = std::max(x0, static_cast<float>(area.x));
  y0 = std::max(y0, static_cast<float>(area.y));
  x1 = std::min(x1, static_cast<float>(area.x + area.w));
  y1 = std::min(y1, static_cast<float>(area.y + area.h));
  if (x0 >= x1 || y0 >= y1) return;  // all of it outside the output or its clip
  items_.push_back({&n, m, alpha, clip, x0, y0, x1, y1, false, 0, -1});
}

// An upright picture or plain rectangle is a box on the output: what the opaque objects in front
// hide of it is cut away, leaving up to kMostPieces boxes. Past that it stops cutting, as what is
// left still holds everything that shows. Whole objects cut first, as they hide the most; the
// opaque parts of pictures then, where asked.
void SceneRenderer::cutByCovers(DrawItem& item, bool byParts, bool exact) {
  constexpr int kMostPieces = 64;
  const std::size_t first = pieces_.size();
  pieces_.push_back({item.x0, item.y0, item.x1, item.y1});
  bool cut = false, done = false;
  for (const bool parts : {false, true}) {
    for (const Cover& cover : covers_) {
      if (done || (parts && !byParts)) break;
      if (cover.part != parts) continue;
      const IntRect& c = exact ? cover.box : cover.inner;
      if (c.w == 0 || c.h == 0) continue;
      const float cx0 = static_cast<float>(c.x), cy0 = static_cast<float>(c.y);
      const float cx1 = static_cast<float>(c.x + c.w), cy1 = static_cast<float>(c.y + c.h);
      if (cx0 >= item.x1 || cx1 <= item.x0 || cy0 >= item.y1 || cy1 <= item.y0) continue;
      const std::size_t end = pieces_.size();
      for (std::size_t i = first; i < end; ++i) {
        const Box p = pieces_[i];
        if (cx0 >= p.x1 || cx1 <= p.x0 || cy0 >= p.y1 || cy1 <= p.y0) {
          pieces_.push_back(p);
          continue;
        }
        cut = true;
        // Above and below the cover across the piece's width, then left and right beside it.
        const float my0 = std::max(p.y0, cy0), my1 = std::min(p.y1, cy1);
        for (const Box& b :
             {Box{p.x0, p.y0, p.x1, my0}, Box{p.x0, my1, p.x1, p.y1},
              Box{p.x0, my0, std::max(p.x0, cx0), my1}, Box{std::min(p.x1, cx1), my0, p.x1, my1}})
          if (b.x1 > b.x0 && b.y1 > b.y0) pieces_.push_back(b);
      }
      pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                    pieces_.begin() + static_cast<std::ptrdiff_t>(end));
      const int count = static_cast<int>(pieces_.size() - first);
      item.hidden = count == 0;
      done = item.hidden || count >= kMostPieces;
    }
  }
  if (!cut || item.hidden) {
    pieces_.resize(first);
    return;
  }
  item.firstPiece = static_cast<int>(first);
  item.pieceCount = static_cast<int>(pieces_.size() - first);
}

void SceneRenderer::hideCovered() {
  covers_.clear();
  pieces_.clear();
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    DrawItem& item = *it;
    for (const Cover& cover : covers_) {
      const IntRect& c = cover.box;
      if (item.x0 >= static_cast<float>(c.x) && item.y0 >= static_cast<float>(c.y) &&
          item.x1 <= static_cast<float>(c.x + c.w) && item.y1 <= static_cast<float>(c.y + c.h)) {
        item.hidden = true;
        break;
      }
    }
    const Node& n = *item.node;
    const bool box = n.kind() == Kind::Image || (n.kind() == Kind::Rect && n.strokeWidth <= 0);
    const bool opaque = box && (n.kind() == Kind::Rect || (n.image_ && n.image_->opaque));
    const bool upright = std::fabs(item.m.b) < 1e-6f && std::fabs(item.m.c) < 1e-6f;
    if (!item.hidden && box && upright)
      cutByCovers(item, onWholePixels(item, 1e-3f), onWholePixels(item, 0));
    const bool rounded = n.kind() == Kind::RoundedRect;
    if (item.hidden || !(box || rounded) || !upright || item.alpha < 1 || n.fillColor.a < 1)
      continue;
    if (rounded)
      addRoundedParts(item);
    else if (opaque)
      addCover({item.x0, item.y0, item.x1, item.y1}, false);
    else if (n.image_)
      addOpaqueParts(item, *n.image_);
  }
}

// An opaque rounded rectangle hides what its fill covers but the corners: a box as wide as it
// between the corners' arcs, and one as high. Whatever its stroke, the fill is under it.
void SceneRenderer::addRoundedParts(const DrawItem& item) {
  const Node& n = *item.node;
  float x0, y0, x1, y1;
  Quad::of(item.m, n.boxLeft(), n.boxTop(), n.width, n.height).bounds(x0, y0, x1, y1);
  const float radius = std::clamp(n.cornerRadius, 0.0f, std::min(n.width, n.height) / 2);
  const float rx = radius * std::fabs(item.m.a), ry = radius * std::fabs(item.m.d);
  const auto add = [&](float left, float top, float right, float bottom) {
    addCover({std::max(left, item.x0), std::max(top, item.y0), std::min(right, item.x1),
              std::min(bottom, item.y1)},
             true);
  };
  add(x0 + rx, y0, x1 - rx, y1);
  add(x0, y0 + ry, x1, y1 - ry);
}

// A software renderer places a picture's corner and size on whole pixels each, so a piece of one
// that is not would be stretched by a fraction of a pixel. Such an object is cut by whole opaque
// objects alone, as it always was; the opaque parts of pictures cut only objects on whole pixels.
bool SceneRenderer::onWholePixels(const DrawItem& item, float within) {
  const Node& n = *item.node;
  float x0, y0, x1, y1;
  Quad::of(item.m, n.boxLeft(), n.boxTop(), n.width, n.height).bounds(x0, y0, x1, y1);
  const auto whole = [within](float v) { return std::fabs(v - std::round(v)) <= within; };
  return whole(x0) && whole(y0) && whole(x1) && whole(y1);
}

// The whole pixels inside, less the row and column its edge may blend into; an edge on the
// output's border, or on a whole pixel, blends with nothing. For the objects off whole pixels,
// whose pieces each lose a fraction of a pixel where truncated, every edge inside the output is
// taken a pixel in.
void SceneRenderer::addCover(const Box& box, bool part) {
  const IntRect& o = outputArea_;
  const auto rect = [&](bool wholeEdgesBlend) {
    const auto inner = [&](float edge, int border, int inwards) {
      const int pixel = static_cast<int>(inwards > 0 ? std::ceil(edge) : std::floor(edge));
      const bool blends = wholeEdgesBlend || static_cast<float>(pixel) != edge;
      return pixel == border || !blends ? pixel : pixel + inwards;
    };
    const int x0 = inner(box.x0, o.x, 1), y0 = inner(box.y0, o.y, 1);
    const int x1 = inner(box.x1, o.x + o.w, -1), y1 = inner(box.y1, o.y + o.h, -1);
    return IntRect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
  };
  const IntRect exact = rect(false);
  if (exact.w > 0 && exact.h > 0) covers_.push_back({exact, rect(true), part});
}

// A picture with see-through pixels hides what its opaque parts cover. Smooth sampling reaches a
// texel beyond the point it samples (and a mirrored picture shows a texel over), so a part is
// taken two texels in from each side that borders the rest of the picture.
void SceneRenderer::addOpaqueParts(const DrawItem& item, const ImageInfo& info) {
  constexpr int kReach = 2;
  const Node& n = *item.node;
  const Affine& m = item.m;
  const float perX = n.width / static_cast<float>(info.width);
  const float perY = n.height / static_cast<float>(info.height);
  for (const IntRect& part : info.opaqueParts) {
    const int left = part.x == 0 ? 0 : part.x + kReach;
    const int top = part.y == 0 ? 0 : part.y + kReach;
    const int right = part.x + part.w == info.width ? info.width : part.x + part.w - kReach;
    const int bottom = part.y + part.h == info.height ? info.height : part.y + part.h - kReach;
    float ax, ay, bx, by;
    m.apply(n.boxLeft() + static_cast<float>(left) * perX,
            n.boxTop() + static_cast<float>(top) * perY, ax, ay);
    m.apply(n.boxLeft() + static_cast<float>(right) * perX,
            n.boxTop() + static_cast<float>(bottom) * perY, bx, by);
    addCover({std::max(std::min(ax, bx), item.x0), std::max(std::min(ay, by), item.y0),
              std::min(std::max(ax, bx), item.x1), std::min(std::max(ay, by), item.y1)},
             true);
  }
}

bool SceneRenderer::draw(const Node& stage, const Affine& view, int pixelWidth, int pixelHeight,
                         const WorkBudget& budget) {
  renderer_.beginFrame();
  // An unfinished frame goes on: what it drew so far counts, and nothing it holds goes.
  if (!unfinished_) atlas_.beginFrame();
  unfinished_ = false;
  outputArea_ = {0, 0, pixelWidth, pixelHeight};
  items_.clear();
  clips_.clear();
  collect(stage, view, 1, -1);
  hideCovered();
  int clip = -1;
  for (const DrawItem& item : items_) {
    if (item.hidden) continue;
    if (item.clip != clip) {
      flush();
      clip = item.clip;
      renderer_.setClip(clip >= 0 ? &clips_[static_cast<std::size_t>(clip)] : nullptr);
    }
    const Node& n = *item.node;
    bool in = true;
    if (n.kind() == Kind::Image)
      in = emitImage(item, budget);
    else if (n.kind() == Kind::Text)
      in = emitText(n, item.m, item.alpha, budget);
    else
      emitShape(item);
    if (!in) {
      unfinished_ = true;
      vertices_.clear();
      indices_.clear();
      break;
    }
  }
  if (!unfinished_) flush();
  if (clip >= 0) renderer_.setClip(nullptr);
  return !unfinished_;
}

}  // namespace eng
