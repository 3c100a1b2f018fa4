// Kitchen station: its screen, its tap and its result popup.
#pragma once

#include <functional>
#include <optional>

#include "engine/display.hpp"
#include "engine/tween.hpp"
#include "game/core/goods.hpp"

namespace game {

// Builds the kitchen's content into the open station frame.
void kitchenScreen();

// One tap on the kitchen's clicker: fills the skid, or stores a ready one in the hold and
// reports it in the result popup; always counts a meal and sends up steam.
void cookTap(const eng::TouchEvent& event);

// A skid below 100 % fills by strength: returns the new progress. A ready skid (100 % or more)
// fills no further: returns nothing, and the tap stores it instead.
std::optional<double> fillSkid(double pallet, double strength);

// The good a tap makes at a kitchen level: food, or medkits once fully upgraded.
Good kitchenProduct(int kitchenLevel);

// Ten pieces from makePiece (placed in the group at the given point) fly from the clicker's
// centre to random points right of the divider, in debrisArray. Each piece leaves the list when
// its own flight ends, so a flight that ends after its screen closed touches nothing. landing
// holds what else a piece has become when it arrives (its x and y are the random point's). The
// kitchen's steam and the engine's sparks both fly so.
void flyDebris(const std::function<eng::Obj(const eng::Obj& group, float x, float y)>& makePiece,
               const eng::TweenTo& landing = {});

}  // namespace game
