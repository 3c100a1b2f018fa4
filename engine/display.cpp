// Display objects: transforms, tree edits, removal and text layout.
#include "engine/display.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace eng {

// Composes in reading order: this transform first, then o. Doubling and then moving right by 10
// takes x = 3 to 16; swapping the two would give 26.
Affine Affine::then(const Affine& o) const {
  return {o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
          o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}

void Affine::apply(float px, float py, float& ox, float& oy) const {
  ox = a * px + c * py + tx;
  oy = b * px + d * py + ty;
}

bool Affine::invert(Affine& out) const {
  const float det = a * d - b * c;
  // An object scaled to zero on either axis has determinant 0 and cannot be inverted; out is then
  // left untouched.
  if (std::fabs(det) < 1e-12f) return false;
  const float k = 1.0f / det;
  out = {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
  return true;
}

Quad Quad::of(const Affine& m, float left, float top, float width, float height) {
  Quad q;
  m.apply(left, top, q.x[0], q.y[0]);
  m.apply(left + width, top, q.x[1], q.y[1]);
  m.apply(left + width, top + height, q.x[2], q.y[2]);
  m.apply(left, top + height, q.x[3], q.y[3]);
  return q;
}

void Quad::bounds(float& minX, float& minY, float& maxX, float& maxY) const {
  std::tie(minX, maxX) = std::minmax({x[0], x[1], x[2], x[3]});
  std::tie(minY, maxY) = std::minmax({y[0], y[1], y[2], y[3]});
}

Affine Node::localTransform() const {
  const float r = rotation * std::numbers::pi_v<float> / 180.0f;
  const float cs = std::cos(r), sn = std::sin(r);
  // Scale comes first, then rotation, then the move to x, y. With xScale 2 and rotation 90, the
  // point (1, 0) lands at (x, y + 2).
  return {cs * xScale, sn * xScale, -sn * yScale, cs * yScale, x, y};
}

Affine Node::worldTransform() const {
  Affine m = localTransform();
  // Works outwards from the object, so each parent's transform applies to the result of those
  // inside it.
  for (const Node* p = parent_; p; p = p->parent_) m = m.then(p->localTransform());
  return m;
}

bool Node::isShown() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->isVisible || n->alpha <= 0) return false;
  // Removal cuts the parent link, so a removed object's walk sees only itself and its own flags
  // could still pass.
  return !removed_;
}

// Marks the whole subtree but leaves this object in its parent's list; unlinking it there is up to
// the caller. Descendants that someone still holds a handle to survive as removed, parentless
// objects.
void Node::markRemoved() {
  removed_ = true;
  fonts_ = nullptr;     // a removed object never lays out again, and the fonts may be gone
  listener_ = nullptr;  // listeners often hold handles to their screen: let it go
  for (auto& c : children_) {
    c->parent_ = nullptr;
    c->markRemoved();
  }
  children_.clear();
}

void Node::removeSelf() {
  if (removed_) return;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto self = shared_from_this();  // keeps this alive while it leaves its parent
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    parent_ = nullptr;
    markRemoved();
    return;
  }
  markRemoved();
}

// Later siblings are in front. Rotating keeps the others in order: B of A, B, C, D gives A, C, D,
// B.
void Node::toFront() {
  if (!parent_ || removed_) return;
  auto& s = parent_->children_;
  auto it = std::find_if(s.begin(), s.end(), [this](const Obj& o) { return o.get() == this; });
  if (it != s.end()) std::rotate(it, it + 1, s.end());
}

void Node::toBack() {
  if (!parent_ || removed_) return;
  auto& s = parent_->children_;
  auto it = std::find_if(s.begin(), s.end(), [this](const Obj& o) { return o.get() == this; });
  if (it != s.end()) std::rotate(s.begin(), it, it + 1);
}

void Node::insert(const Obj& child) {
  if (!child || removed_ || child->removed_ || child.get() == this) return;
  if (kind_ != Kind::Group && kind_ != Kind::Container) return;
  // Walks up from this object: if the child is found among its ancestors, inserting it would close
  // a loop that every walk along parents follows forever.
  for (const Node* p = this; p; p = p->parent_)
    if (p == child.get()) return;  // no cycles
  Obj keep = child;
  // Leaves the old list first, so an object is in one list at a time. Inserting it again into its
  // present parent just brings it to the front.
  if (child->parent_) {
    auto& s = child->parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), keep), s.end());
  }
  child->parent_ = this;
  children_.push_back(std::move(keep));
}

void Node::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  layoutText();
}

void Node::setFont(std::string font, float size) {
  font_ = std::move(font);
  fontSize_ = size;
  layoutText();
}

void Node::setAlign(Align align) {
  // No new layout: neither the line breaks nor the measured size depend on the alignment.
  align_ = align;
}

void Node::setBox(float boxWidth, float boxHeight) {
  // Negative sizes become 0, which means no wrapping and a height that follows the lines.
  boxWidth_ = std::max(0.0f, boxWidth);
  boxHeight_ = std::max(0.0f, boxHeight);
  layoutText();
}

void Node::setFitWidth(float fitWidth) {
  fitWidth_ = std::max(0.0f, fitWidth);
  layoutText();
}

void Node::layoutText() {
  if (kind_ != Kind::Text || !fonts_) return;  // removed texts keep their last layout
  Fonts& fonts = *fonts_;
  const auto widestLine = [this] {
    float widest = 0;
    for (const auto& l : lines_) widest = std::max(widest, l.width);
    return widest;
  };
  layoutSize_ = std::max(fontSize_, fonts.minimumSize());
  lines_ = fonts.wrap(font_, layoutSize_, text_, boxWidth_);
  float widest = widestLine();
  // Glyph advances round to pixels, so a second step may be needed to come under the width.
  for (int step = 0; step < 3 && fitWidth_ > 0 && widest > fitWidth_; ++step) {
    layoutSize_ *= fitWidth_ / widest * 0.999f;
    lines_ = fonts.wrap(font_, layoutSize_, text_, boxWidth_);
    widest = widestLine();
  }
  // A text raised to the minimum size gives back what its fixed box cannot hold, down to its
  // own size, which the box was made for.
  const auto tooTall = [this, &fonts] {
    return boxHeight_ > 0 &&
           fonts.lineHeight(font_, layoutSize_) * static_cast<float>(lines_.size()) > boxHeight_;
  };
  // Does nothing once fitting to a width has gone below the font's own size. Each half-point step
  // wraps again, since smaller glyphs may need fewer lines.
  while (layoutSize_ > fontSize_ && tooTall()) {
    layoutSize_ = std::max(fontSize_, layoutSize_ - 0.5f);
    lines_ = fonts.wrap(font_, layoutSize_, text_, boxWidth_);
    widest = widestLine();
  }
  lineHeight_ = fonts.lineHeight(font_, layoutSize_);
  width = boxWidth_ > 0 ? boxWidth_ : widest;
  height = boxHeight_ > 0 ? boxHeight_ : lineHeight_ * static_cast<float>(lines_.size());
}

void contentBounds(const Node& n, const Affine& world, float& cx, float& cy, float& w, float& h) {
  // Only groups take a union, hidden children included; a container reports its own box. An empty
  // group falls through to its box below.
  if (n.kind() == Kind::Group) {  // the union of what it holds
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const auto& c : n.children()) {
      float ccx, ccy, cw, ch;
      contentBounds(*c, c->localTransform().then(world), ccx, ccy, cw, ch);
      // The first child sets the edges outright. Starting from 0 would stretch the union to the
      // stage's origin: a child spanning 10 to 30 would give 0 to 30.
      x0 = any ? std::min(x0, ccx - cw / 2) : ccx - cw / 2;
      y0 = any ? std::min(y0, ccy - ch / 2) : ccy - ch / 2;
      x1 = any ? std::max(x1, ccx + cw / 2) : ccx + cw / 2;
      y1 = any ? std::max(y1, ccy + ch / 2) : ccy + ch / 2;
      any = true;
    }
    if (any) {
      cx = (x0 + x1) / 2;
      cy = (y0 + y1) / 2;
      w = x1 - x0;
      h = y1 - y0;
      return;
    }
  }
  float x0, y0, x1, y1;
  // The upright bounds of a turned box exceed its size: 10 x 10 at 45 degrees measures about 14.1
  // each way.
  Quad::of(world, n.boxLeft(), n.boxTop(), n.width, n.height).bounds(x0, y0, x1, y1);
  cx = (x0 + x1) / 2;
  cy = (y0 + y1) / 2;
  w = x1 - x0;
  h = y1 - y0;
}

void contentBounds(const Node& n, float& cx, float& cy, float& w, float& h) {
  contentBounds(n, n.worldTransform(), cx, cy, w, h);
}

}  // namespace eng
