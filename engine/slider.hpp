// Slider control: drag a handle along a track to choose a whole position from 0 to 100.
#pragma once

#include <functional>
#include <memory>

#include "engine/display.hpp"

namespace eng {

class Engine;

struct SliderOptions {
  float x = 0, y = 0;  // centre of the track
  float width = 300;
  int start = 0;  // 0 to 100
  // Called with the new position whenever a drag (or a touch on the track) changes it.
  std::function<void(int position)> onChange{};
};

struct Slider {
  Obj group;  // holds the track and the handle; remove it to remove the slider
  int value() const;
  // Moves the handle without calling onChange.
  void setValue(int position) const;

  struct State;
  std::shared_ptr<State> state;
};

Slider newSlider(Engine& engine, const Obj& parent, const SliderOptions& options);

}  // namespace eng
