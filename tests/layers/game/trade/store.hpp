/*
 * Declares two shelf integers without defining them, and a one-value wrapper template.
 */
#pragma once
#include "game/core/runtime.hpp"
#include "game/flow/lifecycle.hpp"

namespace game {
extern int shelves;
extern const int kShelves;
template <typename T>
struct Box {
  T item;
};
}  // namespace game
