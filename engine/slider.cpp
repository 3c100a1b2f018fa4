// Slider: the group owns the touch from its began, so the drag may leave the track.
#include "engine/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"

namespace eng {

namespace {
constexpr float kHandleRadius = 16;
}  // namespace

struct Slider::State {
  int value = 0;
  float width = 0;
  float grab = 0;  // where on the handle the finger went down, so grabbing it does not jump
  std::weak_ptr<Node> fill, handle;
  std::function<void(int)> onChange;

  void show() const {
    const float left = -width / 2, at = left + width * static_cast<float>(value) / 100.0f;
    if (auto f = fill.lock()) f->width = at - left;
    if (auto h = handle.lock()) h->x = at;
  }
};

int Slider::value() const {
  return state ? state->value : 0;
}

void Slider::setValue(int position) const {
  if (!state) return;
  state->value = std::clamp(position, 0, 100);
  state->show();
}

Slider newSlider(Engine& engine, const Obj& parent, const SliderOptions& o) {
  Slider s;
  s.state = std::make_shared<Slider::State>();
  s.state->width = std::max(1.0f, o.width);
  s.state->onChange = o.onChange;
  s.group = engine.newGroup(parent);
  s.group->x = o.x;
  s.group->y = o.y;

  // A generous invisible grip, so a finger need not hit the thin track exactly.
  auto grip = engine.newRect(s.group, 0, 0, s.state->width + 40, 60);
  grip->isVisible = false;
  grip->isHitTestable = true;
  auto track = engine.newRoundedRect(s.group, 0, 0, s.state->width, 12, 6);
  track->fillColor = {0.75f, 0.75f, 0.75f, 1};
  auto fill = engine.newRoundedRect(s.group, -s.state->width / 2, 0, 0, 12, 6);
  fill->anchorX = 0;
  fill->fillColor = {0.27f, 0.7f, 0.27f, 1};
  auto handle = engine.newCircle(s.group, 0, 0, kHandleRadius);
  handle->fillColor = {1, 1, 1, 1};
  handle->strokeColor = {0.2f, 0.2f, 0.2f, 1};
  handle->strokeWidth = 3;
  s.state->fill = fill;
  s.state->handle = handle;
  s.setValue(o.start);

  // The listener keeps the state alive for as long as the slider is on screen.
  s.group->setTouch([st = s.state](const TouchEvent& e) {
    if (!e.target) return true;
    Affine inv;
    if (!e.target->worldTransform().invert(inv)) return true;
    float lx, ly;
    inv.apply(e.x, e.y, lx, ly);
    if (e.phase == TouchPhase::Began) {
      const float handleX = -st->width / 2 + st->width * static_cast<float>(st->value) / 100.0f;
      st->grab = std::fabs(lx - handleX) <= kHandleRadius ? handleX - lx : 0;
    }
    lx += st->grab;
    const int position = std::clamp(
        static_cast<int>(std::lround((lx + st->width / 2) / st->width * 100.0f)), 0, 100);
    if (position != st->value) {
      st->value = position;
      st->show();
      if (st->onChange) st->onChange(position);
    }
    return true;
  });
  return s;
}

}  // namespace eng
