#include "engine/touch_areas.hpp"

#include <algorithm>

namespace eng {

namespace {

// Whether a point in content coordinates lies on the node's own box (or disc).
bool containsPoint(const Node& n, const Affine& world, float x, float y) {
  Affine inv;
  if (!world.invert(inv)) return false;
  float lx, ly;
  inv.apply(x, y, lx, ly);
  const float left = n.boxLeft(), top = n.boxTop();
  if (n.kind() == Kind::Circle) {
    const float rx = n.width / 2, ry = n.height / 2;
    if (rx <= 0 || ry <= 0) return false;
    const float dx = (lx - (left + rx)) / rx, dy = (ly - (top + ry)) / ry;
    return dx * dx + dy * dy <= 1;
  }
  return lx >= left && lx <= left + n.width && ly >= top && ly <= top + n.height;
}

bool subtreeContains(const Node& n, const Affine& world, float x, float y) {
  if (n.kind() != Kind::Group) return containsPoint(n, world, x, y);
  for (const auto& c : n.children())
    if (subtreeContains(*c, c->localTransform().then(world), x, y)) return true;
  return false;
}

TouchBox boxOf(const Node& n, const Affine& world) {
  float cx, cy, w, h;
  contentBounds(n, world, cx, cy, w, h);
  return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

TouchBox intersection(const TouchBox& a, const TouchBox& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool overlap(const TouchBox& a, const TouchBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool holdsWhole(const TouchBox& outer, const TouchBox& inner) {
  return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 &&
         inner.y1 <= outer.y1;
}

bool holdsCentreOf(const TouchBox& outer, const TouchBox& inner) {
  return outer.holds((inner.x0 + inner.x1) / 2, (inner.y0 + inner.y1) / 2);
}

TouchBox reach(const TouchBox& b, float fingertip) {
  const float dx = std::max(0.0f, fingertip - b.width()) / 2;
  const float dy = std::max(0.0f, fingertip - b.height()) / 2;
  return {b.x0 - dx, b.y0 - dy, b.x1 + dx, b.y1 + dy};
}

constexpr TouchBox kEverywhere{-1e9f, -1e9f, 1e9f, 1e9f};

// Front to back, as a touch is offered: a group's children (front-most first) before the group.
void gather(const Obj& node, const Affine& parent, const TouchBox& clip,
            std::vector<TouchArea>& out) {
  if (!node->isVisible && !node->isHitTestable) return;
  const bool isContainer = node->kind() == Kind::Container;
  const bool isParent = isContainer || node->kind() == Kind::Group;
  if (!isParent && !node->listens()) return;
  const Affine world = node->localTransform().then(parent);
  const TouchBox inner = isContainer ? intersection(clip, boxOf(*node, world)) : clip;
  if (isParent) {
    const auto& kids = node->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) gather(*it, world, inner, out);
  }
  if (!node->listens() || node->removed()) return;
  const bool shown = node->isVisible && node->alpha > 0;
  if (!shown && !node->isHitTestable) return;
  const TouchBox box = boxOf(*node, world);
  out.push_back({node, box, box, inner, false, false, world});
}

TouchBox transposed(const TouchBox& b) {
  return {b.y0, b.x0, b.y1, b.x1};
}

// Along x: the area stops halfway across the gap between the two boxes, or where the other's reach
// begins when that lies farther. Whether it lost width.
bool cutAlongX(TouchBox& area, const TouchBox& box, const TouchBox& reach, const TouchBox& other,
               const TouchBox& otherReach) {
  const float before = area.width();
  if (box.x1 <= other.x0)
    area.x1 = std::min(area.x1, std::clamp((box.x1 + other.x0) / 2, otherReach.x0, reach.x1));
  else
    area.x0 = std::max(area.x0, std::clamp((other.x1 + box.x0) / 2, reach.x0, otherReach.x1));
  return area.width() < before;
}

// Cuts a's area where its reach meets b's, along the axis that parts their boxes most.
void split(TouchArea& a, const TouchBox& reachA, const TouchArea& b, const TouchBox& reachB) {
  const float gapX = std::max(b.box.x0 - a.box.x1, a.box.x0 - b.box.x1);
  const float gapY = std::max(b.box.y0 - a.box.y1, a.box.y0 - b.box.y1);
  if ((gapX <= 0 && gapY <= 0) || !overlap(reachA, reachB)) return;
  if (gapX >= gapY) {
    a.boundedX = cutAlongX(a.area, a.box, reachA, b.box, reachB) || a.boundedX;
    return;
  }
  TouchBox area = transposed(a.area);
  a.boundedY = cutAlongX(area, transposed(a.box), transposed(reachA), transposed(b.box),
                         transposed(reachB)) ||
               a.boundedY;
  a.area = transposed(area);
}

// Widens a small object's area to its reach, less what its neighbours and containers take.
void settle(std::vector<TouchArea>& out, const std::vector<TouchBox>& reaches, std::size_t i,
            float fingertip) {
  TouchArea& a = out[i];
  if (a.box.width() >= fingertip && a.box.height() >= fingertip) return;
  // Wholly under something in front that takes touches, it does not reach out from under it.
  for (std::size_t j = 0; j < i; ++j)
    if (holdsWhole(out[j].box, a.box)) return;
  a.area = reaches[i];
  // What it stands on: the front-most object behind it that holds its centre.
  std::size_t surface = i + 1;
  while (surface < out.size() && !holdsCentreOf(out[surface].box, a.box)) ++surface;
  for (std::size_t j = 0; j < surface; ++j) {
    const TouchArea& b = out[j];
    if (j == i || holdsCentreOf(a.box, b.box)) continue;
    split(a, reaches[i], b, reaches[j]);
  }
  const TouchBox clipped = intersection(a.area, a.clip);
  a.boundedX = a.boundedX || clipped.width() < a.area.width();
  a.boundedY = a.boundedY || clipped.height() < a.area.height();
  a.area = clipped;
}

bool onShape(const TouchArea& a, float x, float y) {
  return a.clip.holds(x, y) && subtreeContains(*a.node, a.world, x, y);
}

std::vector<TouchBox> reachesOf(const std::vector<TouchArea>& out, float fingertip) {
  std::vector<TouchBox> reaches;
  reaches.reserve(out.size());
  for (const auto& a : out) reaches.push_back(reach(a.box, fingertip));
  return reaches;
}

}  // namespace

std::vector<TouchArea> touchAreas(const Obj& stage, float fingertip) {
  std::vector<TouchArea> out;
  gather(stage, Affine{}, kEverywhere, out);
  if (fingertip <= 0) return out;
  const std::vector<TouchBox> reaches = reachesOf(out, fingertip);
  for (std::size_t i = 0; i < out.size(); ++i) settle(out, reaches, i, fingertip);
  return out;
}

std::vector<Obj> touchedAt(const Obj& stage, float fingertip, float x, float y) {
  std::vector<TouchArea> out;
  gather(stage, Affine{}, kEverywhere, out);
  const std::vector<TouchBox> reaches = reachesOf(out, fingertip);
  std::vector<Obj> hits;
  for (std::size_t i = 0; i < out.size(); ++i) {
    bool hit = onShape(out[i], x, y);
    // Only an object whose reach holds the point needs its neighbours looked at.
    if (!hit && fingertip > 0 && reaches[i].holds(x, y)) {
      settle(out, reaches, i, fingertip);
      hit = out[i].area.holds(x, y) && (out[i].area.width() > out[i].box.width() ||
                                        out[i].area.height() > out[i].box.height());
    }
    if (hit) hits.push_back(out[i].node);
  }
  return hits;
}
}  // namespace eng
