// Travel: the travel screen, the course popup, the trip's progress, the day limit and arrival.
#pragma once

#include "engine/display.hpp"

namespace game {

// Builds the travel screen's content into travelGroup (the station frame is already open).
void travelScreen();

// The estimate shown on the travel screen: whole days from the RV to a road position.
long long etaDays(double shipXPos, double destinationXPos);

// The step the RV moves in one driving frame, from its speed and boost.
double travelStep();

// World tick step 5.8.2: true when the day limit ended the game in this frame.
bool dayLimitAndCount();
// World tick step 5.8.4.
void travelProgress();
// World tick step 5.8.8.
void arrivalTest();

// Starts a trip to a location row, as "Let's go!" does.
void setCourseTo(int row);

}  // namespace game
