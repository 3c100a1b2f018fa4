// The layout check: every shown text fits the screen and the panel it sits on, overlaps no other
// text, and reads against a flat colour behind it.
#pragma once

#include <string>
#include <vector>

namespace eng {

class Engine;

// Contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
float contrastRatio(float r1, float g1, float b1, float r2, float g2, float b2);

// Every fault of the stage as it would be drawn now, one line each, front to back; empty when
// the screen is sound. A text wholly off the screen or clipped away is scrolled out of view and
// not judged.
std::vector<std::string> layoutFaults(Engine& engine);

}  // namespace eng
