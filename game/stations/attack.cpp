// Mob-car attacks: the end of an attack, shared by the arrival, the victory and the defeat.
#include "game/stations/attack.hpp"

#include "game/shell/runtime.hpp"
#include "game/shell/save_record.hpp"

namespace game {

void endAttack() {
  if (!rt.underAttack) return;
  E().audio.stop(32);
  savedData.statLastAttack = 0;
}

void enemyFire() {}

void attackTrigger() {}

}  // namespace game
