// The keyboard: arrows walk, Escape and Enter press the front-most screen's buttons.
#include "game/flow/keys.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/inspect.hpp"
#include "game/core/runtime.hpp"
#include "game/flow/world_tick.hpp"

namespace game {

namespace {

// A touch id of its own, apart from fingers, the mouse and scripts.
constexpr int kKeyTouch = 900;

// The buttons each key may press, by the names the screens give them.
constexpr std::array<std::string_view, 7> kBackButtons = {
    "fireKeep",      "dealerClose",  "popupClose", "notificationBack",
    "characterBack", "activityBack", "storeBack"};
constexpr std::array<std::string_view, 6> kGoButtons = {
    "tutorialNext", "dealerConfirm", "courseGo", "newTarget", "upgradeComplete", "fightBack"};

// Taps, as a finger would, the front-most object that takes touches and bears one of the names.
template <std::size_t N>
void pressFrontMost(const std::array<std::string_view, N>& names) {
  eng::Engine& engine = E();
  for (const eng::SeenObject& o : eng::touchableObjects(engine)) {
    if (std::find(names.begin(), names.end(), o.node->name) == names.end()) continue;
    float x = o.x, y = o.y;
    eng::reachablePoint(engine, o, x, y);
    engine.pushTouch(eng::TouchPhase::Began, kKeyTouch, x, y);
    engine.pushTouch(eng::TouchPhase::Ended, kKeyTouch, x, y);
    return;
  }
}

}  // namespace

void onKey(const eng::KeyEvent& key) {
  if (key.name == "left") holdLeft(key.down);
  if (key.name == "right") holdRight(key.down);
  if (!key.down) return;
  if (key.name == "escape") pressFrontMost(kBackButtons);
  if (key.name == "return") pressFrontMost(kGoButtons);
}

}  // namespace game
