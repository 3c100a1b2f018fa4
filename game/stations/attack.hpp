// Mob-car attacks: how one ends.
#pragma once

namespace game {

// Ends a running attack's effects: the battle music stops and the attack counter restarts.
// Does nothing when no attack is under way; callers clear underAttack and battleMusicOn after.
void endAttack();

}  // namespace game
