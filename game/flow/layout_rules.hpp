// What the layout check lets pass on the game's screens, each with its reason.
#pragma once

#include "engine/layout_check.hpp"

namespace game {

eng::LayoutRules layoutRules();

}  // namespace game
