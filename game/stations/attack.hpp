// Mob-car attacks: how one starts, fires, ends, and how the RV is lost.
#pragma once

namespace game {

// What the "Defend" popup's fight button does: the flow's way to the weapons screen, handed down
// with the trigger.
using FightBack = void (*)();

// A mob car's attack, from its warning to its end, paused or not, and its music.
bool underAttack();
bool battleMusicOn();

// Ends a running attack: the battle music stops, the attack counter restarts, and neither the
// attack nor its music is under way any more (already so when none was).
void endAttack();

// While an attack runs, paused or not: the mob car's fire and the defeat; true when the mob car
// has just won. Its shot flashes on the open weapons screen, and no new shot fires while one
// shows; a flash whose screen has closed no longer counts, so a close never stops the fire.
bool enemyFire();
// World tick, on every driving unpaused frame after the market events: may start an attack.
void attackTrigger(FightBack fightBack);

}  // namespace game
