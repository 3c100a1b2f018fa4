// Mob-car attacks: how one starts, fires, ends, and how the RV is lost.
#pragma once

#include <functional>

#include "engine/display.hpp"

namespace game {

// The enemy's shot flash while it shows on the weapons screen; no new shot fires while it
// shows. A flash whose screen has closed no longer counts, so a close never stops the fire.
extern eng::Obj enemyShot;

// What a defeat does to the weapons screen when it is open (the flow makes its mob car leave).
void setDefeatReaction(std::function<void()> reaction);

// What the "Defend" popup's fight button does (the flow takes the player to the weapons screen).
void setFightAction(std::function<void()> action);

// A fresh start: no shot showing and no shake under way.
void resetAttackEffects();

// Ends a running attack's effects: the battle music stops and the attack counter restarts.
// Does nothing when no attack is under way; callers clear underAttack and battleMusicOn after.
void endAttack();

// World tick, while an attack runs, paused or not: the mob car's fire and the defeat.
void enemyFire();
// World tick, on every driving unpaused frame after the market events: may start an attack.
void attackTrigger();

}  // namespace game
