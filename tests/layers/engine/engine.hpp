/*
 * Gives its includers one global integer counter that starts at zero.
 */
#pragma once
int engineCounter = 0;
