// Walks the tree front to back for scripts and tests.
#include "engine/inspect.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.hpp"

namespace eng {

namespace {

// Front-most first: a group's children in reverse before the group itself.
template <typename Visit>
void frontToBack(const Obj& node, Visit&& visit) {
  const auto& kids = node->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) frontToBack(*it, visit);
  visit(node);
}

bool parentsVisible(const Node& n) {
  for (const Node* p = n.parent(); p; p = p->parent())
    if (!p->isVisible) return false;
  return true;
}

float rounded(float v) {
  return std::round(v * 100) / 100;
}

}  // namespace

void contentBounds(const Node& n, float& cx, float& cy, float& w, float& h) {
  if (n.kind() == Kind::Group) {  // the union of what it holds
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const auto& c : n.children()) {
      float ccx, ccy, cw, ch;
      contentBounds(*c, ccx, ccy, cw, ch);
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
  Quad::of(n.worldTransform(), n.boxLeft(), n.boxTop(), n.width, n.height).bounds(x0, y0, x1, y1);
  cx = (x0 + x1) / 2;
  cy = (y0 + y1) / 2;
  w = x1 - x0;
  h = y1 - y0;
}

float drawnTextSize(const Node& text) {
  const Affine m = text.worldTransform();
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
    out.push_back({n, n->text(), cx, cy, layerOf(*n), drawnTextSize(*n)});
  });
  return out;
}

std::vector<SeenObject> touchableObjects(const Engine& engine) {
  std::vector<SeenObject> out;
  frontToBack(engine.stage(), [&](const Obj& n) {
    if (!n->listens() || n->removed()) return;
    if (!n->isShown() && !(n->isHitTestable && parentsVisible(*n))) return;
    SeenObject o{n, 0, 0, 0, 0, layerOf(*n)};
    contentBounds(*n, o.x, o.y, o.w, o.h);
    out.push_back(std::move(o));
  });
  return out;
}

void reachablePoint(const Engine& engine, const SeenObject& o, float& x, float& y) {
  x = o.x;
  y = o.y;
  constexpr int kSteps = 8;  // per half side: a 17 x 17 grid over the box
  float bestDistance = -1;
  for (int i = -kSteps; i <= kSteps; ++i)
    for (int j = -kSteps; j <= kSteps; ++j) {
      const float dx = o.w / 2 * static_cast<float>(i) / (kSteps + 1);
      const float dy = o.h / 2 * static_cast<float>(j) / (kSteps + 1);
      const float distance = dx * dx + dy * dy;
      if (bestDistance >= 0 && distance >= bestDistance) continue;
      const auto hits = engine.hitsAt(o.x + dx, o.y + dy);
      if (hits.empty() || hits.front() != o.node) continue;
      bestDistance = distance;
      x = o.x + dx;
      y = o.y + dy;
    }
}

Obj frontMostImage(const Engine& engine, const std::string& file) {
  Obj found;
  frontToBack(engine.stage(), [&](const Obj& n) {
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
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string objectJson(const SeenObject& o) {
  const Node& n = *o.node;
  nlohmann::ordered_json j = {{"name", n.name},    {"myType", n.myType}, {"id", n.id},
                              {"image", n.file()}, {"x", rounded(o.x)},  {"y", rounded(o.y)},
                              {"w", rounded(o.w)}, {"h", rounded(o.h)},  {"layer", o.layer}};
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace eng
