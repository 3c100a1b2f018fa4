// Walks the tree front to back for scripts and tests.
#include "engine/inspect.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.hpp"
#include "engine/touch_areas.hpp"

namespace eng {

namespace {

// Front-most first: a group's children in reverse before the group itself.
template <typename Visit>
void frontToBack(const Obj& node, Visit&& visit) {
  const auto& kids = node->children();
  // Later children are drawn over earlier ones, so the reverse order meets the front-most first.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) frontToBack(*it, visit);
  visit(node);
}

float rounded(float v) {
  return std::round(v * 100) / 100;
}

}  // namespace

float drawnTextSize(const Node& text) {
  const Affine m = text.worldTransform();
  // The length of (c, d) is unchanged by rotation: size 20 gives 30 with (0, 1.5) and also with
  // (-1.5, 0).
  return text.layoutSize() * std::hypot(m.c, m.d);
}

std::string layerOf(const Node& node) {
  const Node* n = &node;
  while (n->parent() && n->parent()->parent()) n = n->parent();
  return n->parent() ? n->name : "";
}

std::vector<SeenText> visibleTexts(const Engine& engine) {
  std::vector<SeenText> out;
  frontToBack(engine.stage(), [&](const Obj& n) {
    if (n->kind() != Kind::Text || !n->isShown()) return;
    float cx, cy, w, h;
    contentBounds(*n, cx, cy, w, h);
    // Only the centre comes from the bounds; the height reported is the drawn text size, not the
    // box's h.
    out.push_back({n, n->text(), cx, cy, layerOf(*n), drawnTextSize(*n)});
  });
  return out;
}

std::vector<SeenObject> touchableObjects(const Engine& engine) {
  std::vector<SeenObject> out;
  for (const auto& a : touchAreas(engine.stage(), engine.fingertip())) {
    const TouchBox& b = a.area;
    out.push_back(
        {a.node, (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, b.width(), b.height(), layerOf(*a.node)});
  }
  return out;
}

bool reachablePoint(const Engine& engine, const SeenObject& o, float& x, float& y) {
  // Set before the search, so a caller that gets false still holds the centre.
  x = o.x;
  y = o.y;
  constexpr int kSteps = 8;  // per half side: a 17 x 17 grid over the box
  float bestDistance = -1;
  for (int i = -kSteps; i <= kSteps; ++i)
    for (int j = -kSteps; j <= kSteps; ++j) {
      // Dividing by kSteps + 1 keeps the outermost points off the edge: a width of 90 is tried up
      // to 40 from the centre, not 45.
      const float dx = o.w / 2 * static_cast<float>(i) / (kSteps + 1);
      const float dy = o.h / 2 * static_cast<float>(j) / (kSteps + 1);
      const float distance = dx * dx + dy * dy;
      // Checked before the hit test, which spares the engine points that could not win; of equally
      // near points the first found stays.
      if (bestDistance >= 0 && distance >= bestDistance) continue;
      const auto hits = engine.hitsAt(o.x + dx, o.y + dy);
      // Being among the hits is not enough: the object must come first, or another would be
      // offered the touch before it.
      if (hits.empty() || hits.front() != o.node) continue;
      bestDistance = distance;
      x = o.x + dx;
      y = o.y + dy;
    }
  return bestDistance >= 0;
}

Obj frontMostImage(const Engine& engine, const std::string& file) {
  Obj found;
  frontToBack(engine.stage(), [&](const Obj& n) {
    // The walk cannot stop early, so !found keeps the first match, the front-most, from being
    // overwritten by those behind it.
    if (!found && n->kind() == Kind::Image && n->file() == file && n->isShown()) found = n;
  });
  return found;
}

std::string textJson(const SeenText& t) {
  nlohmann::ordered_json j = {{"text", t.text},
                              {"x", rounded(t.x)},
                              {"y", rounded(t.y)},
                              {"h", rounded(t.h)},
                              {"layer", t.layer}};
  // With replace, invalid UTF-8 in a text comes out as U+FFFD; the default handler would throw.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string objectJson(const SeenObject& o) {
  // The node is dereferenced unchecked, so o.node must not be null.
  const Node& n = *o.node;
  nlohmann::ordered_json j = {{"name", n.name},    {"myType", n.myType}, {"id", n.id},
                              {"image", n.file()}, {"x", rounded(o.x)},  {"y", rounded(o.y)},
                              {"w", rounded(o.w)}, {"h", rounded(o.h)},  {"layer", o.layer}};
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace eng
