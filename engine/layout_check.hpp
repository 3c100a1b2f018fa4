// The layout check: every shown text fits the screen and the panel it sits on, overlaps no other
// text, and reads against a flat colour behind it.
#pragma once

#include <string>
#include <vector>

namespace eng {

class Engine;

// Contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
float contrastRatio(float r1, float g1, float b1, float r2, float g2, float b2);

// An object the check lets pass, known by its name, and why.
struct LayoutAllowance {
  std::string name;
  std::string reason;
};

// What the game adds to the check.
struct LayoutRules {
  std::vector<LayoutAllowance> smallTexts{};    // drawn below the engine's minimum text size
  std::vector<LayoutAllowance> smallTargets{};  // taking touches on less than a fingertip
};

// Every fault of the stage as it would be drawn now, one line each, front to back; empty when
// the screen is sound. A text wholly off the screen or clipped away is scrolled out of view and
// not judged. While the engine has a minimum text size, a text drawn below it is a fault, and while
// it has a fingertip, a target that a touch can reach on less than that, unless the rules allow it.
std::vector<std::string> layoutFaults(Engine& engine, const LayoutRules& rules = {});

}  // namespace eng
