// Judges the stage the way it is drawn: back to front, with containers clipping and alpha
// multiplying down the tree.
#include "engine/layout_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/engine.hpp"
#include "engine/inspect.hpp"
#include "engine/touch_areas.hpp"

namespace eng {

namespace {

constexpr float kSlack = 1;  // content units a text may stray, for glyph rounding

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 - x0 <= 0 || y1 - y0 <= 0; }
  bool contains(const Box& b, float slack) const {
    return b.x0 >= x0 - slack && b.y0 >= y0 - slack && b.x1 <= x1 + slack && b.y1 <= y1 + slack;
  }
  bool holds(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

float area(const Box& b) {
  return b.empty() ? 0 : (b.x1 - b.x0) * (b.y1 - b.y0);
}

Box intersection(const Box& a, const Box& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Box worldBox(const Node& n, float left, float top, float width, float height) {
  Box b;
  Quad::of(n.worldTransform(), left, top, width, height).bounds(b.x0, b.y0, b.x1, b.y1);
  return b;
}

struct Drawn {
  const Node* node;
  Box box;   // for texts, where their glyphs' ink reaches
  Box clip;  // what the containers above it let through
  float alpha;
};

bool isShape(const Node& n) {
  return n.kind() == Kind::Rect || n.kind() == Kind::RoundedRect || n.kind() == Kind::Circle;
}

// How much of what lies behind a shape it hides, from 0 to 1.
float cover(const Drawn& d) {
  return isShape(*d.node) ? d.alpha * std::clamp(d.node->fillColor.a, 0.0f, 1.0f) : 0;
}

Box inkBox(Engine& engine, const Node& n) {
  const float size = n.layoutSize();
  const float ascent = engine.fonts.ascent(n.font(), size);
  Box ink{1e9f, 1e9f, -1e9f, -1e9f};
  float lineTop = n.boxTop();
  for (const auto& line : n.lines()) {
    float top = 0, bottom = 0;
    if (line.width > 0 && engine.fonts.inkBand(n.font(), size, line, top, bottom)) {
      float pen = n.boxLeft();
      if (n.align() == Align::Center) pen += (n.width - line.width) / 2;
      if (n.align() == Align::Right) pen += n.width - line.width;
      const Box b = worldBox(n, pen, lineTop + ascent + top, line.width, bottom - top);
      ink = {std::min(ink.x0, b.x0), std::min(ink.y0, b.y0), std::max(ink.x1, b.x1),
             std::max(ink.y1, b.y1)};
    }
    lineTop += n.lineHeight();
  }
  return ink;
}

void collect(Engine& engine, const Node& n, float parentAlpha, const Box& clip,
             std::vector<Drawn>& out) {
  if (!n.isVisible || n.alpha <= 0) return;
  const float alpha = parentAlpha * std::min(n.alpha, 1.0f);
  Box childClip = clip;
  if (n.kind() == Kind::Container)
    childClip = intersection(clip, worldBox(n, n.boxLeft(), n.boxTop(), n.width, n.height));
  else if (n.kind() == Kind::Text)
    out.push_back({&n, inkBox(engine, n), clip, alpha});
  else if (n.kind() != Kind::Group)
    out.push_back({&n, worldBox(n, n.boxLeft(), n.boxTop(), n.width, n.height), clip, alpha});
  for (const auto& c : n.children()) collect(engine, *c, alpha, childClip, out);
}

// Whether an opaque shape drawn after `from` (and before `to`) covers the box.
bool coveredBetween(const std::vector<Drawn>& drawn, std::size_t from, std::size_t to,
                    const Box& box) {
  for (std::size_t k = from + 1; k < to; ++k)
    if (cover(drawn[k]) >= 0.999f && intersection(drawn[k].box, drawn[k].clip).contains(box, 0))
      return true;
  return false;
}

struct Rgb {
  float r, g, b;
};

Rgb over(const Rgb& under, const Color& c, float alpha) {
  const float a = std::clamp(c.a * alpha, 0.0f, 1.0f);
  return {under.r + (c.r - under.r) * a, under.g + (c.g - under.g) * a,
          under.b + (c.b - under.b) * a};
}

// The flat colour behind a text: shapes wholly under it down to an opaque one. False when an
// image or a shape's edge lies under it, where no one colour can be measured.
bool flatBackdrop(const std::vector<Drawn>& drawn, std::size_t text, Rgb& colour) {
  const Box& ink = drawn[text].box;
  std::vector<const Drawn*> stack;
  for (std::size_t k = text; k-- > 0;) {
    const Drawn& d = drawn[k];
    if (d.node->kind() == Kind::Text || intersection(d.box, ink).empty()) continue;
    if (!isShape(*d.node) || !d.box.contains(ink, 0)) return false;
    stack.push_back(&d);
    if (cover(d) >= 0.999f) break;
  }
  if (stack.empty() || cover(*stack.back()) < 0.999f) return false;
  colour = {0, 0, 0};
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    colour = over(colour, (*it)->node->fillColor, (*it)->alpha);
  return true;
}

float luminance(float r, float g, float b) {
  const auto linear = [](float c) {
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

std::string describe(const Drawn& d) {
  char where[96];
  std::snprintf(where, sizeof where, " at (%.0f, %.0f)-(%.0f, %.0f)", d.box.x0, d.box.y0, d.box.x1,
                d.box.y1);
  return "\"" + d.node->text() + "\" (" + layerOf(*d.node) + where + ")";
}

std::string what(const Node& n) {
  if (!n.name.empty()) return n.name;
  if (!n.file().empty()) return n.file();
  return n.kind() == Kind::Image ? "an image" : "a shape";
}

bool allowed(const std::vector<LayoutAllowance>& allowances, const Node& n) {
  return !n.name.empty() &&
         std::any_of(allowances.begin(), allowances.end(),
                     [&n](const LayoutAllowance& a) { return a.name == n.name; });
}

// Every target that a touch can reach takes at least a fingertip's room, unless the game names it
// with the reason (a neighbour, or its container, taking the rest).
void touchFaults(const Engine& engine, const LayoutRules& rules, std::vector<std::string>& faults) {
  const float fingertip = engine.fingertip();
  if (fingertip <= 0) return;
  const TouchBox screen{0, 0, kContentWidth, kContentHeight};
  for (const auto& a : touchAreas(engine.stage(), fingertip)) {
    const bool narrow = a.area.width() < fingertip - kSlack;
    const bool low = a.area.height() < fingertip - kSlack;
    if (!(narrow || low) || allowed(rules.smallTargets, *a.node)) continue;
    const float cx = (a.box.x0 + a.box.x1) / 2, cy = (a.box.y0 + a.box.y1) / 2;
    if (!screen.holds(cx, cy)) continue;
    SeenObject seen{a.node,
                    (a.area.x0 + a.area.x1) / 2,
                    (a.area.y0 + a.area.y1) / 2,
                    a.area.width(),
                    a.area.height(),
                    layerOf(*a.node)};
    float x, y;
    if (!reachablePoint(engine, seen, x, y)) continue;
    char figures[96];
    std::snprintf(figures, sizeof figures, " at (%.0f, %.0f) takes touches on %.0f x %.0f", cx, cy,
                  a.area.width(), a.area.height());
    const bool squeezed = (narrow && a.boundedX) || (low && a.boundedY);
    faults.push_back(what(*a.node) + " (" + seen.layer + ")" + figures +
                     (squeezed ? ", squeezed by a neighbour" : "") + ", less than a fingertip");
  }
}

}  // namespace

float contrastRatio(float r1, float g1, float b1, float r2, float g2, float b2) {
  const float l1 = luminance(r1, g1, b1), l2 = luminance(r2, g2, b2);
  return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f);
}

std::vector<std::string> layoutFaults(Engine& engine, const LayoutRules& rules) {
  const Box screen{0, 0, kContentWidth, kContentHeight};
  std::vector<Drawn> drawn;
  collect(engine, *engine.stage(), 1, {-1e9f, -1e9f, 1e9f, 1e9f}, drawn);

  std::vector<std::size_t> texts;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const Drawn& d = drawn[i];
    if (d.node->kind() != Kind::Text || d.box.empty()) continue;
    const Box seen = intersection(intersection(d.box, d.clip), screen);
    if (seen.empty() || coveredBetween(drawn, i, drawn.size(), seen)) continue;
    texts.push_back(i);
  }

  std::vector<std::string> faults;
  for (std::size_t t : texts) {
    const Drawn& d = drawn[t];
    if (!screen.contains(d.box, kSlack)) faults.push_back(describe(d) + " leaves the screen");
    if (!d.clip.contains(d.box, kSlack))
      faults.push_back(describe(d) + " is cut off by its container");
    if (const float size = drawnTextSize(*d.node);
        size < engine.minimumTextSize() - 0.01f && !allowed(rules.smallTexts, *d.node)) {
      char figures[64];
      std::snprintf(figures, sizeof figures, " is drawn at %.1f, below the minimum %.1f", size,
                    engine.minimumTextSize());
      faults.push_back(describe(d) + figures);
    }
    // What a text's own layer draws over part of it; a layer in front (a popup) may cover
    // what it likes.
    const std::string layer = layerOf(*d.node);
    for (std::size_t k = t + 1; k < drawn.size(); ++k) {
      const Drawn& over = drawn[k];
      if (over.node->kind() == Kind::Text || over.alpha < 0.5f || layerOf(*over.node) != layer)
        continue;
      const Box both = intersection(intersection(over.box, over.clip), d.box);
      if (both.x1 - both.x0 <= kSlack || both.y1 - both.y0 <= kSlack || over.box.contains(d.box, 0))
        continue;
      faults.push_back(describe(d) + " is partly hidden by " + what(*over.node));
    }
    // The panel is what the text is written on: the front-most thing behind its centre that is
    // no smaller than the text, so a figure standing behind a caption is not one.
    const float cx = (d.box.x0 + d.box.x1) / 2, cy = (d.box.y0 + d.box.y1) / 2;
    for (std::size_t k = t; k-- > 0;) {
      const Drawn& panel = drawn[k];
      if (panel.node->kind() == Kind::Text || !panel.box.holds(cx, cy) ||
          area(panel.box) < area(d.box))
        continue;
      if (!panel.box.contains(d.box, kSlack))
        faults.push_back(describe(d) + " leaves its panel, " + what(*panel.node));
      break;
    }
    // An opaque outline is what the glyphs stand against, whatever lies behind it.
    const bool outlined = d.node->strokeWidth > 0 && d.node->strokeColor.a >= 1;
    Rgb edge{};
    if (outlined || flatBackdrop(drawn, t, edge)) {
      if (outlined) edge = over(edge, d.node->strokeColor, 1);
      const Rgb ink = over(edge, d.node->fillColor, d.alpha);
      const float ratio = contrastRatio(ink.r, ink.g, ink.b, edge.r, edge.g, edge.b);
      const float needed = d.node->layoutSize() > 40 ? 3.0f : 4.5f;
      if (ratio < needed) {
        char figures[64];
        std::snprintf(figures, sizeof figures, " reads at %.1f:1, below %.1f:1", ratio, needed);
        faults.push_back(describe(d) + figures);
      }
    }
  }
  for (std::size_t a = 0; a < texts.size(); ++a)
    for (std::size_t b = a + 1; b < texts.size(); ++b) {
      const Drawn &back = drawn[texts[a]], &front = drawn[texts[b]];
      const Box both =
          intersection(intersection(back.box, back.clip), intersection(front.box, front.clip));
      if (both.x1 - both.x0 <= kSlack || both.y1 - both.y0 <= kSlack) continue;
      if (coveredBetween(drawn, texts[a], texts[b], both)) continue;
      faults.push_back(describe(front) + " overlaps " + describe(back));
    }
  touchFaults(engine, rules, faults);
  return faults;
}

}  // namespace eng
