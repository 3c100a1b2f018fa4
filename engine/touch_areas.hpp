// Where each object that takes touches takes them: its own box, widened to a fingertip where the
// objects around it leave room.
#pragma once

#include <vector>

#include "engine/display.hpp"

namespace eng {

struct TouchBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  bool holds(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

struct TouchArea {
  Obj node;
  TouchBox box;   // what it draws, on the stage (the bounding box when turned)
  TouchBox area;  // where it takes touches
  TouchBox clip;  // what the containers above it let through
  // A neighbour (or a container) keeps the area narrower, or lower, than a fingertip.
  bool boundedX = false, boundedY = false;
  Affine world;  // its transform to the stage
};

// Every object that can take a touch now, front-most first, in the order a touch is offered to
// them. An object smaller than the fingertip reaches out to it on each side of its centre, over
// whatever it stands on; where its reach meets a neighbour's, the space between the two is split
// at the middle, so the nearer one takes the touch. Objects in front of the one it stands on are
// its neighbours; what that hides is not. An object wholly under another in front keeps its
// box. A fingertip of 0 leaves every area its box.
std::vector<TouchArea> touchAreas(const Obj& stage, float fingertip);

// The objects a touch at this point is offered to, front-most first: those it lands on, or
// within the reach of.
std::vector<Obj> touchedAt(const Obj& stage, float fingertip, float x, float y);

}  // namespace eng
