// What a script or a test can see of the display tree: visible texts and touchable objects.
#pragma once

#include <string>
#include <vector>

#include "engine/display.hpp"

namespace eng {

class Engine;

struct SeenText {
  Obj node;
  std::string text;
  float x, y;  // centre, content coordinates
  std::string layer;
  float h;  // the size it is drawn at, content units
};

struct SeenObject {
  Obj node;
  float x, y, w, h;  // centre and size of the area that takes its touches, content coordinates
  std::string layer;
};

// Every shown text, front to back.
std::vector<SeenText> visibleTexts(const Engine& engine);
// Every object that can take a touch now, in the order a touch is offered to them.
std::vector<SeenObject> touchableObjects(const Engine& engine);

// A point of the object's area where it is the front-most object taking touches, nearest the
// centre: where a player would tap it when something stands over part of it. The centre, and
// false, when nothing of it is reachable.
bool reachablePoint(const Engine& engine, const SeenObject& object, float& x, float& y);

// The front-most shown image of that file, or nullptr.
Obj frontMostImage(const Engine& engine, const std::string& file);

// The size a text is drawn at, in content units: its layout size (after any shrink to fit)
// under its own and its parents' scale.
float drawnTextSize(const Node& text);
// Name of the layer (child of the stage) that holds a node, "" for the stage itself.
std::string layerOf(const Node& node);

// One JSON object a line, as the script's print commands write them.
std::string textJson(const SeenText& t);
std::string objectJson(const SeenObject& o);

}  // namespace eng
