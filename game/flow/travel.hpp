// Travel: the travel screen, the course popup, the trip's progress, the day limit and arrival.
#pragma once

#include "engine/display.hpp"

namespace game {

// Builds the travel screen's content into travelGroup (the station frame is already open).
void travelScreen();
// Asks for the travel screen's pictures ahead, while the player is elsewhere.
void warmTravelScreen();

// The estimate shown on the travel screen: whole days from the RV to a road position.
long long etaDays(double rvXPos, double destinationXPos);

// The step the RV moves in one driving frame, from its speed and boost.
double travelStep();

// Driving frames of the world tick, in its order.
// Ends the game at the day limit (true: the scene is gone), else counts the frame and announces
// a milestone due.
bool dayLimitAndCount();
// Moves the RV toward its destination and shows the days left.
void travelProgress();
// Arrives once the RV has reached its destination.
void arrivalTest();

// Starts a trip to a location row, as "Let's go!" does.
void setCourseTo(int row);

// The travel screen's shortcut: the trip then ends on its next frame, at the destination.
bool shortcutTaken();
// The market event the course popup shows.
int activeEvent();

}  // namespace game
