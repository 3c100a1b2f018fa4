// The opening tutorial of a new game and the days-left banner.
#pragma once

namespace game {

// Shows the three-page tutorial; its last page hands over with the "60" banner.
void opening();

// World tick, on a driving frame right after the day count grew: announces the next milestone.
void countdownMilestone();

// Whether the opening tutorial still stands between the player and the game.
bool tutorialShowing();
void endTutorial();
// The tutorial page showing, 1 to 3.
int tutorialPhase();

}  // namespace game
